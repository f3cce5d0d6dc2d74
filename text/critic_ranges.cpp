/*
 * Answers how a caret or selection lies against the Critic marks of a text. A query passes the
 * text to criticScan, finds the mark that holds the location and reads its kind or one of its
 * ranges; with no such mark the answer is false or noRange(). rangeIntersectsCriticMarkup searches
 * the list of marks itself, and the two checks at the end use it as their first filter. Each call
 * takes the text anew, so the queries may come in any order.
 */
#include "text/critic_ranges.h"

#include <algorithm>

#include "platform/regex.h"
#include "text/critic_marks.h"

namespace tolv::text {

using platform::makeRange;

namespace {

bool inKind(StringView text, int64_t location, CriticKind kind)
{
    const auto scan = criticScan(text);
    const CriticMark *mark = scan->markContaining(location);
    return mark && mark->kind == kind;
}

// Both ends are inclusive, so an empty range at the outer end still counts: (5, 0) is within (2,
// 3). A not-found range is within nothing.
bool within(Range inner, Range outer)
{
    return !platform::rangeIsNotFound(inner) && !platform::rangeIsNotFound(outer) &&
           inner.location >= outer.location && rangeMax(inner) <= rangeMax(outer);
}

} // namespace

bool isLocationInCriticAddition(StringView text, int64_t location)
{
    return inKind(text, location, CriticKind::Addition);
}
bool isLocationInCriticDeletion(StringView text, int64_t location)
{
    return inKind(text, location, CriticKind::Deletion);
}
bool isLocationInCriticSubstitution(StringView text, int64_t location)
{
    return inKind(text, location, CriticKind::Substitution);
}
bool isLocationInCriticComment(StringView text, int64_t location)
{
    return inKind(text, location, CriticKind::Comment);
}
bool isLocationInCriticHighlight(StringView text, int64_t location)
{
    return inKind(text, location, CriticKind::Highlight);
}
bool isLocationInCriticMarkup(StringView text, int64_t location)
{
    return criticScan(text)->markContaining(location) != nullptr;
}

bool rangeIntersectsCriticMarkup(StringView text, Range range)
{
    if (range.location == NotFound || range.length < 0) return false;
    const auto scan = criticScan(text);
    const int64_t end = saturatedEnd(range);
    // The first mark that ends after the location.
    const auto found =
        std::partition_point(scan->marks.begin(), scan->marks.end(), [&](const CriticMark &mark) {
            // The binary search needs the marks in order and without overlap. A mark that ends
            // just at the location is passed over, since its end is exclusive.
            return rangeMax(mark.range) <= range.location;
        });
    if (found == scan->marks.end()) return false;
    // The mark found already ends after the location, so only its start is left to check: for the
    // range (5, 3), a mark at 7 intersects and one at 8 does not.
    if (range.length != 0) return found->range.location < end;
    // A caret counts only strictly inside, not at the opening brace nor after the closing one.
    return found->range.location < range.location && range.location < rangeMax(found->range);
}

Range criticMarkupRangeForLocation(StringView text, int64_t location)
{
    const auto scan = criticScan(text);
    const CriticMark *mark = scan->markContaining(location);
    return mark ? mark->range : noRange();
}

Range criticMarkupChangeRangeForLocation(StringView text, int64_t location)
{
    const auto scan = criticScan(text);
    const CriticMark *mark = scan->markContaining(location);
    return mark ? mark->inner : noRange();
}

Range criticMarkupSubstitutionDeletionRangeForLocation(StringView text, int64_t location)
{
    const auto scan = criticScan(text);
    const CriticMark *mark = scan->markContaining(location);
    return mark && mark->kind == CriticKind::Substitution ? mark->oldText : noRange();
}

Range criticMarkupSubstitutionAdditionRangeForLocation(StringView text, int64_t location)
{
    const auto scan = criticScan(text);
    const CriticMark *mark = scan->markContaining(location);
    return mark && mark->kind == CriticKind::Substitution ? mark->newText : noRange();
}

Range criticMarkupCommentRangeForLocation(StringView text, int64_t location)
{
    const auto scan = criticScan(text);
    const CriticMark *mark = scan->markContaining(location);
    if (!mark) return noRange();
    static const platform::Regex attached(
        u"\\{..(.*?)(\\+\\+|\\-\\-|\\~\\~|\\>\\>|\\<\\<|\\=\\=)(?:[ \\t]*\\[(.*?)\\])?\\}",
        platform::RegexDotMatchesLineSeparators);
    const auto match = platform::firstMatch(attached, text, mark->range);
    if (!match) return noRange();
    // Group 3 is the text in the brackets: "why" in "{++a++ [why]}".
    return match->group(3);
}

bool rangeIsSafeToEdit(StringView text, Range range)
{
    if (range.location == NotFound || range.length < 0) return false;
    if (!rangeIntersectsCriticMarkup(text, range)) return true;
    const auto scan = criticScan(text);
    // Looks only at the range's start, so a selection that begins in plain text and runs into a
    // mark finds no mark here and is refused.
    const CriticMark *mark = scan->markContaining(range.location);
    if (mark && within(range, mark->inner)) {
        switch (mark->kind) {
        case CriticKind::Highlight:
        case CriticKind::Deletion:
            return false;
        case CriticKind::Substitution:
            // Only the new text of a substitution may change; a range that reaches outside it is
            // refused.
            return within(range, mark->newText);
        case CriticKind::Addition:
        case CriticKind::Comment:
            return true;
        }
    }
    // The whole of a comment mark may go at once.
    return mark && mark->kind == CriticKind::Comment && mark->range == range;
}

bool locationIsInsideEmptyCriticMarkup(StringView text, int64_t location)
{
    // Must come first: noRange() also has length 0, so plain text would pass for an empty mark. In
    // a mark (0, 6) without inner text, carets 1 to 5 answer true, 0 and 6 false.
    if (!rangeIntersectsCriticMarkup(text, makeRange(location, 0))) return false;
    return criticMarkupChangeRangeForLocation(text, location).length == 0;
}

} // namespace tolv::text
