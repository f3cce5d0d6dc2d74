#include "lsp/diagnostics.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "document/outline.h"
#include "document/reference_places.h"
#include "document/tolv_string.h"
#include "platform/regex.h"
#include "text/critic_marks.h"
#include "text/labels.h"
#include "text/table_ranges.h"
#include "tolv/compat.h"

namespace tolv::cli::lsp {

namespace {

using platform::Range;
using platform::String;
using platform::StringView;

// The label forms and heading labels of the texts a run reads, remembered from one run to the
// next: a label recurs (one note referenced thousands of times) and most survive an edit, while
// each reading runs regular expressions. A run keeps the entries it used, so the memo holds
// one text's labels.
class LabelMemo {
public:
    using Read = String (*)(StringView);

    const String &of(Read read, StringView text)
    {
        Key key{read, String(text)};
        if (const auto found = current_.find(key); found != current_.end()) return found->second;
        if (auto kept = previous_.extract(key))
            return current_.insert(std::move(kept)).position->second;
        String value = read(text);
        return current_.emplace(std::move(key), std::move(value)).first->second;
    }
    void startRun()
    {
        previous_ = std::move(current_);
        current_.clear();
    }

private:
    struct Key {
        Read read;
        String text;
        bool operator==(const Key &other) const { return read == other.read && text == other.text; }
    };
    struct KeyHash {
        size_t operator()(const Key &key) const
        {
            return std::hash<String>()(key.text) ^
                   std::hash<const void *>()(reinterpret_cast<const void *>(key.read));
        }
    };
    std::unordered_map<Key, String, KeyHash> current_, previous_;
};

String customLabelOrEmpty(StringView title)
{
    const auto custom = text::customLabel(title);
    return custom ? *custom : String();
}

// Every Critic opener and closer is three characters long.
constexpr int64_t kCriticMarkerLength = 3;

Json diagnostic(const OpenDocument &document, Range range, int severity, const std::string &code,
                const std::string &message)
{
    return Json{{"range", document.rangeOf(range)},
                {"severity", severity},
                {"source", "tolv"},
                {"code", code},
                {"message", message}};
}

std::string lineNumber(const OpenDocument &document, int64_t offset)
{
    return std::to_string(document.lineOf(offset) + 1);
}

// ---- The conversion ----

void addConversionFailure(const OpenDocument &document, Json &diagnostics)
{
    // The conversion the preview makes: the document's extensions and Critic highlighting.
    const int flags =
        FLAG_SMART | FLAG_NOTES | TolvString::criticFlagsForMode(TolvString::CriticHighlight);
    tolv_status status = TOLV_STATUS_OK;
    char *converted = tolv_markdown_to_string_status(platform::toUTF8(document.text()).c_str(),
                                                     flags, HTML_FORMAT, &status);
    std::free(converted);
    if (status != TOLV_STATUS_PARSE_TIMEOUT && status != TOLV_STATUS_OUT_OF_MEMORY) return;
    diagnostics.push_back(diagnostic(
        document, document.lineRange(0), kSeverityWarning, "conversion-gave-up",
        std::string("the conversion gave up (") + tolv_status_message(status) +
            "): the preview shows no document. Deeply nested brackets, quotes or emphasis "
            "left open are the usual cause"));
}

// ---- Critic marks ----

const char *closerOf(text::CriticKind kind)
{
    switch (kind) {
    case text::CriticKind::Addition:
        return "++}";
    case text::CriticKind::Deletion:
        return "--}";
    case text::CriticKind::Comment:
        return "<<}";
    case text::CriticKind::Substitution:
        return "~> and ~~}";
    case text::CriticKind::Highlight:
        return "==}";
    }
    return "}";
}

void addUnclosedCriticMarks(const OpenDocument &document, Json &diagnostics)
{
    const auto scan = text::criticScan(document.text());
    for (const text::UnclosedCriticMark &mark : scan->unclosed) {
        diagnostics.push_back(diagnostic(
            document, platform::makeRange(mark.location, kCriticMarkerLength), kSeverityError,
            "unclosed-critic-mark",
            "this " + std::string(text::criticKindName(mark.kind)) + " mark is never closed (no " +
                closerOf(mark.kind) + " follows), so it shows as text"));
    }
}

// A Critic mark may run across paragraphs and sections, since the scan (as the grammar's pass)
// takes the first closer of its kind wherever it stands; but a stray opener then silently
// takes in everything up to a closer meant for a later change. A mark that holds a heading's
// line or a blank line (a block boundary) is reported, on its opener, with the closer beside.
std::optional<int64_t> firstBlankLineIn(StringView text, Range range)
{
    const size_t end = static_cast<size_t>(platform::rangeMax(range));
    for (size_t at = text.find(u'\n', static_cast<size_t>(range.location));
         at != StringView::npos && at < end; at = text.find(u'\n', at + 1)) {
        size_t next = at + 1;
        while (next < end && (text[next] == u' ' || text[next] == u'\t' || text[next] == u'\r'))
            ++next;
        if (next < end && text[next] == u'\n') return static_cast<int64_t>(at + 1);
    }
    return std::nullopt;
}

void addCriticMarksAcrossBlocks(OpenDocument &document, Json &diagnostics)
{
    const StringView text = document.text();
    const auto scan = text::criticScan(text);
    const std::vector<outline::ScannedHeading> &headings = document.facts().headings;
    auto heading = headings.begin();
    for (const text::CriticMark &mark : scan->marks) {
        const int64_t end = platform::rangeMax(mark.range);
        while (heading != headings.end() && heading->location <= mark.range.location) ++heading;
        std::string across;
        if (heading != headings.end() && heading->location < end)
            across = "a heading (line " + lineNumber(document, heading->location) + ")";
        else if (const auto blank = firstBlankLineIn(text, mark.range))
            across = "a blank line (line " + lineNumber(document, *blank) + ")";
        if (across.empty()) continue;
        const Range closer = platform::makeRange(end - kCriticMarkerLength, kCriticMarkerLength);
        Json item = diagnostic(
            document, platform::makeRange(mark.range.location, kCriticMarkerLength),
            kSeverityWarning, "critic-mark-across-blocks",
            "this " + std::string(text::criticKindName(mark.kind)) + " runs from line " +
                lineNumber(document, mark.range.location) + " to line " +
                lineNumber(document, end - 1) + ", across " + across +
                ": if its closer belongs to a later change, close this one where it ends");
        item["relatedInformation"] = Json::array(
            {{{"location", {{"uri", document.uri()}, {"range", document.rangeOf(closer)}}},
              {"message", "the closer this mark runs to"}}});
        diagnostics.push_back(std::move(item));
    }
}

// ---- Labels ----

// Something a reference can reach, under the label it is reached by.
struct Target {
    String label;
    Range range;
    const char *what;
};

struct Targets {
    std::vector<Target> links; // link definitions, headings, tables
    std::vector<Target> notes; // note and citation definitions: one namespace, told apart by use
};

// The definitions are the ones the conversion collects, from the same parse as the references
// (so a definition the converter takes is never missed, nor one it ignores counted); headings
// and captioned tables come from their services, which read them as the grammar does.
Targets targetsOf(const DocumentFacts &facts,
                  const std::vector<references::DefinitionPlace> &definitions, LabelMemo &memo)
{
    Targets targets;
    for (const references::DefinitionPlace &definition : definitions) {
        if (definition.kind == references::DefinitionKind::Note)
            targets.notes.push_back({definition.label, definition.range, "definition"});
        else
            targets.links.push_back({definition.label, definition.range, "link definition"});
    }
    for (size_t h = 0; h < facts.headings.size(); ++h) {
        const outline::ScannedHeading &heading = facts.headings[h];
        const String &title = facts.headingTitles[h];
        const String &custom = memo.of(customLabelOrEmpty, title);
        targets.links.push_back({!custom.empty() ? custom : title,
                                 platform::makeRange(heading.location, heading.matchLength),
                                 "heading"});
    }
    for (const text::CaptionedTable &table : facts.tables)
        if (table.caption) targets.links.push_back({*table.caption, table.range, "table"});
    const auto inTextOrder = [](const Target &a, const Target &b) {
        return a.range.location < b.range.location;
    };
    std::stable_sort(targets.links.begin(), targets.links.end(), inTextOrder);
    return targets;
}

// The labels a reference may be written with to reach a target: its own text, or its label
// form (text::labelsMatch).
class LabelIndex {
public:
    explicit LabelIndex(LabelMemo &memo) : memo_(memo) {}

