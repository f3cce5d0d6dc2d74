// textDocument/selectionRange: for each position, the ranges an "expand selection" steps
// through, innermost first, each holding the one before: the word; the inline elements around
// it (emphasis, links and images, code spans, notes and citations, Critic marks, quotes,
// raised text); the blocks (paragraph, list item, list, table row and table, code block,
// quote, heading, definition); the sections (a heading with its body, sub-sections included);
// the whole document.
//
// The elements and blocks are the parse tree's nodes that hold the position, read from one
// parse of the text for the whole request (the tree nests as the conversion reads the text, so
// brackets in code spans are no link). Two nodes leave out markup that belongs to them: a code
// span's node starts inside its backticks and a fenced block's inside its fences; the
// backticks and the fence lines (text/fenced_code.h) are added back; a table row's node ends
// before the row's last bar, and the row is taken to its line's end. Ranges end before their
// trailing blanks and line breaks, which a selection should not take in. A position the parse
// gave up on (its deadline) still has its word and the document.
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "lsp/document_chunks.h"
#include "lsp/features/feature_handlers.h"
#include "text/fenced_code.h"
#include "text/words.h"
#include "tolv/compat.h"

namespace tolv::cli::lsp {

namespace {

using platform::Range;
using platform::StringView;

struct TreeOwner {
    void operator()(node *tree) const { free_node_tree(tree); }
};

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isSelectable(int key)
{
    switch (key) {
    case STRONG:
    case EMPH:
    case LINK:
    case IMAGE:
    case CODE:
    case NOTEREFERENCE:
    case CITATIONREFERENCE:
    case NOTCITED:
    case CRITICADDITION:
    case CRITICDELETION:
    case CRITICSUBSTITUTION:
    case CRITICHIGHLIGHT:
    case CRITICCOMMENT:
    case SUPERSCRIPT:
    case SUBSCRIPT:
    case SINGLEQUOTED:
    case DOUBLEQUOTED:
    case MATH:
    case RAWHTML:
    case PARA:
    case PLAIN:
    case LISTITEM:
    case BULLETLIST:
    case ORDEREDLIST:
    case TABLE:
    case TABLEROW:
    case VERBATIM:
    case BLOCKQUOTE:
    case HTMLBLOCK:
    case METADATA:
    case H1:
    case H2:
    case H3:
    case H4:
    case H5:
    case H6:
    case IMAGEBLOCK:
    case DEFINITIONLIST:
    case NOTE:
    case GLOSSARY:
    case LINKREFERENCE:
    case HEADINGSECTION:
        return true;
    default:
        return false;
    }
}

// The code point position of a UTF-16 offset in the parsed text (which starts after a
// byte-order mark), and back.
class CodePoints {
public:
    explicit CodePoints(StringView text)
        : text_(text), skipped_(!text.empty() && text[0] == u'\uFEFF' ? 1 : 0)
    {
    }

    uint32_t pointOf(int64_t offset) const
    {
        uint32_t point = 0;
        for (size_t unit = skipped_; unit < static_cast<size_t>(offset) && unit < text_.size();
             ++point)
            unit += isHighSurrogate(text_[unit]) && unit + 1 < text_.size() ? 2 : 1;
        return point;
    }

