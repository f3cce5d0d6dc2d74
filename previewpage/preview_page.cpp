// preview_page.cpp — see preview_page.h.
#include "previewpage/preview_page.h"

#include <cctype>
#include <string_view>

#include "document/file_url.h"
#include "document/tolv_string.h"

namespace tolv::preview {

namespace {

constexpr std::string_view kHttpEquiv = "http-equiv";
constexpr std::string_view kHyphenReference = "&#45;";
constexpr size_t kHyphenAt = 4; // "http" + "-"

bool matchesIgnoringCase(const std::string &text, size_t at, std::string_view word)
{
    if (text.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
    }
    return true;
}

// The base element for the previewed file. The path goes in as a percent-encoded file URL and
// the attribute is escaped as well, so no file name (quotes, "<", "&", "#", spaces) can end the
// attribute or the element and inject markup into the page.
std::string baseElementForPath(const std::string &path)
{
    return "<base href=\"" + escapeHTMLAttribute(fileURLForPath(path)) + "\"/>\n";
}

} // namespace

std::string previewPageOfDocument(TolvString &document, const std::string &path,
                                  const std::string &css)
{
    // completeHTML converts for HTML itself, so one conversion serves.
    document.setHighlightCriticMarkup(TolvString::CriticHighlight);
    std::string page = platform::toUTF8(document.completeHTML());

    // The document's own meta elements must not act in a preview; the pieces added below are
    // the plug-in's and are left alone.
    makeHttpEquivInert(page);

    // The style sheet goes right before "</head>", after the document's header metadata; the
    // base element first in the head, before anything of the document, so that it is in force.
    size_t head = page.find("</head>");
    if (head == std::string::npos) head = 0;
    page.insert(head, "</style>");
    page.insert(head, css);
    page.insert(head, "<style>");
    if (!path.empty()) insertFirstInHead(page, baseElementForPath(path));
    return page;
}

void makeHttpEquivInert(std::string &page)
{
    std::string result;
    size_t copied = 0;
    for (size_t at = 0; at < page.size(); ++at) {
        if ((page[at] != 'h' && page[at] != 'H') || !matchesIgnoringCase(page, at, kHttpEquiv))
            continue;
        const size_t hyphen = at + kHyphenAt;
        result.append(page, copied, hyphen - copied);
        result.append(kHyphenReference);
        copied = hyphen + 1;
        at = hyphen;
    }
    if (copied == 0) return; // nothing found: the page stays as it is
    result.append(page, copied, std::string::npos);
    page = std::move(result);
}

void insertFirstInHead(std::string &page, const std::string &element)
{
    size_t head = page.find("<head>");
    page.insert(head == std::string::npos ? 0 : head + 6, element);
}

} // namespace tolv::preview
