/*
 * html_text.cpp — the HTML writer's text output: escaping with e-mail obfuscation, localized
 * typography, math spans, code blocks and Critic marks.
 */
#include "library/allocation.h"
#include "library/gstring.h"
#include "tolv/owned_text.h"
#include "writers/html_writer.h"
#include "writers/typography.h"

#include <cstdlib>
#include <cstring>
#include <random>

namespace tolv::html {

namespace {

constexpr char filler_byte = 0x02;

/* The entity for a byte that must not appear literally in HTML text or a quoted attribute,
 * or null for any other byte. */
const char *entity_for(char byte)
{
    switch (byte) {
    case '"':
        return "&quot;";
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    default:
        return nullptr;
    }
}

/* One generator per thread: conversions on different threads draw independently and share
 * no mutable state. The choice is cosmetic, so a fast engine suffices. */
std::minstd_rand &obfuscation_generator()
{
    thread_local std::minstd_rand generator{std::random_device{}()};
    return generator;
}

} // namespace

bool obfuscation_picks_hex()
{
    return (obfuscation_generator()() & 1u) != 0;
}

namespace {

// Whether a byte is printed as it is (no entity, not the filler byte).
bool plain_byte(char byte)
{
    return byte != filler_byte && entity_for(byte) == nullptr;
}

// The end of the run of plain bytes that starts at p.
const char *plain_run_end(const char *p)
{
    while (*p != '\0' && plain_byte(*p)) ++p;
    return p;
}

} // namespace

void print_attribute_text(GString *out, const char *text)
{
    if (text == nullptr) return;
    for (const char *p = text; *p != '\0';) {
        const char *end = plain_run_end(p);
        if (end != p) {
            append_bytes(out, p, static_cast<size_t>(end - p));
            p = end;
            continue;
        }
        if (const char *entity = entity_for(*p)) g_string_append(out, entity);
        ++p;
    }
}

void print_math(GString *out, node *math, scratch_pad *scratch)
{
    const char *text = math->str;
    if (text == nullptr || text[0] == '\0') return;
    const size_t length = std::strlen(text);
    /* The span keeps its delimiters; what lies between them goes to MathJax, escaped as HTML
     * text (the browser hands MathJax the decoded characters) so that a formula can never
     * open an element. */
    auto print_inner = [&](const char *open, size_t skip, size_t cut, const char *close) {
        if (length < skip + cut) {
            /* A span too short for its own delimiters: show it as written. */
            print_html_string(out, text, scratch);
            return;
        }
        const tolv::OwnedText inner(tolv::checked_strndup(text + skip, length - skip - cut));
        g_string_append(out, open);
        print_attribute_text(out, inner.get());
        g_string_append(out, close);
    };
    if (text[0] == '$') {
        if (length >= 2 && text[1] == '$')
            print_inner("<span class=\"math\">\\[", 2, 2, "\\]</span>");
        else
            print_inner("<span class=\"math\">\\(", 1, 1, "\\)</span>");
    } else if (text[0] == '\\') {
        const bool display = text[length - 1] == ']';
        print_inner("<span class=\"math\">", 0, 3, display ? "\\]</span>" : "\\)</span>");
    } else {
        print_html_string(out, text, scratch);
    }
}

void print_verbatim(GString *out, node *code, scratch_pad *scratch)
{
    pad(out, 2, scratch);
    node *fence = code->children;
    if (fence != nullptr && fence->key == FENCETYPE) {
        const tolv::OwnedText owned_language(str_without_padding(fence->str));
        char *language = owned_language.get();
        trim_trailing_whitespace(language);
        if (language != nullptr && language[0] != '\0') {
            g_string_append(out, "<pre><code class=\"");
            print_attribute_text(out, language);
            g_string_append(out, "\">");
        } else {
            g_string_append(out, "<pre><code>");
        }
        fence->out_start = output_offset(out);
        fence->out_stop = output_offset(out);
    } else {
        g_string_append(out, "<pre><code>");
    }
    code->out_start = output_offset(out);
    print_html_string(out, code->str, scratch);
    code->out_stop = output_offset(out);
    g_string_append(out, "</code></pre>");
    scratch->padded = 0;
}

void print_critic(GString *out, node *mark, scratch_pad *scratch)
{
    auto wrap = [&](const char *open, const char *close) {
        g_string_append(out, open);
        print_html_string(out, mark->str, scratch);
        g_string_append(out, close);
    };
    switch (mark->key) {
    case CRITICADDITION:
        wrap("<ins>", "</ins>");
        break;
    case CRITICDELETION:
        wrap("<del>", "</del>");
        break;
    case CRITICHIGHLIGHT:
        wrap("<mark>", "</mark>");
        break;
    case CRITICSUBSTITUTION:
        print_html_node_tree(out, mark->children, scratch);
        break;
    default:
        break; /* a comment is not part of the text */
    }
}

namespace {

/* Text with its markup characters as entities and every other ASCII character as a numeric
 * reference (decimal or hexadecimal, as obfuscation_picks_hex says). Kept out of line, so that
 * the common path of print_html_string stays a jump. */
[[gnu::noinline]] void print_obfuscated_text(GString *out, const char *text)
{
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p != 0; ++p) {
        const char byte = static_cast<char>(*p);
        if (byte == filler_byte) continue;
        if (const char *entity = entity_for(byte)) {
            g_string_append(out, entity);
        } else if (*p < 0x80) {
            if (obfuscation_picks_hex())
                g_string_append_printf(out, "&#x%x;", *p);
            else
                g_string_append_printf(out, "&#%d;", *p);
        } else {
            g_string_append_c(out, byte);
        }
    }
}

} // namespace

} // namespace tolv::html

