// textDocument/semanticTokens/full: the syntax styling's own reading of the text as tokens, in
// the protocol's standard token types where one fits.
// The styling is run over each block of the text with a sheet that gives every element style a
// marker colour of its own (one for its text, one for its markup), so the colour runs it leaves say
// which element styled each stretch, innermost last, exactly as an editor would show it. Each
// run becomes tokens of one line each, relative-encoded in UTF-16 units.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "lsp/features/feature_handlers.h"
#include "richtext/attributed_string.h"
#include "richtext/style_sheet.h"
#include "richtext/syntax_styling.h"
#include "text/block_ranges.h"

namespace tolv::cli::lsp {

namespace {

using platform::Range;

// What each element of the styling is as a token: a standard type (and modifiers) where one
// says what the element is, so that themes colour it, the dialect's own where none does (the
// folder's README gives the reasons). Markup ("#", "**", brackets ...) is the element's token
// with the modifier "markup".
struct ElementToken {
    const char *element;                 // the styling's element style name
    const char *type;                    // a name of the legend's tokenTypes
    std::vector<const char *> modifiers; // names of the legend's tokenModifiers
};

const std::vector<ElementToken> &elementTokens()
{
    static const std::vector<ElementToken> table = {
        {"heading1", "namespace", {"declaration", "level1"}},
        {"heading2", "namespace", {"declaration", "level2"}},
        {"heading3", "namespace", {"declaration", "level3"}},
        {"heading4", "namespace", {"declaration", "level4"}},
        {"heading5", "namespace", {"declaration", "level5"}},
        {"heading6", "namespace", {"declaration", "level6"}},
        {"metadata", "property", {}},
        {"math", "number", {}},
        {"bold", "bold", {}},
        {"italic", "italic", {}},
        {"link", "variable", {}},
        {"codeSpan", "string", {}},
        {"comment", "comment", {}},
        {"blockquote", "blockquote", {}},
        {"codeBlock", "string", {}},
        {"list", "list", {}},
        {"table", "table", {}},
        {"criticAddition", "criticAddition", {}},
        {"criticDeletion", "criticDeletion", {"deprecated"}},
        {"criticSubstitution", "criticSubstitution", {}},
        {"criticHighlight", "criticHighlight", {}},
        {"criticComment", "comment", {"critic"}},
        {"superscript", "superscript", {}},
        {"subscript", "subscript", {}},
    };
    return table;
}

// An element's token as the legend numbers it: the type's index and the modifiers' bits.
struct EncodedToken {
    int type;
    uint32_t modifiers;
};

size_t legendIndex(const Json &names, const char *name)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return i;
    throw std::logic_error(std::string("the semantic tokens legend lacks ") + name);
}

const std::vector<EncodedToken> &encodedTokens()
{
    static const std::vector<EncodedToken> encoded = [] {
        const Json legend = Json::parse(kSemanticTokensCapability)["legend"];
        std::vector<EncodedToken> made;
        for (const ElementToken &token : elementTokens()) {
            uint32_t modifiers = 0;
            for (const char *modifier : token.modifiers)
                modifiers |= uint32_t{1} << legendIndex(legend["tokenModifiers"], modifier);
            made.push_back(
                {static_cast<int>(legendIndex(legend["tokenTypes"], token.type)), modifiers});
        }
        return made;
    }();
    return encoded;
}

uint32_t markupModifier()
{
    static const uint32_t bit =
        uint32_t{1} << legendIndex(
            Json::parse(kSemanticTokensCapability)["legend"]["tokenModifiers"], "markup");
    return bit;
}

platform::Color markerColor(int type, bool markup)
{
    return platform::Color{static_cast<double>(type), markup ? 1.0 : 0.0, 0, 1};
}

// The marker colour's red channel is the element's index in elementTokens().
const richtext::StyleSheet &markerSheet()
{
    static const richtext::StyleSheet sheet = [] {
        richtext::StyleSheet made;
        for (int index = 0; index < static_cast<int>(elementTokens().size()); ++index) {
            richtext::ElementStyle style;
            style.base[richtext::AttributeKey::ForegroundColor] = markerColor(index, false);
            style.markup[richtext::AttributeKey::ForegroundColor] = markerColor(index, true);
            made.elements[elementTokens()[static_cast<size_t>(index)].element] = style;
        }
        return made;
    }();
    return sheet;
}

class TokenEncoder {
public:
    explicit TokenEncoder(const OpenDocument &document) : document_(document) {}

    // The run as one token per line it covers; line breaks are never part of a token.
    void add(Range run, int type, uint32_t modifiers)
    {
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
    void push(size_t line, int64_t character, int64_t length, int type, uint32_t modifiers)
    {
        const size_t deltaLine = line - line_;
        const int64_t deltaStart = deltaLine == 0 ? character - character_ : character;
        for (const int64_t value : {static_cast<int64_t>(deltaLine), deltaStart, length,
                                    static_cast<int64_t>(type), static_cast<int64_t>(modifiers)})
            data_.push_back(value);
        line_ = line;
        character_ = character;
    }

    const OpenDocument &document_;
    Json data_ = Json::array();
    size_t line_ = 0;
    int64_t character_ = 0;
};

} // namespace

// Standard types and modifiers first, then the dialect's own.
const char kSemanticTokensCapability[] = R"({"legend": {"tokenTypes": [
    "namespace", "property", "number", "variable", "string", "comment",
    "bold", "italic", "blockquote", "list", "table", "criticAddition", "criticDeletion",
    "criticSubstitution", "criticHighlight", "superscript", "subscript"],
    "tokenModifiers": ["declaration", "deprecated",
    "markup", "critic", "level1", "level2", "level3", "level4", "level5", "level6"]}, "full": true})";

Json semanticTokens(OpenDocument &document, const Json &)
{
    const platform::String &text = document.text();
    richtext::StylingOptions options;
    options.useTolv = true; // the Tolv grammar; no clickable links, no tab stops to measure
    TokenEncoder encoder(document);
    // Block by block, as the styling restyles the blocks an edit touches: styled text of the
    // whole document would cost time growing with the square of its runs. A block after the
    // first is styled after a line feed, so that no block but the first reads as metadata.
    for (const Range &block : text::blockRangesForText(text)) {
        const int64_t lead = block.location > 0 ? 1 : 0;
        platform::String piece = lead ? u"\n" : u"";
        piece.append(text, static_cast<size_t>(block.location), static_cast<size_t>(block.length));
        richtext::AttributedString styled(std::move(piece));
        richtext::rapidStyleRange4WithStyleSheet(styled, platform::makeRange(0, styled.length()),
                                                 markerSheet(), options);
        for (const auto &[range, value] :
             styled.runsOfAttribute(richtext::AttributeKey::ForegroundColor)) {
            const auto *color = std::get_if<platform::Color>(&value);
            if (!color) continue;
            const int index = static_cast<int>(color->red);
            if (index < 0 || index >= static_cast<int>(encodedTokens().size()) ||
                color->red != index)
                continue;
            const EncodedToken &token = encodedTokens()[static_cast<size_t>(index)];
            const int64_t start = std::max<int64_t>(range.location, lead);
            const int64_t end = platform::rangeMax(range);
            if (end <= start) continue;
            encoder.add(platform::makeRange(block.location + start - lead, end - start), token.type,
                        token.modifiers | (color->green == 1.0 ? markupModifier() : 0));
        }
    }
    return Json{{"data", encoder.data()}};
}

} // namespace tolv::cli::lsp
