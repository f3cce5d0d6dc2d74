#include "writers/xml_text.h"

#include <cstring>

#include "library/gstring.h"

namespace tolv::xml {
namespace {

constexpr const char *kReplacementCharacter = "\xEF\xBF\xBD"; // U+FFFD

// The entity or character reference for an ASCII byte, or null where the byte stands as it is.
const char *reference_for(unsigned char byte, bool attribute)
{
    switch (byte) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return attribute ? "&quot;" : nullptr;
    // An attribute's white space would be read back as spaces (attribute value normalisation).
    case '\t':
        return attribute ? "&#9;" : nullptr;
    case '\n':
        return attribute ? "&#10;" : nullptr;
    case '\r':
        return attribute ? "&#13;" : nullptr;
    default:
        return nullptr;
    }
}

// Control characters other than tab, line feed and carriage return: XML admits DEL and the C1
// range, but they mean nothing in a document and office applications show them as boxes.
bool is_control(uint32_t code)
{
    return code == 0x7F || (code >= 0x80 && code <= 0x9F);
}

void append_escaped(GString *out, const unsigned char *p, const unsigned char *end, bool attribute)
{
    const unsigned char *run = p; // start of the bytes not yet written that stand as they are
    auto flush = [&](const unsigned char *upto) {
        if (upto > run)
            append_bytes(out, reinterpret_cast<const char *>(run), static_cast<size_t>(upto - run));
    };
    while (p < end) {
        if (*p >= 0x20 && *p < 0x7F) {
            if (const char *reference = reference_for(*p, attribute)) {
                flush(p);
                g_string_append(out, reference);
                run = ++p;
            } else {
                ++p;
            }
            continue;
        }
        uint32_t code = 0;
        // A sequence cut by `end` is no character: utf8_sequence reads up to the NUL, so the
        // length is checked against the end as well.
        int length = utf8_sequence(p, code);
        if (length > end - p) length = 0;
        if (length == 0) {
            flush(p);
            g_string_append(out, kReplacementCharacter);
            run = ++p;
        } else if (!is_xml_character(code) || is_control(code)) {
            flush(p);
            p += length;
            run = p;
        } else if (const char *reference =
                       code < 0x80 ? reference_for(static_cast<unsigned char>(code), attribute)
                                   : nullptr) {
            flush(p);
            g_string_append(out, reference);
            run = ++p;
        } else {
            p += length;
        }
    }
    flush(p);
}

} // namespace

int utf8_sequence(const unsigned char *text, uint32_t &code)
{
    const unsigned char lead = text[0];
    int length;
    uint32_t minimum;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80) return 0; // also stops at the terminating NUL
        code = (code << 6) | (text[i] & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

bool is_xml_character(uint32_t code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

void append_text(GString *out, const char *text, size_t length)
{
    if (text == nullptr) return;
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    append_escaped(out, p, p + length, false);
}

void append_text(GString *out, const char *text)
{
    if (text != nullptr) append_text(out, text, std::strlen(text));
}

void append_attribute(GString *out, const char *text)
{
    if (text == nullptr) return;
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    append_escaped(out, p, p + std::strlen(text), true);
}

} // namespace tolv::xml
