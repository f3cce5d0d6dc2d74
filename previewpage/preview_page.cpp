// preview_page.cpp — see preview_page.h.
#include "previewpage/preview_page.h"

#include <cctype>
#include <filesystem>
#include <string_view>
#include <vector>

#include "document/file_url.h"
#include "document/tolv_string.h"

namespace tolv::preview {

namespace {

constexpr std::string_view kHttpEquiv = "http-equiv";
constexpr std::string_view kHyphenReference = "&#45;";
constexpr size_t kHyphenAt = 4; // "http" + "-"
constexpr std::string_view kEmptyTitle = "<title></title>";

namespace fs = std::filesystem;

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

// The lines of a metadata value (continuation lines are separate entries, as two authors).
std::vector<std::string> linesOf(const TolvString::Text &value)
{
    std::vector<std::string> lines;
    if (!value) return lines;
    std::string text = platform::toUTF8(*value);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        const size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos)
            lines.push_back(line.substr(first, line.find_last_not_of(" \t\r") - first + 1));
        start = end + 1;
    }
    return lines;
}

std::string titleBlockOf(TolvString &document)
{
    struct Part {
        const char16_t *key;
        const char *element;
        const char *className;
    };
    static constexpr Part kParts[] = {
        {u"title", "h1", "title"}, {u"author", "p", "author"}, {u"date", "p", "date"}};
    std::string block;
    for (const Part &part : kParts) {
        for (const std::string &line : linesOf(document.metaForKey(part.key))) {
            block += std::string("<") + part.element + " class=\"" + part.className + "\">" +
                     escapeHTMLAttribute(line) + "</" + part.element + ">\n";
        }
    }
    return block.empty() ? block : "<header class=\"title-block\">\n" + block + "</header>\n";
}

// Right after the body's start tag, before the document's text.
void insertAtBodyStart(std::string &page, const std::string &block)
{
    if (block.empty()) return;
    size_t body = page.find("<body");
    if (body != std::string::npos) body = page.find('>', body);
    page.insert(body == std::string::npos ? page.size() : body + 1, "\n" + block);
}

} // namespace

std::string previewPageOfDocument(TolvString &document, const std::string &path,
                                  const std::string &css)
{
    // completeHTML converts for HTML itself, so one conversion serves.
    document.setHighlightCriticMarkup(TolvString::CriticHighlight);
    std::string page = platform::toUTF8(document.completeHTML());
    const std::string titleBlock = titleBlockOf(document);

    // The document's own meta elements must not act in a preview; the pieces added below are
    // the plug-in's and are left alone.
    makeHttpEquivInert(page);
    insertAtBodyStart(page, titleBlock);

    // The style sheet goes right before "</head>", after the document's header metadata; the
    // base element first in the head, before anything of the document, so that it is in force.
    size_t head = page.find("</head>");
    if (head == std::string::npos) head = 0;
    page.insert(head, "</style>");
    page.insert(head, css);
    page.insert(head, "<style>");
    if (!path.empty()) {
        insertFirstInHead(page, baseElementForPath(path));
        // A document without a word to title its page by (an empty one) is titled by its name.
        const size_t untitled = page.find(kEmptyTitle);
        if (untitled != std::string::npos) {
            page.insert(untitled + kEmptyTitle.find('<', 1),
                        escapeHTMLAttribute(fs::path(path).filename().string()));
        }
    }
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
