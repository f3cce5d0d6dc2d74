/*
 * Resolves Critic marks by turning each change of a scan into one edit that swaps its whole range
 * for the part of the mark that the decision keeps. changeEdits builds the edits from what
 * criticScan found, and callers get either those edits or the string that applyEdits makes of
 * them, so both forms rest on the same decisions. The calls for one location narrow that path to a
 * single change. The wrapping functions at the end stand apart: they insert marks into the
 * caller's string and need no scan.
 */
#include "text/critic_changes.h"

#include "platform/characters.h"
#include "text/critic_marks.h"

namespace tolv::text {

namespace {

enum class Decision { Accept, Reject };

// What a change leaves in the text: a range of the original (possibly empty), or nothing.
Range replacementFor(const CriticMark &mark, Decision decision)
{
    // An empty range at the mark's own start still lies within the text, so rangeText can cut it
    // like any other range and gets an empty string.
    const Range nothing = platform::makeRange(mark.range.location, 0);
    switch (mark.kind) {
    case CriticKind::Addition:
        return decision == Decision::Accept ? mark.inner : nothing;
    case CriticKind::Deletion:
        return decision == Decision::Accept ? nothing : mark.inner;
    case CriticKind::Substitution:
        // In "{~~old~>new~~}" at location 0, oldText is location 3, length 3, and newText is
        // location 8, length 3. The scan fills these two ranges for substitutions only, so no
        // other case may read them.
        return decision == Decision::Accept ? mark.newText : mark.oldText;
    case CriticKind::Highlight:
        return mark.inner;
    case CriticKind::Comment:
        return nothing;
    }
    return nothing;
}

String rangeText(StringView text, Range range)
{
    return String(
        text.substr(static_cast<size_t>(range.location), static_cast<size_t>(range.length)));
}

// One edit per change decided (all of them, or `only`): its range and what it leaves.
TextEdits changeEdits(StringView text, const CriticScan &scan, Decision decision,
                      const CriticChange *only)
{
    TextEdits edits;
    for (const CriticChange &change : scan.changes) {
        // The test compares addresses, so `only` has to point into the changes of this very scan;
        // an equal copy would match nothing and yield no edits.
        if (only && &change != only) continue;
        // The kept text comes from the mark alone while the range is the whole change, which is
        // how a comment directly behind the mark disappears: "{==x==}{>>why<<}" leaves "x" under
        // either decision.
        edits.push_back(
            {change.range, rangeText(text, replacementFor(scan.marks[change.mark], decision))});
    }
    return edits;
}

String applyChanges(StringView text, const CriticScan &scan, Decision decision)
{
    // The edits come from one scan, in order and apart, so they always apply.
    return *applyEdits(text, changeEdits(text, scan, decision, nullptr));
}

std::optional<TextEdits> editsAt(StringView text, int64_t location, Decision decision)
{
    // Holding the shared pointer keeps the scan alive while `change` points into it, even if the
    // cache moves on to another text.
    const auto scan = criticScan(text);
    const CriticChange *change = scan->changeContaining(location);
    if (!change) return std::nullopt;
    return changeEdits(text, *scan, decision, change);
}

std::optional<String> applyAt(StringView text, int64_t location, Decision decision)
{
    auto edits = editsAt(text, location, decision);
    if (!edits) return std::nullopt;
    return applyEdits(text, *edits);
}

} // namespace

std::vector<DefinedChange> definedChanges(StringView text)
{
    const auto scan = criticScan(text);
    std::vector<DefinedChange> changes;
    changes.reserve(scan->changes.size());
    for (const CriticChange &change : scan->changes) {
        changes.push_back({String(text.substr(static_cast<size_t>(change.range.location),
                                              static_cast<size_t>(change.range.length))),
                           change.range.location, change.range.length});
    }
    return changes;
}

String stringAcceptingChanges(StringView text)
{
    return applyChanges(text, *criticScan(text), Decision::Accept);
}

String stringRejectingChanges(StringView text)
{
    return applyChanges(text, *criticScan(text), Decision::Reject);
}

std::optional<String> acceptChangeAtLocation(StringView text, int64_t location)
{
    return applyAt(text, location, Decision::Accept);
}

std::optional<String> rejectChangeAtLocation(StringView text, int64_t location)
{
    return applyAt(text, location, Decision::Reject);
}

// A text without changes gives an empty list here, whereas the calls for one location answer
// nullopt when no change holds it.
TextEdits editsAcceptingChanges(StringView text)
{
    return changeEdits(text, *criticScan(text), Decision::Accept, nullptr);
}

TextEdits editsRejectingChanges(StringView text)
{
    return changeEdits(text, *criticScan(text), Decision::Reject, nullptr);
}

std::optional<TextEdits> editsAcceptingChangeAtLocation(StringView text, int64_t location)
{
    return editsAt(text, location, Decision::Accept);
}

std::optional<TextEdits> editsRejectingChangeAtLocation(StringView text, int64_t location)
{
    return editsAt(text, location, Decision::Reject);
}

bool wrapRangeWithPrefixWithSuffix(String &text, Range range, StringView prefix, StringView suffix)
{
    if (!rangeFits(range, textLength(text))) return false;
    // Both offsets are computed before the first insertion, since they count characters of the
    // unedited text. The start can only move back and the end only forward, so the marks enclose
    // at least the range asked for.
    const size_t start = platform::boundaryAtOrBefore(text, static_cast<size_t>(range.location));
    const size_t end = platform::boundaryAtOrAfter(text, static_cast<size_t>(rangeMax(range)));
    // The suffix first, so that the start stays where it was.
    text.insert(end, suffix);
    // With "abc" and the range at 1 of length 1, an addition first gives "ab++}c" and then
    // "a{++b++}c".
    text.insert(start, prefix);
    return true;
}

bool wrapRangeInAddition(String &text, Range range)
{
    return wrapRangeWithPrefixWithSuffix(text, range, u"{++", u"++}");
}
bool wrapRangeInDeletion(String &text, Range range)
{
    return wrapRangeWithPrefixWithSuffix(text, range, u"{--", u"--}");
}
bool wrapRangeInComment(String &text, Range range)
{
    return wrapRangeWithPrefixWithSuffix(text, range, u"{>>", u"<<}");
}
bool wrapRangeInSubstitution(String &text, Range range)
{
    // The suffix carries the arrow as well, so the wrapped text becomes the old text and the new
    // text starts out empty: "b" turns into "{~~b~>~~}".
    return wrapRangeWithPrefixWithSuffix(text, range, u"{~~", u"~>~~}");
}
bool wrapRangeInHighlight(String &text, Range range)
{
    return wrapRangeWithPrefixWithSuffix(text, range, u"{==", u"==}");
}

} // namespace tolv::text
