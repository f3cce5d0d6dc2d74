#include "lsp/features/link_definition_actions.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "document/reference_places.h"
#include "lsp/features/reference_labels.h"
#include "text/labels.h"

namespace tolv::cli::lsp {

namespace {

using platform::Range;
using platform::String;
using platform::StringView;

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// The line break the text uses first ("\n" when it has none).
String lineBreakOf(StringView text)
{
    const size_t at = text.find_first_of(u"\r\n");
    if (at == StringView::npos || text[at] == u'\n') return u"\n";
    return at + 1 < text.size() && text[at + 1] == u'\n' ? u"\r\n" : u"\r";
}

size_t lineStartBefore(StringView text, size_t at)
{
    while (at > 0 && text[at - 1] != u'\n' && text[at - 1] != u'\r') --at;
    return at;
}

// Past the line break that ends the line holding `at` (the text's end on the last line).
size_t nextLineStart(StringView text, size_t at)
{
    const size_t end = text.find_first_of(u"\r\n", at);
    if (end == StringView::npos) return text.size();
    return end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
}

size_t lineEnd(StringView text, size_t at)
{
    const size_t end = text.find_first_of(u"\r\n", at);
    return end == StringView::npos ? text.size() : end;
}

bool isBlankLine(StringView text, size_t start)
{
    for (size_t at = start; at < text.size() && text[at] != u'\n' && text[at] != u'\r'; ++at)
        if (!isBlank(text[at])) return false;
    return true;
}

String trimmed(StringView text)
{
    size_t start = 0, end = text.size();
    while (start < end && isBlank(text[start])) ++start;
    while (end > start && isBlank(text[end - 1])) --end;
    return String(text.substr(start, end - start));
}

String lowerAscii(StringView text)
{
    String out(text);
    for (char16_t &c : out)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    return out;
}

struct DefinitionLines {
    String label;
    size_t start, end; // the line(s), their last line break included
    String written;    // without the leading blanks and the last line break
};

// What stands after "]:" of a definition, trimmed: its destination and title as written.
String definitionTarget(StringView written)
{
    const size_t colon = written.find(u"]:");
    return colon == StringView::npos ? String() : trimmed(written.substr(colon + 2));
}

// A link definition's lines: its own, the next when its destination stands there, and the
// next when it holds only the title.
DefinitionLines linesOf(StringView text, const references::DefinitionPlace &place)
{
    const size_t start = lineStartBefore(text, static_cast<size_t>(place.range.location));
    size_t lastLine = start;
    if (definitionTarget(text.substr(start, lineEnd(text, start) - start)).empty() &&
        nextLineStart(text, start) < text.size())
        lastLine = nextLineStart(text, start);
    const size_t next = nextLineStart(text, lastLine);
    if (next < text.size() && next > lastLine) {
        size_t first = next;
        while (first < text.size() && isBlank(text[first])) ++first;
        if (first < text.size() &&
            (text[first] == u'"' || text[first] == u'\'' || text[first] == u'('))
            lastLine = next;
    }
    const size_t end = nextLineStart(text, lastLine);
    const size_t contentEnd = lineEnd(text, lastLine);
    size_t contentStart = start;
    while (contentStart < contentEnd && isBlank(text[contentStart])) ++contentStart;
    return {place.label, start, end, String(text.substr(contentStart, contentEnd - contentStart))};
}

std::vector<references::DefinitionPlace>
linkDefinitions(StringView text, const references::DocumentReferences *given)
{
    std::optional<references::DocumentReferences> read;
    if (!given) {
        read = references::documentReferences(text);
        if (read) given = &*read;
    }
    std::vector<references::DefinitionPlace> links;
    if (!given) return links;
    for (const references::DefinitionPlace &place : given->definitions)
        if (place.kind == references::DefinitionKind::Link) links.push_back(place);
    return links;
}

// The text ended by one line break after its last line of text, ready for an added block:
// the edit that makes it so starts where the blank lines and blanks at its end begin.
struct TextEnd {
    size_t from; // where the trailing blank lines (and blanks) begin
    String lead; // what goes before the added block there
};
TextEnd textEnd(StringView text, size_t textEndAt, const String &lineBreak)
{
    size_t from = textEndAt;
    while (from > 0 &&
           (isBlank(text[from - 1]) || text[from - 1] == u'\n' || text[from - 1] == u'\r'))
        --from;
    return {from, from == 0 ? String() : lineBreak + lineBreak};
}

} // namespace

text::TextEdits organiseLinkDefinitions(StringView text,
                                        const references::DocumentReferences *found)
{
    const std::vector<references::DefinitionPlace> places = linkDefinitions(text, found);
    if (places.empty()) return {};
    std::vector<DefinitionLines> definitions;
    for (const references::DefinitionPlace &place : places) {
        DefinitionLines lines = linesOf(text, place);
        if (!definitions.empty() && lines.start < definitions.back().end)
            continue; // a title line taken
        definitions.push_back(std::move(lines));
    }
    const String lineBreak = lineBreakOf(text);

    // The text without the definitions: runs of adjacent definition lines go, and a blank line
    // after a run that blank lines (or the text's start) enclose.
    String rest;
    size_t kept = 0;
    for (size_t i = 0; i < definitions.size();) {
        const size_t runStart = definitions[i].start;
        size_t runEnd = definitions[i].end;
        for (++i; i < definitions.size() && definitions[i].start == runEnd; ++i)
            runEnd = definitions[i].end;
        const bool blankBefore =
            runStart == 0 || isBlankLine(text, lineStartBefore(text, runStart - 1));
        if (blankBefore && runEnd < text.size() && isBlankLine(text, runEnd))
            runEnd = nextLineStart(text, runEnd);
        rest.append(text.substr(kept, runStart - kept));
        kept = runEnd;
    }
    rest.append(text.substr(kept));

    std::stable_sort(definitions.begin(), definitions.end(),
                     [](const DefinitionLines &a, const DefinitionLines &b) {
                         const String la = lowerAscii(a.label), lb = lowerAscii(b.label);
                         return la != lb ? la < lb : a.written < b.written;
                     });
    const TextEnd end = textEnd(rest, rest.size(), lineBreak);
    String result = rest.substr(0, end.from) + end.lead;
    std::unordered_set<String> given;
    for (const DefinitionLines &definition : definitions)
        if (given.insert(definition.written).second) result += definition.written + lineBreak;
    return text::replacementEdits(text, platform::makeRange(0, static_cast<int64_t>(text.size())),
                                  result);
}

ExtractedLink extractLinkToDefinition(StringView text, int64_t location,
                                      const references::DocumentReferences *given)
{
    std::optional<references::DocumentReferences> read;
    if (!given) {
        read = references::documentReferences(text);
        if (read) given = &*read;
    }
    if (!given) return {};
    const references::DocumentReferences *found = given;
    // The innermost link around the location: the last one that starts before it and holds it.
    const Range *link = nullptr;
    for (const Range &candidate : found->inlineLinks) {
        if (candidate.location > location) break;
        if (location < platform::rangeMax(candidate)) link = &candidate;
    }
    if (!link) return {};
    const StringView written =
        text.substr(static_cast<size_t>(link->location), static_cast<size_t>(link->length));
    // "[text](...)" or "![text](...)": the bracket pair that opens it, then the parentheses.
    size_t at = written.find(u'[');
    if (at == StringView::npos || written.back() != u')') return {};
    const size_t open = at;
    int depth = 0;
    for (; at < written.size(); ++at) {
        if (written[at] == u'\\') {
            ++at;
            continue;
        }
        if (written[at] == u'[') ++depth;
        if (written[at] == u']' && --depth == 0) break;
    }
    if (at + 1 >= written.size() || written[at + 1] != u'(') return {};
    const size_t close = at;
    const String target = trimmed(written.substr(close + 2, written.size() - close - 3));
    if (target.empty()) return {};

    const std::vector<references::DefinitionPlace> places = linkDefinitions(text, found);
    String label;
    for (const references::DefinitionPlace &place : places) {
        const DefinitionLines lines = linesOf(text, place);
        if (lines.written.find_first_of(u"\r\n") == String::npos &&
            definitionTarget(lines.written) == target) {
            label = place.label;
            break;
        }
    }
    const bool reused = !label.empty();
    if (!reused) {
        // The labels in use, by their text and their label form (as labelsMatch compares).
        std::unordered_set<String> texts, forms;
        for (const ReferenceTarget &taken : referenceTargets(text, Opener::Link)) {
            texts.insert(taken.label);
            if (String form = text::convertedToLabel(taken.label); !form.empty())
                forms.insert(std::move(form));
        }
        auto isTaken = [&](const String &candidate) {
            return texts.count(candidate) || forms.count(text::convertedToLabel(candidate));
        };
        String base = text::convertedToLabel(written.substr(open + 1, close - open - 1));
        if (base.empty()) base = u"link";
        label = base;
        for (size_t n = 2; isTaken(label); ++n)
            label = base + platform::fromUTF8("-" + std::to_string(n));
    }

    const size_t linkEnd = static_cast<size_t>(platform::rangeMax(*link));
    text::TextEdits edits = {{platform::makeRange(link->location + static_cast<int64_t>(close) + 1,
                                                  static_cast<int64_t>(written.size() - close - 1)),
                              u"[" + label + u"]"}};
    if (!reused) {
        const String lineBreak = lineBreakOf(text);
        TextEnd end = textEnd(text, text.size(), lineBreak);
        // The definitions already at the end take the new one without a blank line between.
        if (!places.empty() &&
            lineEnd(text, static_cast<size_t>(places.back().range.location)) == end.from)
            end.lead = lineBreak;
        end.from = std::max(end.from, linkEnd);
        edits.push_back({platform::makeRange(static_cast<int64_t>(end.from),
                                             static_cast<int64_t>(text.size() - end.from)),
                         end.lead + u"[" + label + u"]: " + target + lineBreak});
    }
    return {std::move(edits), std::move(label)};
}

} // namespace tolv::cli::lsp
