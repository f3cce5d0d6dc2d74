/*
 * Turns headings, definitions and table captions into label strings, compares labels, and finds
 * the brackets around a range. The functions that list defined labels gather them through
 * addHeaders and addReferences, then pass them once through sortedLabels, so a string found by
 * both appears once. convertedToLabel gives the common form: rawLabel falls back on it and
 * labelsMatch compares both sides through it, so a change there alters the lists and the matching
 * together. The expressions are function-local statics, built on first use and reused.
 */
#include "text/labels.h"

#include <algorithm>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "platform/regex.h"
#include "text/heading_lines.h"
#include "text/table_ranges.h"
#include "text/text_lines.h"

namespace tolv::text {

using platform::makeRange;
using platform::Regex;

namespace {

// A group that took no part in the match has no range and gives an empty string, so callers cannot
// tell it from a group that matched nothing.
String capture(StringView text, Range range)
{
    if (platform::rangeIsNotFound(range)) return {};
    return String(
        text.substr(static_cast<size_t>(range.location), static_cast<size_t>(range.length)));
}

// The match of an expression over the whole text when there is exactly one.
std::optional<platform::RegexMatch> onlyMatch(const Regex &expression, StringView text)
{
    platform::RegexSearch search(expression, text, platform::wholeRange(text));
    auto first = search.next();
    // The second search only proves that the first match is alone; a further match means no
    // answer.
    if (!first || search.next()) return std::nullopt;
    return first;
}

// Each string once, ordered without regard to case (ties by the exact text, so the order does
// not depend on the input's).
std::vector<String> sortedLabels(std::vector<String> labels)
{
    std::sort(labels.begin(), labels.end());
    labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
    // The sort must be stable: "Intro" and "intro" compare equal here and keep the exact order the
    // first sort gave them.
    std::stable_sort(labels.begin(), labels.end(), [](const String &a, const String &b) {
        return platform::toUnicodeString(a).caseCompare(platform::toUnicodeString(b),
                                                        U_FOLD_CASE_DEFAULT) < 0;
    });
    return labels;
}

// The headings as the outline reads them (never a "#" line of fenced code). An explicit label
// counts as written on a "#" heading and in its label form on an underlined one.
void addHeaders(StringView text, std::vector<String> &labels)
{
    for (const ScannedHeading &heading : scanHeadings(text)) {
        const String title = headingTitle(text, heading);
        // titleOnly changes a title only when it ends in a non-empty "[...]", so equality means
        // there is no label and the title itself is listed.
        if (title == titleOnly(title)) {
            labels.push_back(title);
        } else {
            // For the title "Setup [My Label]" a "#" heading lists "My Label", an underlined one
            // "mylabel".
            labels.push_back(heading.underlined ? convertedToLabel(title) : rawLabel(title));
        }
    }
}

void addReferences(StringView text, std::vector<String> &labels)
{
    for (LabelDefinition &definition : labelDefinitions(text))
        labels.push_back(std::move(definition.label));
    for (String &caption : tableCaptionsInRange(text, platform::wholeRange(text))) {
        labels.push_back(std::move(caption));
    }
}

} // namespace

String titleOnly(StringView text)
{
    static const Regex labelled(u"^(.*?)\\s*\\[([^\\]]+)\\]\\s*$", platform::RegexNoOptions);
    const auto match = onlyMatch(labelled, text);
    return match ? capture(text, match->group(1)) : String(text);
}

// Unlike titleOnly, this accepts empty brackets: "Setup []" answers an empty string, which differs
// from no label at all.
std::optional<String> customLabel(StringView text)
{
    static const Regex label(u"\\[([^\\]]*)\\]\\s*$", platform::RegexNoOptions);
    const auto match = onlyMatch(label, text);
    if (!match) return std::nullopt;
    return capture(text, match->group(1));
}

String rawLabel(StringView text)
{
    if (auto label = customLabel(text)) return *label;
    return convertedToLabel(text);
}

String convertedToLabel(StringView text)
{
    String source(text);
    // A label's own text holds no "]", so this takes at most two steps.
    while (auto label = customLabel(source)) {
        // Each round must shorten the source, or the loop would not end.
        if (label->size() >= source.size()) break;
        source = *label;
    }
    icu::UnicodeString lower = platform::toUnicodeString(source);
    // The root locale keeps the result the same on every machine; under a Turkish locale "I" would
    // lower to a dotless letter and be dropped below.
    lower.toLower(icu::Locale::getRoot());
    static constexpr StringView kept = u"abcdefghijklmnopqrstuvwxyz0123456789._-:";
    String result;
    bool letterSeen = false;
    for (int32_t i = 0; i < lower.length(); ++i) {
        const char16_t unit = lower.charAt(i);
        if (kept.find(unit) == StringView::npos) continue;
        // Digits and punctuation count only after the first letter: "3rd Step 2" becomes
        // "rdstep2".
        if (!letterSeen && !(unit >= u'a' && unit <= u'z')) continue;
        letterSeen = true;
        result += unit;
    }
    return result;
}

// Finds "[label]:" at the start of the text or right after a line feed. The label cannot span
// lines, since the group excludes both line end characters.
std::vector<LabelDefinition> labelDefinitions(StringView text)
{
    static const Regex definition(u"(?<=\\A|\\n)\\[([^\\]\\r\\n]+)\\]:",
                                  platform::RegexDotMatchesLineSeparators);
    std::vector<LabelDefinition> definitions;
    platform::RegexSearch search(definition, text, platform::wholeRange(text));
    while (auto match = search.next()) {
        const Range whole = match->range();
        const Line line = lineAt(text, static_cast<size_t>(whole.location));
        // The match includes the colon, so one unit is taken off: for "[ref]: x" the match is 6
        // units long and the brackets are 5.
        definitions.push_back({capture(text, match->group(1)),
                               makeRange(whole.location, whole.length - 1),
                               makeRange(static_cast<int64_t>(line.start),
                                         static_cast<int64_t>(line.contentEnd - line.start))});
    }
    return definitions;
}

bool labelsMatch(StringView written, StringView defined)
{
    if (written.empty()) return false;
    if (written == defined) return true;
    const String label = convertedToLabel(written);
    // Without the empty check "123" and "456" would match, as both have an empty label form.
    return !label.empty() && label == convertedToLabel(defined);
}

std::vector<String> definedHeaders(StringView text)
{
    std::vector<String> labels;
    addHeaders(text, labels);
    return sortedLabels(std::move(labels));
}

std::vector<String> definedReferences(StringView text)
{
    std::vector<String> labels;
    addReferences(text, labels);
    return sortedLabels(std::move(labels));
}

std::vector<String> definedHeadersAndReferences(StringView text)
{
    std::vector<String> labels;
    addHeaders(text, labels);
    addReferences(text, labels);
    return sortedLabels(std::move(labels));
}

// Looks outward from the range for the nearest "]" after it and the nearest "[" before it. In "see
// [ab]" the range at 5 of length 2 finds "]" at 7 and "[" at 4, and answers location 4, length 4.
// An empty range between the brackets works too.
Range rangeOfLabelForRange(StringView text, Range range)
{
    if (!rangeFits(range, textLength(text))) return noRange();
    const auto start = static_cast<size_t>(range.location);
    const auto end = static_cast<size_t>(rangeMax(range));
    // Both brackets on the range's own line.
    const Line line = lineAt(text, start);
    if (end > line.contentEnd) return noRange();
    const size_t close = text.find(u']', end);
    if (close == StringView::npos || close >= line.contentEnd) return noRange();
    // A "[" before the closing bracket means that bracket belongs to a later pair; the check for
    // "]" further down does the same for an earlier pair.
    if (text.substr(end, close - end).find(u'[') != StringView::npos) return noRange();
    const size_t open = start == line.start
                            ? StringView::npos
                            : text.substr(line.start, start - line.start).rfind(u'[');
    if (open == StringView::npos) return noRange();
    const size_t absoluteOpen = line.start + open;
    if (text.substr(absoluteOpen, start - absoluteOpen).find(u']') != StringView::npos)
        return noRange();
    return makeRange(static_cast<int64_t>(absoluteOpen),
                     static_cast<int64_t>(close + 1 - absoluteOpen));
}

bool rangeInsideLabel(StringView text, Range range)
{
    return !platform::rangeIsNotFound(rangeOfLabelForRange(text, range));
}

} // namespace tolv::text
