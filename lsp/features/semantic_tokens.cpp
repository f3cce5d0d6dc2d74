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

#include "lsp/document_chunks.h"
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

// A styled run of one block, in units of the block's own text.
struct StyledRun {
    int64_t start, length;
    int type;
    uint32_t modifiers;
};

// The block as the styling reads it (after a line feed unless it starts the text), its runs
// as tokens.
std::vector<StyledRun> styledRuns(const ChunkPiece &piece)
{
    richtext::StylingOptions options;
    options.useTolv = true; // the Tolv grammar; no clickable links, no tab stops to measure
    richtext::AttributedString styled(piece.text);
    richtext::rapidStyleRange4WithStyleSheet(styled, platform::makeRange(0, styled.length()),
                                             markerSheet(), options);
    std::vector<StyledRun> runs;
    for (const auto &[range, value] :
         styled.runsOfAttribute(richtext::AttributeKey::ForegroundColor)) {
        const auto *color = std::get_if<platform::Color>(&value);
        if (!color) continue;
        const int index = static_cast<int>(color->red);
        if (index < 0 || index >= static_cast<int>(encodedTokens().size()) || color->red != index)
            continue;
        const EncodedToken &token = encodedTokens()[static_cast<size_t>(index)];
        const int64_t start = std::max<int64_t>(range.location, piece.lead);
        const int64_t end = platform::rangeMax(range);
        if (end <= start) continue;
        runs.push_back({start - piece.lead, end - start, token.type,
                        token.modifiers | (color->green == 1.0 ? markupModifier() : 0)});
    }
    return runs;
}

// Tokens relative-encoded as the protocol wants them: one per line a run covers (line breaks
// are never part of a token), each placed from the one before, the first from line 0.
class TokenEncoder {
public:
    TokenEncoder(const OpenDocument &document, size_t firstLine, size_t endLine)
        : document_(document), endLine_(endLine), firstLine_(firstLine)
    {
    }

    void add(Range run, int type, uint32_t modifiers)
    {
        const int64_t end = platform::rangeMax(run);
        for (size_t line = std::max(document_.lineOf(run.location), firstLine_); line < endLine_;
             ++line) {
            const Range bounds = document_.lineRange(line);
            if (bounds.location >= end) break;
            const int64_t start = std::max(run.location, bounds.location);
            const int64_t stop = std::min(end, platform::rangeMax(bounds));
            if (stop > start) push(line, start - bounds.location, stop - start, type, modifiers);
        }
    }

    std::vector<uint32_t> data() { return std::move(data_); }

private:
    void push(size_t line, int64_t character, int64_t length, int type, uint32_t modifiers)
    {
        const size_t deltaLine = line - line_;
        const int64_t deltaStart = deltaLine == 0 ? character - character_ : character;
        for (const int64_t value : {static_cast<int64_t>(deltaLine), deltaStart, length,
                                    static_cast<int64_t>(type), static_cast<int64_t>(modifiers)})
            data_.push_back(static_cast<uint32_t>(value));
        line_ = line;
        character_ = character;
    }

    const OpenDocument &document_;
    size_t endLine_;
    size_t firstLine_;
    std::vector<uint32_t> data_;
    size_t line_ = 0;
    int64_t character_ = 0;
};

// The tokens of the lines [firstLine, endLine): styled block by block, as the styling
// restyles the blocks an edit touches (styled text of the whole document would cost time
// growing with the square of its runs), each block's runs kept for the next text.
std::vector<uint32_t> tokensOfLines(OpenDocument &document, size_t firstLine, size_t endLine)
{
    const platform::String &text = document.text();
    std::vector<Range> blocks = text::blockRangesForText(text);
    const int64_t from = document.lineRange(firstLine).location;
    const int64_t to = endLine >= document.lineCount() ? static_cast<int64_t>(text.size())
                                                       : document.lineRange(endLine).location;
    TokenEncoder encoder(document, firstLine, endLine);
    std::vector<std::shared_ptr<const std::vector<StyledRun>>> runs;
    if (firstLine == 0 && endLine >= document.lineCount()) {
        runs = document.featureCache<ChunkMemo<std::vector<StyledRun>>>().facts(text, blocks,
                                                                                styledRuns);
    } else {
        // A part of the text: its blocks are styled on their own, and the memo of the whole
        // text's blocks is left as it is.
        std::erase_if(blocks, [&](const Range &block) {
            return platform::rangeMax(block) < from || block.location > to;
        });
        for (const Range &block : blocks)
            runs.push_back(std::make_shared<const std::vector<StyledRun>>(
                styledRuns(chunkPiece(text, block))));
    }
    for (size_t i = 0; i < blocks.size(); ++i)
        for (const StyledRun &run : *runs[i])
            encoder.add(platform::makeRange(blocks[i].location + run.start, run.length), run.type,
                        run.modifiers);
    return encoder.data();
}

