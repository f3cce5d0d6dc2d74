/*
 * odf_text.cpp — the ODF writer's text: paragraph text and code with their white space, math
 * spans, code blocks and the text of HTML comments.
 *
 * ODF collapses runs of white space in text, so what must survive is written as elements:
 * text:s for spaces, text:tab, text:line-break. Everything else goes through tolv::xml.
 */
#include "writers/odf_writer.h"
#include "writers/xml_text.h"

#include <cstring>
#include <string>

namespace tolv::odf {
namespace {

// Four spaces of paragraph text stand for a tab (the input's tabs became spaces before parsing).
constexpr size_t kSpacesPerTab = 4;

bool is_line_end(char c)
{
    return c == '\n' || c == '\r';
}

enum class line_ends { breaks, spaces };

// Code text: every run of spaces kept, tabs as text:tab, line feeds as line breaks (code blocks)
// or spaces (code spans, where a line end is a soft break).
void print_code(GString *out, const char *text, line_ends ends)
{
    if (text == nullptr) return;
    bool line_start = true; // a single space here would be dropped as leading white space
    const char *p = text;
    while (*p != '\0') {
        const size_t run = std::strcspn(p, " \t\n");
        if (run > 0) {
            xml::append_text(out, p, run);
            p += run;
            line_start = false;
            continue;
        }
        if (*p == ' ') {
            const size_t spaces = std::strspn(p, " ");
            if (spaces == 1 && !line_start)
                g_string_append(out, " ");
            else if (spaces == 1)
                g_string_append(out, "<text:s/>");
            else
                g_string_append_printf(out, "<text:s text:c=\"%zu\"/>", spaces);
            p += spaces;
            line_start = false;
        } else if (*p == '\t') {
            g_string_append(out, "<text:tab/>");
            ++p;
            line_start = false;
        } else {
            if (ends == line_ends::breaks) {
                g_string_append(out, "<text:line-break/>");
                line_start = true;
            } else {
                g_string_append(out, line_start ? "<text:s/>" : " ");
            }
            ++p;
        }
    }
}

} // namespace

bool is_comment(const char *html)
{
    return html != nullptr && std::strncmp(html, "<!--", 4) == 0;
}

void print_comment_text(GString *out, const char *html)
{
    const size_t length = std::strlen(html);
    if (length < 7) return; // "<!--" and "-->" with nothing between
    xml::append_text(out, html + 4, length - 7);
}

void print_math(GString *out, node *math)
{
    const char *text = math->str;
    if (text == nullptr || text[0] == '\0') return;
    const size_t length = std::strlen(text);
    g_string_append(out, "<text:span text:style-name=\"math\">");
    if (text[0] == '$' || length < 3) {
        xml::append_text(out, text);
    } else {
        // The backslash forms: the span runs from the second opening backslash to the closing
        // bracket; the doubled closing backslash is written single.
        xml::append_text(out, text, length - 3);
        g_string_append(out, text[length - 1] == ']' ? "\\]" : "\\)");
    }
    g_string_append(out, "</text:span>");
}

void print_verbatim(GString *out, node *code, scratch_pad *scratch)
{
    within_block(scratch, VERBATIM, [&] {
        pad(out, 2, scratch);
        g_string_append(out, "<text:p text:style-name=\"Preformatted_20_Text\">");
        // The block's last line end closes it; as a line break it would add an empty line.
        const char *text = code->str != nullptr ? code->str : "";
        size_t length = std::strlen(text);
        while (length > 0 && is_line_end(text[length - 1])) --length;
        std::string body(text, length);
        print_code(out, body.c_str(), line_ends::breaks);
        g_string_append(out, "</text:p>\n");
        scratch->padded = 1;
    });
}

void print_code_span(GString *out, const char *text)
{
    print_code(out, text, line_ends::spaces);
}

} // namespace tolv::odf

extern "C" {

void print_odf_string(GString *out, const char *text)
{
    if (text == nullptr) return;
    const char *p = text;
    while (*p != '\0') {
        const size_t run = std::strcspn(p, " \n\r");
        if (run > 0) {
            tolv::xml::append_text(out, p, run);
            p += run;
            continue;
        }
        if (*p == ' ') {
            if (std::strncmp(p, "    ", tolv::odf::kSpacesPerTab) == 0) {
                g_string_append(out, "<text:tab/>");
                p += tolv::odf::kSpacesPerTab;
            } else {
                g_string_append(out, " ");
                ++p;
            }
            continue;
        }
        // A line end after two spaces is a hard break, as in the text it came from.
        const bool hard = p - text >= 2 && p[-1] == ' ' && p[-2] == ' ';
        g_string_append(out, hard ? "<text:line-break/>" : "\n");
        ++p;
    }
}

void print_odf_code_string(GString *out, const char *text)
{
    tolv::odf::print_code(out, text, tolv::odf::line_ends::breaks);
}

} // extern "C"
