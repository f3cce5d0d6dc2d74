// What `tolv` adds to a complete HTML page beyond the library's own head: style sheets linked
// (--css URL), the preview's style sheet in the page (--embed-css), MathJax (--math, the
// copy installed on this machine, or --math=URL), and fenced code coloured by its language with
// the highlight.js installed on this machine (--highlight), as the preview colours it.
#ifndef TOLV_CLI_PAGE_ADDITIONS_H
#define TOLV_CLI_PAGE_ADDITIONS_H

#include <optional>
#include <string>
#include <vector>

namespace tolv::cli {

struct PageAdditions {
    std::vector<std::string> style_sheets; // --css URL, linked in this order
    bool embed_style_sheet = false;        // --embed-css
    std::optional<std::string> math;       // --math: empty for the local MathJax, else its URL
    bool highlight = false;                // --highlight

    bool any() const
    {
        return !style_sheets.empty() || embed_style_sheet || math.has_value() || highlight;
    }
};

// The head elements the additions stand for, one a line: the embedded style sheet, the links,
// the MathJax loader, then highlight.js (its light theme, its dark one for the dark scheme, the
// script and a starter that colours, once the page is read, each fenced block whose class
// names a language highlight.js knows), every URL written escaped as an attribute value.
// nullopt with the reason in `error` when a resource asked for is not on this machine (the
// preview's style sheet beside this program, the local MathJax or highlight.js).
std::optional<std::string> page_head_elements(const PageAdditions &additions, std::string &error);

// Puts `elements` into a complete page of the library, right after its opening (the charset
// line), so that whatever the document's own head says comes after them and, where styles
// conflict, wins. False when the text does not open as the library's page does.
bool insert_into_page_head(std::string &page, const std::string &elements);

// `url` as a double-quoted attribute value: the bytes a URL may not hold (white space, control
// characters and "<>\"\\^`{|}") percent-encoded, then "&" as a character reference.
std::string url_attribute_value(const std::string &url);

} // namespace tolv::cli

#endif
