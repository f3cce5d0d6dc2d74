// Decoding outside text into UTF-8. Plain code for a fixed set of encodings, so that the
// conversion core needs no conversion library.
#include "library/input_reader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// A text without byte-order mark is taken for UTF-16 only where its bytes say so plainly: at
// least this many code units, NUL bytes in at least half of the units on one side (the high
// bytes of ASCII text), and on the other side in no more than one unit in kStrayNulDivisor.
// UTF-8 text has NULs at random places if at all, so it never meets both.
constexpr size_t kMinimumUtf16Units = 2;
constexpr size_t kStrayNulDivisor = 16;

struct ByteOrderMark {
    std::string_view bytes;
    tolv_text_encoding encoding;
};

// Longest first: the UTF-32 LE mark begins with the UTF-16 LE one.
constexpr ByteOrderMark kMarks[] = {
    {std::string_view("\xFF\xFE\x00\x00", 4), TOLV_ENCODING_UTF32_LE},
    {std::string_view("\x00\x00\xFE\xFF", 4), TOLV_ENCODING_UTF32_BE},
    {std::string_view("\xEF\xBB\xBF", 3), TOLV_ENCODING_UTF8},
    {std::string_view("\xFF\xFE", 2), TOLV_ENCODING_UTF16_LE},
    {std::string_view("\xFE\xFF", 2), TOLV_ENCODING_UTF16_BE},
};

// Windows-1252 bytes 0x80 to 0x9F; the five the code page leaves undefined stay the C1
// controls of the same number, as browsers read them.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void append_utf8(std::string &out, char32_t c)
{
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 (overlong forms,
// surrogates and code points past U+10FFFF are not well formed).
size_t utf8_sequence_length(std::string_view s)
{
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(0);
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead == 0xE0)
        length = 3, low = 0xA0;
    else if (lead == 0xED)
        length = 3, high = 0x9F;
    else if (lead >= 0xE1 && lead <= 0xEF)
        length = 3;
    else if (lead == 0xF0)
        length = 4, low = 0x90;
    else if (lead >= 0xF1 && lead <= 0xF3)
        length = 4;
    else if (lead == 0xF4)
        length = 4, high = 0x8F;
    else
        return 0;
    if (s.size() < length) return 0;
    if (b(1) < low || b(1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF) return 0;
    return length;
}

// Bytes from the start of `s` that are ASCII other than NUL: taken as they stand, a run at a
// time (most text is such runs; a call per byte was most of the cost of reading a document).
size_t plain_ascii_run(std::string_view s)
{
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    size_t n = 0;
    // Eight bytes a step while none has its high bit set and none is zero.
    for (uint64_t x; n + sizeof x <= s.size(); n += sizeof x) {
        std::memcpy(&x, s.data() + n, sizeof x);
        if ((x & highs) || ((x - ones) & ~x & highs)) break;
    }
    while (n < s.size() && static_cast<unsigned char>(s[n]) - 1u < 0x7Fu) ++n;
    return n;
}

bool is_well_formed_utf8(std::string_view s)
{
    while (!s.empty()) {
        s.remove_prefix(plain_ascii_run(s));
        if (s.empty()) break;
        const size_t n = utf8_sequence_length(s);
        if (n == 0) return false;
        s.remove_prefix(n);
    }
    return true;
}

bool plainly_utf16(std::string_view bytes, bool &little_endian)
{
    if (bytes.size() % 2 != 0 || bytes.size() / 2 < kMinimumUtf16Units) return false;
    // Without a single NUL no side has any (most texts: one fast scan instead of the count).
    if (!std::memchr(bytes.data(), '\0', bytes.size())) return false;
    size_t even = 0, odd = 0;
    for (size_t i = 0; i < bytes.size(); i += 2) {
        even += bytes[i] == '\0';
        odd += bytes[i + 1] == '\0';
    }
    const size_t units = bytes.size() / 2;
    const auto plain = [&](size_t nuls, size_t stray) {
        return nuls * 2 >= units && stray * kStrayNulDivisor <= units;
    };
    if (plain(odd, even)) {
        little_endian = true;
        return true;
    }
    if (plain(even, odd)) {
        little_endian = false;
        return true;
    }
    return false;
}

void decode_utf8(std::string_view s, std::string &out)
{
    while (!s.empty()) {
        if (const size_t plain = plain_ascii_run(s)) {
            out.append(s.data(), plain);
            s.remove_prefix(plain);
            continue;
        }
        const size_t n = utf8_sequence_length(s);
        if (n == 0) {
            append_utf8(out, kReplacement);
            s.remove_prefix(1);
        } else if (n == 1 && s[0] == '\0') {
            append_utf8(out, kReplacement);
            s.remove_prefix(1);
        } else {
            out.append(s.data(), n);
            s.remove_prefix(n);
        }
    }
}

void decode_utf16(std::string_view s, bool little_endian, std::string &out)
{
    const auto unit = [&](size_t i) -> char16_t {
        const auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
        return static_cast<char16_t>(little_endian ? a | (b << 8) : (a << 8) | b);
    };
    size_t i = 0;
    for (; i + 1 < s.size(); i += 2) {
        const char16_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < s.size()) {
            const char16_t next = unit(i + 2);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                append_utf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (next - 0xDC00));
                i += 2;
                continue;
            }
        }
        append_utf8(out, u); // a lone surrogate becomes U+FFFD there
    }
    if (i < s.size()) append_utf8(out, kReplacement); // an odd byte at the end
}