using namespace tolv::html;

extern "C" {

void print_html_string(GString *out, const char *text, scratch_pad *scratch)
{
    if (text == nullptr) return;
    // The flag first: a bit of the pad, where the state takes a lookup, and most runs clear it.
    const bool obfuscating =
        (scratch->extensions & FLAG_OBFUSCATE) != 0 && state(scratch).obfuscate;
    if (obfuscating)
        print_obfuscated_text(out, text);
    else // runs of plain bytes at once
        print_attribute_text(out, text);
}

} // extern "C"

using tolv::writers::quote_column;
using tolv::writers::quote_language;
using tolv::writers::quote_language_count;
using tolv::writers::Typography;

void print_html_localized_typography(GString *out, Typography kind, scratch_pad *scratch)
{
    /* Quotes by language (rows: English, Dutch, French, German, German guillemets, Swedish;
     * columns: opening single, closing single, opening double, closing double). */
    static const char *const quotes[quote_language_count][4] = {
        {"&#8216;", "&#8217;", "&#8220;", "&#8221;"}, {"&#8216;", "&#8217;", "&#8222;", "&#8221;"},
        {"&#39;", "&#8217;", "&#171;", "&#187;"},     {"&#8218;", "&#8216;", "&#8222;", "&#8220;"},
        {"&#8250;", "&#8249;", "&#187;", "&#171;"},   {"&#8217;", "&#8217;", "&#8221;", "&#8221;"},
    };
    switch (kind) {
    case Typography::opening_single_quote:
    case Typography::closing_single_quote:
    case Typography::opening_double_quote:
    case Typography::closing_double_quote:
        g_string_append(out, quotes[quote_language(scratch)][quote_column(kind)]);
        break;
    case Typography::en_dash:
        g_string_append(out, "&#8211;");
        break;
    case Typography::em_dash:
        g_string_append(out, "&#8212;");
        break;
    case Typography::ellipsis:
        g_string_append(out, "&#8230;");
        break;
    case Typography::apostrophe:
        g_string_append(out, "&#8217;");
        break;
    }
}