    void add(StringView label)
    {
        texts_.emplace(label);
        const String &form = memo_.of(text::convertedToLabel, label);
        if (!form.empty()) forms_.insert(form);
    }
    bool reaches(StringView written) const
    {
        if (written.empty()) return false;
        if (texts_.count(String(written))) return true;
        const String &form = memo_.of(text::convertedToLabel, written);
        return !form.empty() && forms_.count(form);
    }

private:
    LabelMemo &memo_;
    std::unordered_set<String> texts_;
    std::unordered_set<String> forms_;
};

bool isOneWord(StringView label)
{
    return !label.empty() && label.find_first_of(u" \t\r\n") == StringView::npos;
}

void addUnresolvedReferences(OpenDocument &document, LabelMemo &memo,
                             const std::vector<references::ReferencePlace> &places,
                             const Targets &targets, const SharedLabels *shared, Json &diagnostics)
{
    LabelIndex links(memo), notes(memo);
    if (shared) {
        for (const String &label : shared->links) links.add(label);
        for (const String &label : shared->notes) notes.add(label);
    }
    for (const Target &target : targets.links) links.add(target.label);
    // A heading with a label of its own is reached by its title too.
    for (const String &title : document.facts().headingTitles)
        links.add(memo.of(text::titleOnly, title));
    for (const Target &target : targets.notes) notes.add(target.label);

    for (const references::ReferencePlace &place : places) {
        const std::string label = platform::toUTF8(place.label);
        switch (place.kind) {
        case references::ReferenceKind::Link:
            if (!links.reaches(place.label))
                diagnostics.push_back(
                    diagnostic(document, place.range, kSeverityWarning, "unresolved-reference",
                               "no link definition, heading or table has the label \"" + label +
                                   "\": the reference shows as text"));
            break;
        case references::ReferenceKind::Note:
            if (isOneWord(place.label) && !notes.reaches(place.label))
                diagnostics.push_back(
                    diagnostic(document, place.range, kSeverityWarning, "unresolved-reference",
                               "no note is defined as [^" + label + "]: the reference shows \"" +
                                   label + "\" as an inline note"));
            break;
        case references::ReferenceKind::Citation:
            if (!notes.reaches(place.label))
                diagnostics.push_back(diagnostic(document, place.range, kSeverityWarning,
                                                 "unresolved-reference",
                                                 "no citation is defined as [#" + label + "]"));
            break;
        }
    }
}

void addDuplicates(const OpenDocument &document, LabelMemo &memo,
                   const std::vector<Target> &targets, Json &diagnostics)
{
    std::map<String, const Target *> first; // by label form
    std::vector<std::pair<const Target *, const Target *>> repeated;
    for (const Target &target : targets) {
        const String &form = memo.of(text::convertedToLabel, target.label);
        if (form.empty()) continue; // an empty label names nothing
        const auto [place, added] = first.emplace(form, &target);
        if (!added) repeated.emplace_back(&target, place->second);
    }
    for (const auto &[later, earlier] : repeated) {
        Json item = diagnostic(document, later->range, kSeverityWarning, "duplicate-label",
                               "the label \"" + platform::toUTF8(later->label) + "\" of this " +
                                   later->what + " is given already (the " + earlier->what +
                                   " at line " + lineNumber(document, earlier->range.location) +
                                   "): references reach only one of them");
        item["relatedInformation"] = Json::array(
            {{{"location", {{"uri", document.uri()}, {"range", document.rangeOf(earlier->range)}}},
              {"message", std::string("the ") + earlier->what + " that gives the label first"}}});
        diagnostics.push_back(std::move(item));
    }
}

void sortByPlace(Json &diagnostics, size_t from)
{
    std::stable_sort(diagnostics.begin() + static_cast<std::ptrdiff_t>(from), diagnostics.end(),
                     [](const Json &a, const Json &b) {
                         const Json &x = a["range"]["start"];
                         const Json &y = b["range"]["start"];
                         return x["line"] != y["line"] ? x["line"] < y["line"]
                                                       : x["character"] < y["character"];
                     });
}

} // namespace

Json documentDiagnostics(OpenDocument &document, const SharedLabels *shared)
{
    Json diagnostics = Json::array();
    const DocumentFacts &facts = document.facts();
    LabelMemo &memo = document.featureCache<LabelMemo>();
    memo.startRun();
    // The whole conversion is asked only when the parse of a chunk gave up: when every chunk
    // reads within its deadline, so does the text they make up.
    if (facts.chunkGaveUp) addConversionFailure(document, diagnostics);
    addUnclosedCriticMarks(document, diagnostics);
    addCriticMarksAcrossBlocks(document, diagnostics);
    // A parse that gave up reads no references: the conversion's own diagnostic says so.
    const auto &found = facts.references;
    const Targets targets = targetsOf(
        facts, found ? found->definitions : std::vector<references::DefinitionPlace>{}, memo);
    if (found)
        addUnresolvedReferences(document, memo, found->references, targets, shared, diagnostics);
    const size_t duplicates = diagnostics.size();
    addDuplicates(document, memo, targets.links, diagnostics);
    addDuplicates(document, memo, targets.notes, diagnostics);
    sortByPlace(diagnostics, duplicates);
    return diagnostics;
}

} // namespace tolv::cli::lsp
