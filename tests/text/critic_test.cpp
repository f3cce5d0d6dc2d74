// Critic marks found in raw text: lookups for a caret, safe edits, accepting and rejecting,
// wrapping a selection.
#include <gtest/gtest.h>

#include <string>

#include "text/critic_changes.h"
#include "text/critic_marks.h"
#include "text/critic_ranges.h"

using namespace tolv::text;
using tolv::platform::makeRange;
using tolv::platform::toUTF8;

namespace {

// Checks the critic-mark functions on short literal texts, with offsets in UTF-16 units. Lookups
// return a range or this not-found value. Accepting and rejecting come as whole strings and as
// edits, and both forms are held to the same results, while the wrapping functions change the
// string they are given and report success. criticScan is read beside them for its changes and
// unclosed openers.
const Range kNone = makeRange(NotFound, 0);

TEST(CriticLookups, AdditionAroundTheCaret)
{
    const StringView text = u"a {++b++} c";
    // The mark fills units 2 to 8: opener 2 to 4, the letter at 5, closer 6 to 8. This lookup
    // counts the delimiters as inside, so 2 is in while 9, just past the closing brace, is out.
    for (int64_t location = 0; location < 11; ++location) {
        EXPECT_EQ(isLocationInCriticAddition(text, location), location >= 2 && location <= 8)
            << location;
    }
    EXPECT_EQ(criticMarkupRangeForLocation(text, 4), makeRange(2, 7));
    EXPECT_EQ(criticMarkupChangeRangeForLocation(text, 4), makeRange(5, 1));
    EXPECT_EQ(criticMarkupRangeForLocation(text, 9), kNone);
    EXPECT_FALSE(isLocationInCriticDeletion(text, 4));
    // A caret at the outer edges does not count, one unit inside does.
    EXPECT_FALSE(rangeIntersectsCriticMarkup(text, makeRange(2, 0)));
    EXPECT_TRUE(rangeIntersectsCriticMarkup(text, makeRange(3, 0)));
    EXPECT_TRUE(rangeIntersectsCriticMarkup(text, makeRange(8, 0)));
    EXPECT_FALSE(rangeIntersectsCriticMarkup(text, makeRange(9, 0)));
    // A range with length has to share a unit with the mark: (0, 3) takes in the brace at 2, (0,
    // 2) stops before it. Not-found and negative ranges answer false.
    EXPECT_TRUE(rangeIntersectsCriticMarkup(text, makeRange(0, 3)));
    EXPECT_FALSE(rangeIntersectsCriticMarkup(text, makeRange(0, 2)));
    EXPECT_FALSE(rangeIntersectsCriticMarkup(text, makeRange(NotFound, 3)));
    EXPECT_FALSE(rangeIntersectsCriticMarkup(text, makeRange(4, -2)));
}

TEST(CriticLookups, EachKindEndsAtItsOwnCloser)
{
    // The comment inside the addition is part of its text, not where it ends.
    const StringView text = u"{++ see {>>note<<} here ++}";
    EXPECT_EQ(criticMarkupRangeForLocation(text, 5), makeRange(0, 27));
    EXPECT_EQ(criticMarkupChangeRangeForLocation(text, 5), makeRange(3, 21));
    // Unit 12 is in the word note, but a mark nested in an addition is not recognised as a comment
    // of its own. So accepting leaves its delimiters in the text, and rejecting removes it with
    // the rest.
    EXPECT_FALSE(isLocationInCriticComment(text, 12));
    EXPECT_EQ(stringAcceptingChanges(text), u" see {>>note<<} here ");
    EXPECT_EQ(stringRejectingChanges(text), u"");
}

TEST(CriticLookups, SubstitutionPartsAndEmptyMarks)
{
    const StringView text = u"x {~~old~>new~~} y {++++}";
    EXPECT_TRUE(isLocationInCriticSubstitution(text, 6));
    EXPECT_EQ(criticMarkupSubstitutionDeletionRangeForLocation(text, 6), makeRange(5, 3));
    // Unit 6 is in the old text, yet the new text is found from there too: old is at 5 to 7, the
    // arrow at 8 and 9, new at 10 to 12.
    EXPECT_EQ(criticMarkupSubstitutionAdditionRangeForLocation(text, 6), makeRange(10, 3));
    EXPECT_EQ(criticMarkupSubstitutionAdditionRangeForLocation(text, 21), kNone);
    EXPECT_TRUE(locationIsInsideEmptyCriticMarkup(text, 22));
    EXPECT_FALSE(locationIsInsideEmptyCriticMarkup(text, 6));
    EXPECT_EQ(criticMarkupCommentRangeForLocation(text, 6), kNone);
}

struct SafeEditCase {
    const char16_t *text;
    Range range;
    bool safe;
};

TEST(CriticLookups, SafeEdits)
{
    // The text of additions and comments and the new side of a substitution may be edited in part;
    // the text of deletions and highlights and the old side may not. Cutting through a delimiter
    // is unsafe: (1, 3) covers the space and the first two units of the opener.
    const SafeEditCase cases[] = {
        {u"plain text", makeRange(2, 3), true},
        {u"a {++add++} b", makeRange(5, 2), true},   // inside an addition's text
        {u"a {>>note<<} b", makeRange(5, 2), true},  // inside a comment's text
        {u"a {>>note<<} b", makeRange(2, 10), true}, // exactly the whole comment
        {u"a {--del--} b", makeRange(5, 2), false},
        {u"a {==key==} b", makeRange(5, 2), false},
        {u"a {~~old~>new~~} b", makeRange(10, 2), true}, // the new text
        {u"a {~~old~>new~~} b", makeRange(5, 2), false}, // the old text
        {u"a {++add++} b", makeRange(1, 3), false},      // across the opening
    };
    for (const auto &c : cases) {
        EXPECT_EQ(rangeIsSafeToEdit(c.text, c.range), c.safe)
            << toUTF8(c.text) << " " << c.range.location;
    }
}

struct ChangeCase {
    const char16_t *text;
    const char16_t *accepted;
    const char16_t *rejected;
};

TEST(CriticChanges, AcceptAndRejectAll)
{
    // A highlight loses its delimiters and a comment vanishes whether changes are accepted or
    // rejected. Delimiters that form no complete mark, such as a substitution without an arrow,
    // stay as text.
    const ChangeCase cases[] = {
        {u"x {~~old~>new~~} y", u"x new y", u"x old y"},
        {u"x {++new++}{>>why<<} y", u"x new y", u"x  y"}, // the comment goes with its change
        {u"x {==key==} y", u"x key y", u"x key y"},
        {u"x {>>note<<} y", u"x  y", u"x  y"},
        {u"x {--gone--} y", u"x  y", u"x gone y"},
        {u"a {++one\n\ntwo++} b", u"a one\n\ntwo b", u"a  b"}, // across lines
        {u"\U0001F600{++\u00E9\u0301++}\U0001F600", u"\U0001F600\u00E9\u0301\U0001F600",
         u"\U0001F600\U0001F600"},
        {u"a {++open and {--x--}", u"a {++open and ", u"a {++open and x"}, // unclosed stays
        {u"a ++} {~~no arrow~~} b", u"a ++} {~~no arrow~~} b", u"a ++} {~~no arrow~~} b"},
        {u"a\r\n{++b++}\r\n", u"a\r\nb\r\n", u"a\r\n\r\n"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(stringAcceptingChanges(c.text), c.accepted) << toUTF8(c.text);
        EXPECT_EQ(stringRejectingChanges(c.text), c.rejected) << toUTF8(c.text);
        // The edit forms make the same texts, one edit per change.
        const TextEdits accepting = editsAcceptingChanges(c.text);
        EXPECT_EQ(applyEdits(c.text, accepting), String(c.accepted)) << toUTF8(c.text);
        EXPECT_EQ(applyEdits(c.text, editsRejectingChanges(c.text)), String(c.rejected))
            << toUTF8(c.text);
        // Comparing the counts as well catches an edit list that reaches the right text by
        // splitting one change or merging two.
        EXPECT_EQ(accepting.size(), criticScan(c.text)->changes.size()) << toUTF8(c.text);
    }
}

TEST(CriticChanges, DefinedChangesAndTheUnclosedOnes)
{
    const StringView text = u"{++a++}{>>c<<} {--b--} {++ open";
    const auto changes = definedChanges(text);
    // ASSERT, since the indexing below needs both entries. The first change takes in the comment
    // attached to it, 7 units each, hence the length of 14.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].label, u"{++a++}{>>c<<}");
    EXPECT_EQ(changes[0].location, 0);
    EXPECT_EQ(changes[0].length, 14);
    EXPECT_EQ(changes[1].label, u"{--b--}");
    EXPECT_EQ(changes[1].location, 15);
    const auto scan = criticScan(text);
    ASSERT_EQ(scan->unclosed.size(), 1u);
    EXPECT_EQ(scan->unclosed[0].kind, CriticKind::Addition);
    EXPECT_EQ(scan->unclosed[0].location, 23);
}

TEST(CriticChanges, OneChangeAtALocation)
{
    const StringView text = u"{++a++} {--b--}";
    EXPECT_EQ(acceptChangeAtLocation(text, 9), u"{++a++} ");
    EXPECT_EQ(rejectChangeAtLocation(text, 0), u" {--b--}");
    // Unit 7 is the space between the marks, which occupy 0 to 6 and 8 to 14. A location in no
    // change gives nullopt, not an unchanged copy.
    EXPECT_EQ(acceptChangeAtLocation(text, 7), std::nullopt);
    EXPECT_EQ(acceptChangeAtLocation(text, -1), std::nullopt);
    EXPECT_EQ(editsRejectingChangeAtLocation(text, 9), (TextEdits{{makeRange(8, 7), u"b"}}));
    EXPECT_EQ(editsAcceptingChangeAtLocation(text, 2), (TextEdits{{makeRange(0, 7), u"a"}}));
    EXPECT_EQ(editsRejectingChangeAtLocation(text, 7), std::nullopt);
}

TEST(CriticChanges, ManyUnclosedOpenersStayLinearAndIntact)
{
    String text;
    // This makes 64,000 units with no closer. A scan that searched to the end again for each
    // opener would pass over about half a billion units; no time is asserted, so that would show
    // only as a slow run.
    for (int i = 0; i < 16000; ++i) text += u"{++ ";
    EXPECT_EQ(stringAcceptingChanges(text), text);
    EXPECT_EQ(criticScan(text)->unclosed.size(), 16000u);
}

TEST(CriticWrapping, WrapsAndSnapsToWholeCharacters)
{
    String text = u"an old word";
    ASSERT_TRUE(wrapRangeInSubstitution(text, makeRange(3, 3)));
    EXPECT_EQ(text, u"an {~~old~>~~} word");
    text = u"a\U0001F600b";
    ASSERT_TRUE(wrapRangeInAddition(text, makeRange(0, 2))); // ends inside the pair
    EXPECT_EQ(text, u"{++a\U0001F600++}b");
    text = u"a\U0001F600b";
    ASSERT_TRUE(wrapRangeInHighlight(text, makeRange(2, 1))); // starts inside the pair
    EXPECT_EQ(text, u"a{==\U0001F600==}b");
    text = u"abc";
    EXPECT_FALSE(wrapRangeInDeletion(text, makeRange(2, 5)));
    EXPECT_FALSE(wrapRangeInComment(text, makeRange(NotFound, 0)));
    // Start plus length would overflow here, so the bounds check has to do without that sum. A
    // refused wrap leaves the string as it was, which the last line confirms for all three calls.
    EXPECT_FALSE(wrapRangeInComment(text, makeRange(1, INT64_MAX)));
    EXPECT_EQ(text, u"abc");
}

} // namespace
