/*
 * Reduces a document to its headings, its label definitions and references, and its links to other
 * files, each with its place. summarizeText() first tries the text as a merge index, whose list of
 * files is then the whole summary; otherwise the add functions append to the summary in turn, from
 * the facts the document provides. Places are kept both as offset ranges and as line and character
 * spans. The functions at the end decide whether a written label or a link's fragment names one of
 * the entries.
 */
#include "lsp/workspace/file_summary.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "document/merge_index.h"
#include "document/reference_places.h"
#include "lsp/document_facts.h"
#include "lsp/features/link_destinations.h"
#include "text/labels.h"

namespace tolv::cli::lsp::workspace {

namespace {

using platform::Range;
using platform::String;
using platform::StringView;

// A place as OpenDocument::positionOf gives it, without the JSON: a summary holds thousands.
std::pair<int64_t, int64_t> placeOf(const OpenDocument &document, int64_t offset)
{
    // An offset outside the text is drawn to its nearest end, so the line look-up below gets one
    // that exists.
    offset = std::clamp<int64_t>(offset, 0, static_cast<int64_t>(document.text().size()));
    const size_t line = document.lineOf(offset);
    const Range bounds = document.lineRange(line);
    // An offset past the line's range counts as its end: for a range at 10 of length 5, offset 16
    // gives character 5. Characters are UTF-16 units, the encoding announced to the client.
    return {static_cast<int64_t>(line),
            std::min(offset, platform::rangeMax(bounds)) - bounds.location};
}

Span spanOf(const OpenDocument &document, Range range)
{
    const auto [startLine, startCharacter] = placeOf(document, range.location);
    const auto [endLine, endCharacter] = placeOf(document, platform::rangeMax(range));
    return {startLine, startCharacter, endLine, endCharacter};
}

StringView slice(StringView text, Range range)
{
    // The view points into `text` and must not outlive it. A location past the end throws, while a
    // length past the end is cut short.
    return text.substr(static_cast<size_t>(range.location), static_cast<size_t>(range.length));
}

// The label's own text inside `whole`: the last place it is written there, since in
// "[text][label]" and "[p. 4][#key]" the label is the second bracket. Not found when the
// written label is not the source's (it always is, reference_places.h keeps the source text).
std::optional<Range> labelInside(StringView text, Range whole, StringView label)
{
    // An empty label would be "found" at the very end of the range, so it is refused first.
    if (label.empty()) return std::nullopt;
    // The hit is relative to the slice and is moved back to the text: "[a][a]" at offset 10 has
    // its last "a" at 4, which gives 14.
    const size_t at = slice(text, whole).rfind(label);
    if (at == StringView::npos) return std::nullopt;
    return platform::makeRange(whole.location + static_cast<int64_t>(at),
                               static_cast<int64_t>(label.size()));
}

// "glossary:" after the definition's colon (and blanks) makes a note definition a glossary
// entry, as the grammar reads it.
bool isGlossaryEntry(StringView text, Range definition)
{
    size_t at = text.find(u"]:", static_cast<size_t>(definition.location));
    if (at == StringView::npos) return false;
    at += 2;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
    // 9 is the length of "glossary:". The comparison minds case, and only blanks and tabs are
    // skipped before it, so the word must stand on the same line as the colon.
    return text.substr(at, 9) == u"glossary:";
}

void addOccurrence(FileSummary &summary, const OpenDocument &document, LabelOccurrence occurrence)
{
    // The spans are worked out here from the two ranges, which is why the callers leave them
    // empty; `whole` and `name` must be set by then.
    occurrence.wholeSpan = spanOf(document, occurrence.whole);
    occurrence.nameSpan = spanOf(document, occurrence.name);
    summary.occurrences.push_back(std::move(occurrence));
}

void addDefinitions(FileSummary &summary, const OpenDocument &document,
                    const references::DocumentReferences &found)
{
    const StringView text = document.text();
    for (const references::DefinitionPlace &definition : found.definitions) {
        // Only the opening of the definition is searched, label and three more units, because
        // labelInside() takes the last match. "[home]: home.md" is cut to 7 units, "[home]:", so
        // the "home" of the destination is not mistaken for the label.
        const auto name =
            labelInside(text,
                        platform::makeRange(
                            definition.range.location,
                            std::min<int64_t>(definition.range.length,
                                              static_cast<int64_t>(definition.label.size()) + 3)),
                        definition.label);
        if (!name) continue;
        LabelOccurrence occurrence{LabelSpace::Link,
                                   Role::Definition,
                                   "link definition",
                                   definition.label,
                                   {},
                                   definition.range,
                                   *name,
                                   {},
                                   {}};
        if (definition.kind == references::DefinitionKind::Note) {
            occurrence.space = LabelSpace::Note;
            // The unit after the opening bracket tells the kinds apart: "[#key]:" is a citation,
            // and other notes are glossary entries or plain notes by what follows the colon.
            const auto opener = static_cast<size_t>(definition.range.location + 1);
            occurrence.kind = opener < text.size() && text[opener] == u'#' ? "citation"
                              : isGlossaryEntry(text, definition.range)    ? "glossary entry"
                                                                           : "note";
        }
        addOccurrence(summary, document, std::move(occurrence));
    }
}

void addReferences(FileSummary &summary, const OpenDocument &document,
                   const std::vector<references::ReferencePlace> &places)
{
    const StringView text = document.text();
    for (const references::ReferencePlace &place : places) {
        // A note reference of several words is an inline note, no reference to a label.
        if (place.kind == references::ReferenceKind::Note &&
            place.label.find_first_of(u" \t\r\n") != String::npos)
            continue;
        // `place.range` covers the whole reference, and the name is the label alone. A reference
        // whose label is not written in it is left out.
        const auto name = labelInside(text, place.range, place.label);
        if (!name) continue;
        addOccurrence(
            summary, document,
            {place.kind == references::ReferenceKind::Link ? LabelSpace::Link : LabelSpace::Note,
             Role::Reference,
             "reference",
             place.label,
             {},
             place.range,
             *name,
             {},
             {}});
    }
}

void addHeadings(FileSummary &summary, const OpenDocument &document, const DocumentFacts &facts)
{
    const StringView text = document.text();
    // Headings and their titles are parallel lists, matched by index.
    for (size_t at = 0; at < facts.headings.size(); ++at) {
        const text::ScannedHeading &heading = facts.headings[at];
        const Range whole = platform::makeRange(heading.location, heading.matchLength);
        String title = facts.headingTitles[at];
        title = title.substr(0, title.find_first_of(u"\r\n")); // an underlined heading's first line
        const auto custom = text::customLabel(title);
        const String shown = text::titleOnly(title);
        HeadingEntry entry{shown, text::convertedToLabel(text::rawLabel(title)), heading.level,
                           whole, spanOf(document, whole)};
        // Listed before the label checks below, so a heading that no label can reach still appears
        // among the headings, only without an occurrence.
        summary.headings.push_back(entry);
        LabelOccurrence occurrence{
            LabelSpace::Link, Role::Heading, "heading", {}, {}, whole, {}, {}, {}};
        if (custom && !custom->empty()) {
            // Searched with its brackets, so that the same word in the title does not match. For
            // "# Setup [go]" at 0 the find is at 8 with length 4, and dropping the brackets leaves
            // 9 with length 2.
            const auto name = labelInside(text, whole, u"[" + *custom + u"]");
            if (!name) continue;
            occurrence.label = *custom;
            // The title is kept beside the custom label, since reaches() accepts either.
            occurrence.title = shown;
            occurrence.name = platform::makeRange(name->location + 1, name->length - 2);
        } else {
            const auto name = labelInside(text, whole, shown);
            if (!name || text::convertedToLabel(shown).empty()) continue; // no label, no target
            occurrence.label = shown;
            occurrence.name = *name;
            // Marks a label that comes from the heading's text rather than from brackets of its
            // own.
            occurrence.written = false;
        }
        addOccurrence(summary, document, std::move(occurrence));
    }
}

void addTables(FileSummary &summary, const OpenDocument &document, const DocumentFacts &facts)
{
    const StringView text = document.text();
    for (const text::CaptionedTable &table : facts.tables) {
        // Without a caption there is no label by which the table could be referred to.
        if (!table.caption || table.caption->empty()) continue;
        const auto name = labelInside(text, table.range, u"[" + *table.caption + u"]");
        if (!name) continue;
        addOccurrence(summary, document,
                      {LabelSpace::Link,
                       Role::Table,
                       "table",
                       *table.caption,
                       {},
                       table.range,
                       platform::makeRange(name->location + 1, name->length - 2),
                       {},
                       {}});
    }
}

void addFileLink(FileSummary &summary, const OpenDocument &document, Range whole,
                 const std::optional<Destination> &destination)
{
    if (!destination) return;
    // Resolved against the summary's own path, which must be set before links are added. A
    // destination that gives no target is left out.
    auto target = localTarget(document.text(), *destination, summary.path);
    if (!target) return;
    FileLink link{std::move(target->path),
                  std::move(target->fragment),
                  whole,
                  target->fragmentRange,
                  spanOf(document, whole),
                  spanOf(document, target->fragmentRange)};
    summary.fileLinks.push_back(std::move(link));
}

void addFileLinks(FileSummary &summary, const OpenDocument &document,
                  const references::DocumentReferences &found)
{
    for (const Range &link : found.inlineLinks)
        addFileLink(summary, document, link, inlineDestination(document.text(), link));
    // Note definitions are passed over, since what follows their colon is text and not a
    // destination.
    for (const references::DefinitionPlace &definition : found.definitions)
        if (definition.kind == references::DefinitionKind::Link)
            addFileLink(summary, document, definition.range,
                        definitionDestination(document.text(), definition.range.location));
    // Inline links and definitions were appended as two groups; the sort brings them back into the
    // order of the text.
    std::stable_sort(
        summary.fileLinks.begin(), summary.fileLinks.end(),
        [](const FileLink &a, const FileLink &b) { return a.whole.location < b.whole.location; });
}

// The files of a merge index: a text each of whose lines (blank and "#" ones aside) names a
// file the merge takes. A text with any other line is an ordinary document.
std::vector<std::string> includedFiles(const std::string &path, StringView text)
{
    // Without a path there is no folder against which the names could be resolved.
    if (path.empty()) return {};
    size_t lines = 0;
    // Gives up on long texts before any line is taken as a file name. Twice the entry limit leaves
    // room for blank and "#" lines among the names: with a limit of N, newline 2N + 1 ends it.
    for (const char16_t unit : text)
        if (unit == u'\n' && ++lines > 2 * kMaxMergeIndexEntries) return {};
    std::error_code error;
    const auto folder =
        std::filesystem::weakly_canonical(std::filesystem::path(path).parent_path(), error);
    if (error) return {};
    std::vector<std::string> files;
    for (const MergeEntry &entry : mergeIndexEntries(text, folder, false)) {
        // One entry with a reason against it, or one too many, discards the names gathered so far:
        // the text is a merge index as a whole or not at all.
        if (!entry.reason.empty() || files.size() >= kMaxMergeIndexEntries) return {};
        files.push_back(entry.resolved.string());
    }
    return files;
}

} // namespace

Json Span::json() const
{
    return Json{{"start", {{"line", startLine}, {"character", startCharacter}}},
                {"end", {{"line", endLine}, {"character", endCharacter}}}};
}

FileSummary summarizeText(const std::string &uri, const std::string &path, OpenDocument &document)
{
    FileSummary summary;
    summary.uri = uri;
    summary.path = path;
    summary.includes = includedFiles(path, document.text());
    if (!summary.includes.empty()) return summary; // a list of names: no headings, no labels
    // Asked for only once the text is known not to be a merge index, so a list of names costs no
    // facts.
    const DocumentFacts &facts = document.facts();
    addHeadings(summary, document, facts);
    addTables(summary, document, facts);
    const auto &found = facts.references;
    // When the references are missing, headings and tables are still given, and `parsed` lets a
    // reader tell "no labels in use" from "labels not known".
    summary.parsed = found.has_value();
    if (found) {
        addDefinitions(summary, document, *found);
        addReferences(summary, document, found->references);
        addReferences(summary, document, found->bareLinks);
        addFileLinks(summary, document, *found);
    }
    // The groups were appended one after another. The sort is stable, so at an equal offset a
    // heading stays before a table, and both before definitions and references.
    std::stable_sort(summary.occurrences.begin(), summary.occurrences.end(),
                     [](const LabelOccurrence &a, const LabelOccurrence &b) {
                         return a.whole.location < b.whole.location;
                     });
    return summary;
}

bool reaches(const LabelOccurrence &target, StringView written)
{
    // A heading "# Setup [go]" is reached by "go" and by "Setup". Occurrences without a title are
    // compared by label alone.
    return text::labelsMatch(written, target.label) ||
           (!target.title.empty() && text::labelsMatch(written, target.title));
}

bool fragmentNames(const std::string &fragment, const HeadingEntry &heading)
{
    // Neither a heading without an id nor a link without a fragment may match, or two empty
    // strings would count as equal.
    if (heading.id.empty() || fragment.empty()) return false;
    const String written = platform::fromUTF8(fragment);
    // The fragment may be the id itself or a text that becomes it by the conversion used for
    // heading ids.
    return written == heading.id || text::convertedToLabel(written) == heading.id;
}

} // namespace tolv::cli::lsp::workspace