    // The offsets of sorted code point positions, in one walk.
    std::vector<int64_t> offsetsOf(const std::vector<uint32_t> &points) const
    {
        std::vector<int64_t> offsets;
        size_t unit = skipped_;
        uint32_t point = 0;
        for (const uint32_t wanted : points) {
            for (; point < wanted && unit < text_.size(); ++point)
                unit += isHighSurrogate(text_[unit]) && unit + 1 < text_.size() ? 2 : 1;
            offsets.push_back(static_cast<int64_t>(unit));
        }
        return offsets;
    }

private:
    StringView text_;
    size_t skipped_;
};

struct Span {
    int key;
    uint32_t pos, stop;
};

// The selectable nodes that hold the point, walked with a stack of its own (trees nest as
// deep as the grammar's rule depth allows). Nodes without a place of their own (pos and stop
// 0) are walked through.
std::vector<Span> nodesHolding(const node *tree, uint32_t point)
{
    std::vector<Span> found;
    std::vector<const node *> pending;
    if (tree) pending.push_back(tree);
    while (!pending.empty()) {
        const node *current = pending.back();
        pending.pop_back();
        if (current->next) pending.push_back(current->next);
        const bool placed = current->stop > current->pos;
        if (placed && (point < current->pos || point >= current->stop)) continue;
        if (placed && isSelectable(current->key))
            found.push_back({current->key, current->pos, current->stop});
        if (current->children) pending.push_back(current->children);
    }
    return found;
}

bool isTrailing(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

class SelectionChain {
public:
    SelectionChain(StringView text, int64_t offset) : text_(text), offset_(offset) {}

    void add(int64_t start, int64_t end)
    {
        while (end > offset_ && end > start + 1 && isTrailing(text_[static_cast<size_t>(end) - 1]))
            --end;
        if (start <= offset_ && offset_ <= end && end > start)
            ranges_.push_back(platform::makeRange(start, end - start));
    }

    // Innermost first; a range that does not hold the one before it (the tree's places need
    // not nest exactly) or equals it is left out.
    std::vector<Range> chain(int64_t documentLength)
    {
        ranges_.push_back(platform::makeRange(0, documentLength));
        std::stable_sort(ranges_.begin(), ranges_.end(),
                         [](Range a, Range b) { return a.length < b.length; });
        std::vector<Range> out;
        for (const Range range : ranges_) {
            if (!out.empty()) {
                const Range last = out.back();
                if (range.location > last.location ||
                    platform::rangeMax(range) < platform::rangeMax(last) ||
                    range.length == last.length)
                    continue;
            }
            out.push_back(range);
        }
        return out;
    }

private:
    StringView text_;
    int64_t offset_;
    std::vector<Range> ranges_;
};

Json selectionRangeJson(const OpenDocument &document, const std::vector<Range> &chain)
{
    // SelectionRange {range, parent}: the outermost innermost-last.
    Json range;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Json step = {{"range", document.rangeOf(*it)}};
        if (!range.is_null()) step["parent"] = std::move(range);
        range = std::move(step);
    }
    return range;
}

} // namespace

Json selectionRanges(OpenDocument &document, const Json &params)
{
    if (!params.is_object() || !params.contains("positions") || !params["positions"].is_array())
        throw RequestError(kInvalidParams, "a selection range request needs positions");
    std::vector<int64_t> offsets;
    for (const Json &position : params["positions"]) offsets.push_back(document.offsetAt(position));

    const platform::String &text = document.text();
    const DocumentFacts &facts = document.facts();
    const std::vector<Range> fences = text::fencedCodeRanges(text);
    // Each position's nodes come from the parse of its chunk alone (document_chunks.h): the
    // chunk reads as it reads in the whole text, and a heading section, which runs past its
    // chunk, is the heading's section as the headings give it.
    struct ChunkTree {
        ChunkPiece piece;
        std::unique_ptr<node, TreeOwner> tree;
    };
    std::map<size_t, ChunkTree> trees;
    Json answer = Json::array();
    for (const int64_t offset : offsets) {
        SelectionChain chain(text, offset);
        const Range word = text::rangeOfWordAtRange(text, platform::makeRange(offset, 0));
        if (word.location != platform::NotFound) chain.add(word.location, platform::rangeMax(word));
        const Range *fence = text::fenceContaining(fences, offset);
        if (fence) chain.add(fence->location, platform::rangeMax(*fence));
        for (const text::ScannedHeading &heading : facts.headings)
            if (heading.location <= offset && offset <= heading.sectionEnd)
                chain.add(heading.location, heading.sectionEnd);

        const auto after =
            std::upper_bound(facts.chunks.begin(), facts.chunks.end(), offset,
                             [](int64_t at, const Range &chunk) { return at < chunk.location; });
        const size_t index =
            static_cast<size_t>(std::max<std::ptrdiff_t>(after - facts.chunks.begin() - 1, 0));
        auto [place, added] = trees.try_emplace(index);
        if (added) {
            place->second.piece = chunkPiece(text, facts.chunks[index]);
            place->second.tree.reset(
                markdown_to_parse_tree(platform::toUTF8(place->second.piece.text).c_str(),
                                       FLAG_CRITIC | FLAG_NOTES | FLAG_SMART));
        }
        const ChunkPiece &piece = place->second.piece;
        const int64_t shift = facts.chunks[index].location - piece.lead;
        const CodePoints points(piece.text);
        std::vector<Span> spans = place->second.tree ? nodesHolding(place->second.tree.get(),
                                                                    points.pointOf(offset - shift))
                                                     : std::vector<Span>();
        std::erase_if(spans, [](const Span &span) { return span.key == HEADINGSECTION; });
        std::vector<uint32_t> places;
        for (const Span &span : spans) {
            places.push_back(span.pos);
            places.push_back(span.stop);
        }
        std::sort(places.begin(), places.end());
        places.erase(std::unique(places.begin(), places.end()), places.end());
        const std::vector<int64_t> units = points.offsetsOf(places);
        const auto unitOf = [&](uint32_t at) {
            return shift +
                   units[static_cast<size_t>(std::lower_bound(places.begin(), places.end(), at) -
                                             places.begin())];
        };
        for (const Span &span : spans) {
            int64_t start = unitOf(span.pos);
            int64_t end = unitOf(span.stop);
            if (span.key == CODE) {
                while (start > 0 && text[static_cast<size_t>(start) - 1] == u'`') --start;
                while (end < static_cast<int64_t>(text.size()) &&
                       text[static_cast<size_t>(end)] == u'`')
                    ++end;
            }
            if (span.key == VERBATIM && fence) continue; // the fence lines stand for it
            if (span.key == TABLEROW)                    // the row's node ends before its last "|"
                end = std::max(end, platform::rangeMax(document.lineRange(document.lineOf(start))));
            if ((span.key == IMAGE || span.key == IMAGEBLOCK) && start > 0 &&
                text[static_cast<size_t>(start) - 1] == u'!')
                --start;
            chain.add(start, end);
        }
        answer.push_back(
            selectionRangeJson(document, chain.chain(static_cast<int64_t>(text.size()))));
    }
    return answer;
}

} // namespace tolv::cli::lsp
