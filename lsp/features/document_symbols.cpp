// textDocument/documentSymbol: the table of contents as nested DocumentSymbols. A symbol's
// range is its section with its sub-sections, its selection range the heading's own line(s).
#include <map>

#include "document/outline.h"
#include "document/tolv_string.h"
#include "lsp/features/feature_handlers.h"

namespace tolv::cli::lsp {

namespace {

// SymbolKind.String: a heading names a stretch of text, not a program entity.
constexpr int kHeadingSymbolKind = 15;

// The title's first line: an underlined heading's title keeps its underline line, which an
// outline view should not show. A symbol's name must not be empty.
std::string symbolName(const platform::String &title)
{
    const platform::String line = title.substr(0, title.find_first_of(u"\r\n"));
    return line.empty() ? "#" : platform::toUTF8(line);
}

Json symbolsOf(const OpenDocument &document, const HeadingList &list,
               const std::map<int64_t, int64_t> &headingLengths)
{
    Json symbols = Json::array();
    for (const auto &record : list) {
        const auto length = headingLengths.find(record->location);
        const platform::Range heading = platform::makeRange(
            record->location, length == headingLengths.end() ? 0 : length->second);
        Json symbol = {{"name", symbolName(record->title)},
                       {"kind", kHeadingSymbolKind},
                       {"range", document.rangeOf(outline::rangeForHeaderWithChildren(*record))},
                       {"selectionRange", document.rangeOf(heading)}};
        if (record->level) symbol["detail"] = "level " + std::to_string(*record->level);
        if (record->children && !record->children->empty())
            symbol["children"] = symbolsOf(document, *record->children, headingLengths);
        symbols.push_back(std::move(symbol));
    }
    return symbols;
}

} // namespace

Json documentSymbols(OpenDocument &document, const Json &)
{
    TolvString &services = document.services();
    services.updateToCArray();
    const auto outline = services.tocArray();
    // The records give each section; the scan gives each heading's own extent.
    std::map<int64_t, int64_t> headingLengths;
    for (const outline::ScannedHeading &heading : outline::scanHeadings(document.text()))
        headingLengths[heading.location] = heading.matchLength;
    return outline ? symbolsOf(document, *outline, headingLengths) : Json::array();
}

} // namespace tolv::cli::lsp
