#include "document/reference_places.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "tolv/compat.h"

namespace tolv::references {

namespace {

using platform::String;
using platform::StringView;

struct TreeOwner {
    void operator()(node *tree) const { free_node_tree(tree); }
};

struct FoundNode {
    ReferenceKind kind;
    uint32_t pos, stop; // code points of the parsed text
};

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// Every reference node, every link or image with a destination of its own (`inlineLinks`,
// pos and stop) and every bare "[label]" (`bareLinks`), walked with a stack of its own (trees
// nest as deep as the grammar's rule depth allows).
std::vector<FoundNode> referenceNodes(const node *tree,
                                      std::vector<std::pair<uint32_t, uint32_t>> &inlineLinks,
                                      std::vector<std::pair<uint32_t, uint32_t>> &bareLinks)
{
    std::vector<FoundNode> found;
    std::vector<const node *> pending;
    if (tree) pending.push_back(tree);
    while (!pending.empty()) {
        const node *current = pending.back();
        pending.pop_back();
        if (current->next) pending.push_back(current->next);
        switch (current->key) {
        case IMAGEBLOCK:
            if (current->link_data && current->link_data->url && current->stop > current->pos)
                inlineLinks.emplace_back(current->pos, current->stop);
            break;
        case LINK:
        case IMAGE:
            // A reference has no destination of its own: a label, or the "[]" of "[label][]".
            if (current->link_data && !current->link_data->url &&
                (current->link_data->label || (current->str && *current->str)))
                found.push_back({ReferenceKind::Link, current->pos, current->stop});
            else if (current->link_data && current->link_data->url && current->stop > current->pos)
                inlineLinks.emplace_back(current->pos, current->stop);
            else if (current->link_data && !current->link_data->url && current->stop > current->pos)
                bareLinks.emplace_back(current->pos, current->stop);
            break;
        case NOTEREFERENCE:
            found.push_back({ReferenceKind::Note, current->pos, current->stop});
            continue; // its child is the fallback note, whose text is the reference's own
        case CITATIONREFERENCE:
        case NOTCITED:
            found.push_back({ReferenceKind::Citation, current->pos, current->stop});
            break;
        default:
            break;
        }
        if (current->children) pending.push_back(current->children);
    }
    return found;
}

struct FoundDefinition {
    DefinitionKind kind;
    uint32_t pos; // code points of the parsed text: the definition's opening bracket
};

// The definitions where the converter collects them (its extraction of references walks the
// top-level list and the children of heading sections, nothing deeper).
std::vector<FoundDefinition> definitionNodes(const node *tree)
{
    std::vector<FoundDefinition> found;
    std::vector<const node *> pending;
    if (tree) pending.push_back(tree);
    while (!pending.empty()) {
        const node *current = pending.back();
        pending.pop_back();
        if (current->next) pending.push_back(current->next);
        switch (current->key) {
        case HEADINGSECTION:
            if (current->children) pending.push_back(current->children);
            break;
        case LINKREFERENCE:
            found.push_back({DefinitionKind::Link, current->pos});
            break;
        case NOTE:
        case GLOSSARY:
            found.push_back({DefinitionKind::Note, current->pos});
            break;
        default:
            break;
        }
    }
    return found;
}

// A definition's label and first line, read from the source at its opening bracket: "[label]",
// "[^label]" or "[#label]" (the tree's own strings drop what is not ASCII).
DefinitionPlace definitionAt(StringView text, DefinitionKind kind, size_t start)
{
    size_t open = text.find(u'[', start);
    if (open == StringView::npos) open = start;
    size_t lineEnd = text.find_first_of(u"\r\n", open);
    if (lineEnd == StringView::npos) lineEnd = text.size();
    const size_t close = text.find(u']', open);
    String label;
    if (close != StringView::npos && close < lineEnd) {
        const size_t skip = kind == DefinitionKind::Note && open + 1 < close ? 2 : 1;
        if (open + skip <= close) label = String(text.substr(open + skip, close - open - skip));
    }
    return {kind, std::move(label),
            platform::makeRange(static_cast<int64_t>(open), static_cast<int64_t>(lineEnd - open))};
}

// The offset in UTF-16 units of each code point position (sorted), in one walk of the text.
std::vector<int64_t> unitOffsets(StringView text, size_t skipped,
                                 const std::vector<uint32_t> &positions)
{
    std::vector<int64_t> units(positions.size());
    size_t unit = skipped;
    uint32_t point = 0;
    for (size_t k = 0; k < positions.size(); ++k) {
        while (point < positions[k] && unit < text.size()) {
            unit += (isHighSurrogate(text[unit]) && unit + 1 < text.size()) ? 2 : 1;
            ++point;
        }
        units[k] = static_cast<int64_t>(unit);
    }
    return units;
}

// The content of the bracket pair that ends at `close` (a "]"), nested pairs included.
String contentOfPairEndingAt(StringView text, size_t close)
{
    int depth = 0;
    for (size_t i = close + 1; i-- > 0;) {
        if (text[i] == u']') ++depth;
        if (text[i] == u'[' && --depth == 0) return String(text.substr(i + 1, close - i - 1));
    }
    return {};
}

String labelOf(ReferenceKind kind, StringView written)
{
    switch (kind) {
    case ReferenceKind::Note:
        // "[^label]"
        return written.size() >= 3 ? String(written.substr(2, written.size() - 3)) : String();
    case ReferenceKind::Citation: {
        // "[#key]", "[locator][#key]", "[#key][]", "[][#key]": the key's own brackets.
        const size_t opener = written.rfind(u"[#");
        if (opener == StringView::npos) return {};
        const size_t close = written.find(u']', opener);
        return String(written.substr(opener + 2, close == StringView::npos ? StringView::npos
                                                                           : close - opener - 2));
    }
    case ReferenceKind::Link: {
        // "[text][label]", or "[label][]" (blanks and one line end may stand between).
        StringView rest = written;
        if (rest.size() >= 2 && rest.substr(rest.size() - 2) == u"[]") {
            rest.remove_suffix(2);
            while (!rest.empty() && (rest.back() == u' ' || rest.back() == u'\t' ||
                                     rest.back() == u'\n' || rest.back() == u'\r'))
                rest.remove_suffix(1);
        }
        if (rest.empty() || rest.back() != u']') return {};
        return contentOfPairEndingAt(rest, rest.size() - 1);
    }
    }
    return {};
}

} // namespace

std::optional<DocumentReferences> documentReferences(StringView text)
{
    // The parse for highlighting keeps one byte per character (and drops a byte-order mark),
    // so its offsets count code points of the text after the mark.
    const std::unique_ptr<node, TreeOwner> tree(markdown_to_parse_tree(
        platform::toUTF8(text).c_str(), FLAG_CRITIC | FLAG_NOTES | FLAG_SMART));
    if (!tree) {
        if (text.find_first_not_of(u" \t\r\n\uFEFF") == StringView::npos)
            return DocumentReferences{};
        return std::nullopt;
    }
    const size_t skipped = !text.empty() && text[0] == u'\uFEFF' ? 1 : 0;
    std::vector<std::pair<uint32_t, uint32_t>> inlineFound, bareFound;
    const std::vector<FoundNode> nodes = referenceNodes(tree.get(), inlineFound, bareFound);
    const std::vector<FoundDefinition> definitionsFound = definitionNodes(tree.get());
    std::vector<uint32_t> sorted;
    for (const FoundNode &found : nodes) {
        sorted.push_back(found.pos);
        sorted.push_back(found.stop);
    }
    for (const FoundDefinition &found : definitionsFound) sorted.push_back(found.pos);
    for (const auto *pairs : {&inlineFound, &bareFound})
        for (const auto &[pos, stop] : *pairs) {
            sorted.push_back(pos);
            sorted.push_back(stop);
        }
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    const std::vector<int64_t> units = unitOffsets(text, skipped, sorted);
    const auto unitOf = [&](uint32_t position) {
        return units[static_cast<size_t>(std::lower_bound(sorted.begin(), sorted.end(), position) -
                                         sorted.begin())];
    };

    std::vector<ReferencePlace> places;
    for (const FoundNode &found : nodes) {
        const int64_t start = unitOf(found.pos);
        const int64_t end = std::max(start, unitOf(found.stop));
        const StringView written =
            text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
        places.push_back(
            {found.kind, labelOf(found.kind, written), platform::makeRange(start, end - start)});
    }
    std::sort(places.begin(), places.end(), [](const ReferencePlace &a, const ReferencePlace &b) {
        return a.range.location < b.range.location;
    });
    std::vector<DefinitionPlace> definitions;
    for (const FoundDefinition &found : definitionsFound)
        definitions.push_back(
            definitionAt(text, found.kind, static_cast<size_t>(unitOf(found.pos))));
    std::sort(definitions.begin(), definitions.end(),
              [](const DefinitionPlace &a, const DefinitionPlace &b) {
                  return a.range.location < b.range.location;
              });
    std::vector<platform::Range> inlineLinks;
    for (const auto &[pos, stop] : inlineFound) {
        // An image's node starts at its bracket, after the "!".
        int64_t start = unitOf(pos);
        if (start > 0 && text[static_cast<size_t>(start) - 1] == u'!') --start;
        inlineLinks.push_back(platform::makeRange(start, std::max(start, unitOf(stop)) - start));
    }
    std::sort(inlineLinks.begin(), inlineLinks.end(),
              [](platform::Range a, platform::Range b) { return a.location < b.location; });
    std::vector<ReferencePlace> bareLinks;
    for (const auto &[pos, stop] : bareFound) {
        const int64_t start = unitOf(pos);
        const int64_t end = std::max(start, unitOf(stop));
        const StringView written =
            text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
        if (written.size() < 2 || written.front() != u'[' || written.back() != u']') continue;
        bareLinks.push_back({ReferenceKind::Link, String(written.substr(1, written.size() - 2)),
                             platform::makeRange(start, end - start)});
    }
    std::sort(bareLinks.begin(), bareLinks.end(),
              [](const ReferencePlace &a, const ReferencePlace &b) {
                  return a.range.location < b.range.location;
              });
    return DocumentReferences{std::move(places), std::move(definitions), std::move(inlineLinks),
                              std::move(bareLinks)};
}

std::optional<std::vector<ReferencePlace>> referencePlaces(StringView text)
{
    auto found = documentReferences(text);
    if (!found) return std::nullopt;
    return std::move(found->references);
}

} // namespace tolv::references
