// Plain-Markdown cases: one file per case in cases/, NAME.text, holding
//
//     %% one line per way the expected HTML departs from classic Markdown, and why (optional)
//     input lines ...
//     ~~~~~~~~ expected HTML ~~~~~~~~
//     expected HTML lines ...
//
// The input is every line between the comment lines and the separator, each with its line end.
// The expected HTML is compared after normalise_block_spacing, which forgives only the layout of
// line ends around block-level tags (classic Markdown and our writer space blocks differently).
#ifndef TOLV_TESTS_COMPATIBILITY_CASE_H
#define TOLV_TESTS_COMPATIBILITY_CASE_H

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tolv::testing {

inline constexpr const char *compatibility_separator = "~~~~~~~~ expected HTML ~~~~~~~~";

struct CompatibilityCase {
    std::vector<std::string> comments;
    std::string input;
    std::string expected;
    bool has_separator = false;
};

inline CompatibilityCase read_compatibility_case(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    CompatibilityCase c;
    std::string line;
    bool in_header = true;
    while (std::getline(file, line)) {
        if (!c.has_separator && in_header && line.rfind("%% ", 0) == 0) {
            c.comments.push_back(line.substr(3));
            continue;
        }
        in_header = false;
        if (!c.has_separator && line == compatibility_separator) {
            c.has_separator = true;
            continue;
        }
        (c.has_separator ? c.expected : c.input) += line + "\n";
    }
    return c;
}

// Tags around which only the count of line ends differs between the two writers.
inline bool is_block_tag_name(std::string name)
{
    for (char &ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    static const char *const names[] = {
        "p",  "div", "ul",    "ol", "li", "blockquote", "pre",   "hr",    "h1", "h2", "h3", "h4",
        "h5", "h6",  "table", "tr", "td", "th",         "thead", "tbody", "dl", "dt", "dd"};
    for (const char *known : names)
        if (name == known) return true;
    return false;
}

// Length of the block-level tag starting at text[at], or 0 when none starts there.
inline size_t block_tag_at(const std::string &text, size_t at)
{
    if (text[at] != '<') return 0;
    size_t i = at + 1;
    if (i < text.size() && text[i] == '/') ++i;
    size_t name_start = i;
    while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
    if (i == name_start || !is_block_tag_name(text.substr(name_start, i - name_start))) return 0;
    size_t close = text.find('>', i);
    if (close == std::string::npos) return 0;
    char after_name = text[i];
    if (after_name != '>' && after_name != ' ' && after_name != '/' && after_name != '\n') return 0;
    return close + 1 - at;
}

// A run of spaces, tabs and line ends between two block-level tags (or a block tag and either end
// of the text) is dropped; one between a block tag and text becomes one line end if it held any
// line end and stays as it is otherwise. Text inside <pre> ... </pre> is kept byte for byte, and
// everything else must match.
inline std::string normalise_block_spacing(const std::string &html)
{
    auto is_blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n'; };
    std::string out;
    size_t i = 0;
    bool last_was_block_tag = true; // the start of the text counts as a block boundary
    while (i < html.size()) {
        if (is_blank(html[i])) {
            size_t end = i;
            while (end < html.size() && is_blank(html[end])) ++end;
            const bool after_block = last_was_block_tag;
            const bool before_block = end == html.size() || block_tag_at(html, end) > 0;
            const std::string run = html.substr(i, end - i);
            if (!after_block && !before_block)
                out += run;
            else if (!(after_block && before_block))
                out += run.find('\n') != std::string::npos ? std::string("\n") : run;
            i = end;
            continue;
        }
        if (size_t length = block_tag_at(html, i)) {
            out += html.substr(i, length);
            bool opens_pre = html.compare(i, 4, "<pre") == 0;
            i += length;
            last_was_block_tag = true;
            if (opens_pre) {
                size_t close = html.find("</pre>", i);
                if (close == std::string::npos) close = html.size();
                out += html.substr(i, close - i);
                i = close;
            }
            continue;
        }
        out += html[i++];
        last_was_block_tag = false;
    }
    return out;
}

} // namespace tolv::testing

#endif
