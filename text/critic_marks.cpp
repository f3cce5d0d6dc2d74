/*
 * Finds Critic marks in one forward pass, then groups them into changes and answers which mark or
 * change holds a location. The pass jumps from brace to brace and asks a finder per closer for the
 * end of the mark; a closed mark moves it past the closer, an unclosed one just past the brace.
 * Marks therefore come out in order and apart, which the grouping and the binary search in the
 * lookups both depend on. criticScan wraps the pass in a cache of one text per thread.
 */
#include "text/critic_marks.h"

#include <algorithm>

namespace tolv::text {

using platform::makeRange;

std::string_view criticKindName(CriticKind kind)
{
    switch (kind) {
    case CriticKind::Addition:
        return "addition";
    case CriticKind::Deletion:
        return "deletion";
    case CriticKind::Comment:
        return "comment";
    case CriticKind::Substitution:
        return "substitution";
    case CriticKind::Highlight:
        return "highlight";
    }
    return "mark";
}

namespace {

// The next occurrence of one needle at or after a point that only moves forward: the answer
// of the previous search stands as long as it lies at or after the new point, so each needle
// is searched for over the text once in all.
class ForwardFinder {
public:
    ForwardFinder(StringView text, StringView needle) : text_(text), needle_(needle) {}

    size_t find(size_t from)
    {
        // In "{~~a{~~b~>c" the first opener finds the arrow at 8; the second one searches from 7,
        // so the same answer still holds. A caller that went backwards could be given a later
        // occurrence than the nearest.
        if (known_ != StringView::npos && known_ >= from) return known_;
        if (exhausted_) return StringView::npos;
        known_ = text_.find(needle_, from);
        // Nothing from here on means nothing from any later point either, so a run of unclosed
        // openers costs a single failed search per needle.
        if (known_ == StringView::npos) exhausted_ = true;
        return known_;
    }

private:
    StringView text_;
    StringView needle_;
    size_t known_ = StringView::npos;
    bool exhausted_ = false;
};

struct Opener {
    char16_t second;
    char16_t third;
    CriticKind kind;
};

constexpr Opener kOpeners[] = {
    {u'+', u'+', CriticKind::Addition},  {u'-', u'-', CriticKind::Deletion},
    {u'>', u'>', CriticKind::Comment},   {u'~', u'~', CriticKind::Substitution},
    {u'=', u'=', CriticKind::Highlight},
};

Range between(size_t start, size_t end)
{
    return makeRange(static_cast<int64_t>(start), static_cast<int64_t>(end - start));
}

} // namespace

CriticScan scanCriticMarks(StringView text)
{
    CriticScan scan;
    ForwardFinder additionEnd(text, u"++}"), deletionEnd(text, u"--}"), commentEnd(text, u"<<}"),
        highlightEnd(text, u"==}"), substitutionArrow(text, u"~>"), substitutionEnd(text, u"~~}");
    // Returns a reference because each finder must keep its memory between marks; a copy would
    // search the text anew.
    const auto closerFinder = [&](CriticKind kind) -> ForwardFinder & {
        switch (kind) {
        case CriticKind::Addition:
            return additionEnd;
        case CriticKind::Deletion:
            return deletionEnd;
        case CriticKind::Comment:
            return commentEnd;
        case CriticKind::Highlight:
            return highlightEnd;
        case CriticKind::Substitution:
            break;
        }
        return substitutionEnd;
    };
    const size_t length = text.size();
    size_t position = 0;
    while (position + 3 <= length) {
        const size_t brace = text.find(u'{', position);
        // A brace with fewer than two characters after it cannot open a mark, and stopping here
        // keeps the two reads below inside the text.
        if (brace == StringView::npos || brace + 3 > length) break;
        const Opener *opener = nullptr;
        for (const auto &candidate : kOpeners) {
            if (text[brace + 1] == candidate.second && text[brace + 2] == candidate.third) {
                opener = &candidate;
            }
        }
        if (!opener) {
            // Only the brace is skipped, so that in "{{++a++}" the second brace is still tried as
            // an opener.
            position = brace + 1;
            continue;
        }
        // The search for a closer starts behind the whole opener, so the signs of "{++}" do not
        // serve as its own closer.
        const size_t innerStart = brace + 3;
        CriticMark mark{opener->kind, {}, {}, platform::notFoundRange(), platform::notFoundRange()};
        size_t closer = StringView::npos;
        if (opener->kind == CriticKind::Substitution) {
            const size_t arrow = substitutionArrow.find(innerStart);
            if (arrow != StringView::npos) {
                // Searching from behind the arrow passes over any "~~}" ahead of it:
                // "{~~a~~}b~>c~~}" is one mark whose old text is "a~~}b".
                closer = substitutionEnd.find(arrow + 2);
                if (closer != StringView::npos) {
                    mark.oldText = between(innerStart, arrow);
                    mark.newText = between(arrow + 2, closer);
                }
            }
        } else {
            closer = closerFinder(opener->kind).find(innerStart);
        }
        if (closer == StringView::npos) {
            scan.unclosed.push_back({opener->kind, static_cast<int64_t>(brace)});
            // Text after an unclosed opener is still scanned for marks: "{++a{--b--}" records an
            // unclosed addition at 0 and a deletion at 4.
            position = brace + 1;
            continue;
        }
        mark.range = between(brace, closer + 3);
        mark.inner = between(innerStart, closer);
        scan.marks.push_back(mark);
        position = closer + 3;
    }
    // Changes: each mark, with a comment that follows it directly.
    for (size_t index = 0; index < scan.marks.size(); ++index) {
        CriticChange change{index, std::nullopt, scan.marks[index].range};
        if (index + 1 < scan.marks.size() && scan.marks[index + 1].kind == CriticKind::Comment &&
            scan.marks[index + 1].range.location == rangeMax(scan.marks[index].range)) {
            change.comment = index + 1;
            // Adding the lengths is enough because the comment begins exactly where the mark ends.
            // In "a{++b++}{>>c<<}" the mark is at 1 with length 7 and the comment adds 7, so the
            // change runs from 1 to 15.
            change.range.length += scan.marks[index + 1].range.length;
            // Skips the comment just taken, so that it does not become a change of its own as
            // well. A comment that follows no mark directly does become one.
            ++index;
        }
        scan.changes.push_back(change);
    }
    return scan;
}

namespace {

// Needs items whose ends ascend, as the binary search relies on it. The result points into `items`
// and lives only as long as that vector.
template <typename Item>
const Item *itemContaining(const std::vector<Item> &items, int64_t location,
                           Range (*rangeOf)(const Item &))
{
    // The first item that ends after the location; it holds the location if it starts at or
    // before it.
    const auto found = std::partition_point(items.begin(), items.end(), [&](const Item &item) {
        // An end equal to the location counts as passed, so where two marks touch, the shared
        // location belongs to the second.
        return rangeMax(rangeOf(item)) <= location;
    });
    if (found == items.end() || rangeOf(*found).location > location) return nullptr;
    return &*found;
}

} // namespace

const CriticMark *CriticScan::markContaining(int64_t location) const
{
    return itemContaining<CriticMark>(marks, location,
                                      [](const CriticMark &mark) { return mark.range; });
}

// Unlike markContaining, this answers with the marked change when the location lies in the comment
// attached to it.
const CriticChange *CriticScan::changeContaining(int64_t location) const
{
    return itemContaining<CriticChange>(changes, location,
                                        [](const CriticChange &change) { return change.range; });
}

std::shared_ptr<const CriticScan> criticScan(StringView text)
{
    struct Cache {
        String text;
        std::shared_ptr<const CriticScan> scan;
    };
    thread_local Cache cache;
    // The null test matters for an empty text on a thread's first call: it equals the still empty
    // cached text, but there is no scan yet to return.
    if (cache.scan && StringView(cache.text) == text) return cache.scan;
    auto scan = std::make_shared<const CriticScan>(scanCriticMarks(text));
    // The cache keeps its own copy of the characters, since the caller's buffer may change or go
    // away before the next comparison.
    cache.text.assign(text);
    cache.scan = scan;
    return scan;
}

} // namespace tolv::text