void decode_utf32(std::string_view s, bool little_endian, std::string &out)
{
    size_t i = 0;
    for (; i + 3 < s.size(); i += 4) {
        char32_t c = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char32_t byte = static_cast<unsigned char>(s[i + (little_endian ? 3 - k : k)]);
            c = (c << 8) | byte;
        }
        append_utf8(out, c);
    }
    if (i < s.size()) append_utf8(out, kReplacement);
}

void decode_windows1252(std::string_view s, std::string &out)
{
    for (char byte : s) {
        const auto b = static_cast<unsigned char>(byte);
        append_utf8(out, b >= 0x80 && b <= 0x9F ? kWindows1252High[b - 0x80] : char32_t(b));
    }
}

size_t mark_length(std::string_view bytes, tolv_text_encoding encoding)
{
    for (const auto &mark : kMarks)
        if (mark.encoding == encoding && bytes.starts_with(mark.bytes)) return mark.bytes.size();
    return 0;
}

} // namespace

namespace tolv {

tolv_text_encoding detect_text_encoding(std::string_view bytes)
{
    for (const auto &mark : kMarks)
        if (bytes.starts_with(mark.bytes)) return mark.encoding;
    bool little_endian = false;
    if (plainly_utf16(bytes, little_endian))
        return little_endian ? TOLV_ENCODING_UTF16_LE : TOLV_ENCODING_UTF16_BE;
    return is_well_formed_utf8(bytes) ? TOLV_ENCODING_UTF8 : TOLV_ENCODING_WINDOWS_1252;
}

std::string decode_text(std::string_view bytes, tolv_text_encoding encoding)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    switch (encoding) {
    case TOLV_ENCODING_UTF8:
        decode_utf8(bytes, out);
        break;
    case TOLV_ENCODING_UTF16_LE:
        decode_utf16(bytes, true, out);
        break;
    case TOLV_ENCODING_UTF16_BE:
        decode_utf16(bytes, false, out);
        break;
    case TOLV_ENCODING_UTF32_LE:
        decode_utf32(bytes, true, out);
        break;
    case TOLV_ENCODING_UTF32_BE:
        decode_utf32(bytes, false, out);
        break;
    case TOLV_ENCODING_WINDOWS_1252:
        decode_windows1252(bytes, out);
        break;
    }
    return out;
}

} // namespace tolv

extern "C" {

char *tolv_decode_text(const char *bytes, size_t length, tolv_text_encoding *encoding,
                       size_t *decoded_length)
{
    try {
        const std::string_view view(bytes ? bytes : "", bytes ? length : 0);
        const tolv_text_encoding found = tolv::detect_text_encoding(view);
        const std::string text = tolv::decode_text(view.substr(mark_length(view, found)), found);
        auto *out = static_cast<char *>(std::malloc(text.size() + 1));
        if (!out) return nullptr;
        std::memcpy(out, text.c_str(), text.size() + 1);
        if (encoding) *encoding = found;
        if (decoded_length) *decoded_length = text.size();
        return out;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

const char *tolv_text_encoding_name(tolv_text_encoding encoding)
{
    switch (encoding) {
    case TOLV_ENCODING_UTF8:
        return "UTF-8";
    case TOLV_ENCODING_UTF16_LE:
        return "UTF-16LE";
    case TOLV_ENCODING_UTF16_BE:
        return "UTF-16BE";
    case TOLV_ENCODING_UTF32_LE:
        return "UTF-32LE";
    case TOLV_ENCODING_UTF32_BE:
        return "UTF-32BE";
    case TOLV_ENCODING_WINDOWS_1252:
        return "Windows-1252";
    }
    return "unknown";
}

} // extern "C"