// The last full set of tokens sent for the document, which a delta request names.
struct SentTokens {
    std::string resultId;
    std::vector<uint32_t> data;
    uint64_t count = 0;
};

Json tokensResult(OpenDocument &document, std::vector<uint32_t> data)
{
    SentTokens &sent = document.featureCache<SentTokens>();
    sent.resultId = std::to_string(++sent.count);
    sent.data = std::move(data);
    return Json{{"resultId", sent.resultId}, {"data", sent.data}};
}

} // namespace

// Standard types and modifiers first, then the dialect's own.
const char kSemanticTokensCapability[] = R"({"legend": {"tokenTypes": [
    "namespace", "property", "number", "variable", "string", "comment",
    "bold", "italic", "blockquote", "list", "table", "criticAddition", "criticDeletion",
    "criticSubstitution", "criticHighlight", "superscript", "subscript"],
    "tokenModifiers": ["declaration", "deprecated",
    "markup", "critic", "level1", "level2", "level3", "level4", "level5", "level6"]},
    "full": {"delta": true}, "range": true})";

Json semanticTokens(OpenDocument &document, const Json &)
{
    return tokensResult(document, tokensOfLines(document, 0, document.lineCount()));
}

// The tokens since the result the client holds, as one edit of its array: the new tokens
// differ from the old only between a common start and a common end. Full tokens when the
// client names a result other than the last one sent.
Json semanticTokensDelta(OpenDocument &document, const Json &params)
{
    std::vector<uint32_t> data = tokensOfLines(document, 0, document.lineCount());
    const SentTokens &sent = document.featureCache<SentTokens>();
    const auto previous = params.find("previousResultId");
    if (previous == params.end() || !previous->is_string() || *previous != sent.resultId ||
        sent.resultId.empty())
        return tokensResult(document, std::move(data));
    const std::vector<uint32_t> &old = sent.data;
    size_t head = 0;
    while (head < old.size() && head < data.size() && old[head] == data[head]) ++head;
    size_t tail = 0;
    while (tail < old.size() - head && tail < data.size() - head &&
           old[old.size() - 1 - tail] == data[data.size() - 1 - tail])
        ++tail;
    Json edits = Json::array();
    if (head != old.size() || head != data.size())
        edits.push_back(
            {{"start", head},
             {"deleteCount", old.size() - head - tail},
             {"data", std::vector<uint32_t>(data.begin() + static_cast<std::ptrdiff_t>(head),
                                            data.end() - static_cast<std::ptrdiff_t>(tail))}});
    SentTokens &kept = document.featureCache<SentTokens>();
    kept.resultId = std::to_string(++kept.count);
    kept.data = std::move(data);
    return Json{{"resultId", kept.resultId}, {"edits", std::move(edits)}};
}

// The tokens of the lines a range covers, encoded from line 0 as a full result is; the
// blocks outside it are not styled.
Json semanticTokensRange(OpenDocument &document, const Json &params)
{
    const auto found = params.find("range");
    if (found == params.end()) throw RequestError(kInvalidParams, "a range is needed");
    const Range range = document.rangeAt(*found);
    const size_t first = document.lineOf(range.location);
    const size_t last = document.lineOf(platform::rangeMax(range));
    return Json{{"data", tokensOfLines(document, first, last + 1)}};
}

} // namespace tolv::cli::lsp
