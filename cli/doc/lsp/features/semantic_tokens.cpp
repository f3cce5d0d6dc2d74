// textDocument/semanticTokens/full: the syntax styling's own reading of the text as tokens.
// The styling is run over each block of the text with a sheet that gives every element style a marker
// colour of its own (one for its text, one for its markup), so the colour runs it leaves say
// which element styled each stretch, innermost last, exactly as an editor would show it. Each
// run becomes tokens of one line each, relative-encoded in UTF-16 units.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "cli/doc/lsp/features/feature_handlers.h"
#include "richtext/attributed_string.h"
#include "richtext/style_sheet.h"
#include "richtext/syntax_styling.h"
#include "text/block_ranges.h"

namespace tolv::cli::lsp {

namespace {

using platform::Range;

// The token types are the styling's element names; their index in the legend is the token's
// type. The one modifier marks the element's markup ("#", "**", brackets ...).
constexpr uint32_t kMarkupModifier = 1;

const std::vector<std::string>& tokenTypes() {
    static const std::vector<std::string> types =
        Json::parse(kSemanticTokensCapability)["legend"]["tokenTypes"].get<std::vector<std::string>>();
    return types;
}

platform::Color markerColor(int type, bool markup) {
    return platform::Color{static_cast<double>(type), markup ? 1.0 : 0.0, 0, 1};
}

const richtext::StyleSheet& markerSheet() {
    static const richtext::StyleSheet sheet = [] {
        richtext::StyleSheet made;
        for (int type = 0; type < static_cast<int>(tokenTypes().size()); ++type) {
            richtext::ElementStyle style;
            style.base[richtext::AttributeKey::ForegroundColor] = markerColor(type, false);
            style.markup[richtext::AttributeKey::ForegroundColor] = markerColor(type, true);
            made.elements[tokenTypes()[static_cast<size_t>(type)]] = style;
        }
        return made;
    }();
    return sheet;
}

class TokenEncoder {
public:
    explicit TokenEncoder(const OpenDocument& document) : document_(document) {}

    // The run as one token per line it covers; line breaks are never part of a token.
    void add(Range run, int type, uint32_t modifiers) {
        const int64_t end = platform::rangeMax(run);
        for (size_t line = document_.lineOf(run.location); line < document_.lineCount(); ++line) {
            const Range bounds = document_.lineRange(line);
            if (bounds.location >= end) break;
            const int64_t start = std::max(run.location, bounds.location);
            const int64_t stop = std::min(end, platform::rangeMax(bounds));
            if (stop > start) push(line, start - bounds.location, stop - start, type, modifiers);
        }
    }

    Json data() { return std::move(data_); }

private:
    void push(size_t line, int64_t character, int64_t length, int type, uint32_t modifiers) {
        const size_t deltaLine = line - line_;
        const int64_t deltaStart = deltaLine == 0 ? character - character_ : character;
        for (const int64_t value : {static_cast<int64_t>(deltaLine), deltaStart, length,
                                    static_cast<int64_t>(type), static_cast<int64_t>(modifiers)})
            data_.push_back(value);
        line_ = line;
        character_ = character;
    }

    const OpenDocument& document_;
    Json data_ = Json::array();
    size_t line_ = 0;
    int64_t character_ = 0;
};

}  // namespace

const char kSemanticTokensCapability[] = R"({"legend": {"tokenTypes": [
    "heading1", "heading2", "heading3", "heading4", "heading5", "heading6", "metadata", "math",
    "bold", "italic", "link", "codeSpan", "comment", "blockquote", "codeBlock", "list", "table",
    "criticAddition", "criticDeletion", "criticSubstitution", "criticHighlight", "criticComment",
    "superscript", "subscript"], "tokenModifiers": ["markup"]}, "full": true})";

Json semanticTokens(OpenDocument& document, const Json&) {
    const platform::String& text = document.text();
    richtext::StylingOptions options;
    options.useTolv = true;  // the Tolv grammar; no clickable links, no tab stops to measure
    TokenEncoder encoder(document);
    // Block by block, as the styling restyles the blocks an edit touches: styled text of the
    // whole document would cost time growing with the square of its runs. A block after the
    // first is styled after a line feed, so that no block but the first reads as metadata.
    for (const Range& block : text::blockRangesForText(text)) {
        const int64_t lead = block.location > 0 ? 1 : 0;
        platform::String piece = lead ? u"\n" : u"";
        piece.append(text, static_cast<size_t>(block.location), static_cast<size_t>(block.length));
        richtext::AttributedString styled(std::move(piece));
        richtext::rapidStyleRange4WithStyleSheet(styled, platform::makeRange(0, styled.length()), markerSheet(),
                                                 options);
        for (const auto& [range, value] : styled.runsOfAttribute(richtext::AttributeKey::ForegroundColor)) {
            const auto* color = std::get_if<platform::Color>(&value);
            if (!color) continue;
            const int type = static_cast<int>(color->red);
            if (type < 0 || type >= static_cast<int>(tokenTypes().size()) || color->red != type) continue;
            const int64_t start = std::max<int64_t>(range.location, lead);
            const int64_t end = platform::rangeMax(range);
            if (end <= start) continue;
            encoder.add(platform::makeRange(block.location + start - lead, end - start), type,
                        color->green == 1.0 ? kMarkupModifier : 0);
        }
    }
    return Json{{"data", encoder.data()}};
}

}  // namespace tolv::cli::lsp
