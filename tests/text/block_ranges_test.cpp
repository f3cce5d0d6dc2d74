// Blocks, paragraphs, lists, tables and quotes found in raw text by the line scanners.
#include <gtest/gtest.h>

#include <string>

#include "platform/user_defaults.h"
#include "text/block_ranges.h"
#include "text/list_ranges.h"
#include "text/location_tests.h"
#include "text/table_ranges.h"

using namespace tolv::text;
using tolv::platform::makeRange;
using tolv::platform::toUTF8;

namespace {

// Checks the line scanners by comparing the ranges they return with ranges counted by hand. A
// range is a location and a length in UTF-16 units, so it ends before location plus length, and a
// character outside the basic plane counts as two. Tables of cases run one lookup over many short
// texts, while other tests set the single lookups against the functions that list every match.
// Where nothing is found, some functions return the value below and others an empty optional,
// which tests assert on before they index a list. The one state changed outside a test is a user
// default, which that test removes again.
const Range kNone = makeRange(NotFound, 0);

struct BlockCase {
    const char *name;
    const char16_t *text;
    int64_t location;
    Range expected;
};

// The location often lies well inside the block, so the scanner has to look both ways. In the
// fenced case, 13 is the "m" of "more", after a blank line, and the result runs from 1 to 22: it
// takes in the two line feeds before the fence and the one after it. In the emoji case, 5 is the
// second half of a surrogate pair, and the block still starts at 4, on the whole character.
TEST(BlockRange, TableOfCases)
{
    const BlockCase cases[] = {
        {"middle paragraph", u"a\n\nb\n\nc", 3, makeRange(3, 1)},
        {"blank line of spaces", u"a\n  \nb\n\t\nc", 5, makeRange(5, 1)},
        {"CRLF line ends", u"a\r\n\r\nb\r\n\r\nc", 5, makeRange(5, 1)},
        {"first block", u"ab\n\ncd", 1, makeRange(0, 2)},
        {"past the end", u"ab", 3, kNone},
        {"HTML comment from an earlier block", u"x\n\n<!-- a\n\nb -->\n\ny", 12, makeRange(3, 13)},
        {"Critic mark across a blank line, after", u"p\n\n{++one\n\ntwo++}\n\nq", 13,
         makeRange(3, 14)},
        {"Critic mark across a blank line, before", u"p\n\n{++one\n\ntwo++}\n\nq", 5,
         makeRange(3, 14)},
        {"quote blocks merge backwards", u"> a\n\n> b", 7, makeRange(0, 8)},
        {"quote after a paragraph", u"p\n\n> a\n\n> b", 10, makeRange(3, 8)},
        {"a list is one block", u"- a\n\n- b\n\nText", 6, makeRange(0, 8)},
        {"fenced block with blank lines", u"x\n\n```\ncode\n\nmore\n```\n\ny", 13,
         makeRange(1, 21)},
        {"emoji in the block", u"\U0001F600\n\n\U0001F600b", 5, makeRange(4, 3)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(blockRangeForLocation(c.text, c.location), c.expected) << c.name;
    }
}

// The blocks leave out the blank lines between them, but a single line feed that ends the text
// stays with the last block: "d\n" is (9, 2). A fenced block also keeps the line feed after its
// closing fence, hence 19 units where the fence itself ends at 18. Blank text gives an empty list.
TEST(BlockRange, EveryBlockOfAText)
{
    const struct {
        const char *name;
        const char16_t *text;
        std::vector<Range> blocks;
    } cases[] = {
        {"paragraphs", u"a\n\nbc\n  \nd\n", {makeRange(0, 1), makeRange(3, 2), makeRange(9, 2)}},
        {"a Critic mark across a blank line is one block",
         u"p\n\n{++one\n\ntwo++}\n\nq",
         {makeRange(0, 1), makeRange(3, 14), makeRange(19, 1)}},
        {"quote blocks merge",
         u"x\n\n> a\n\n> b\n\n> c\n\ny",
         {makeRange(0, 1), makeRange(3, 13), makeRange(18, 1)}},
        {"a fenced block with blank lines",
         u"```\ncode\n\nmore\n```\n\ny",
         {makeRange(0, 19), makeRange(20, 1)}},
        {"a list's indented paragraph",
         u"- a\n\n    more\n\n- b\n\nText",
         {makeRange(0, 18), makeRange(20, 4)}},
        {"a list with blank lines", u"- a\n\n- b\n\nText", {makeRange(0, 8), makeRange(10, 4)}},
        {"blank text", u"\n  \n", {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(blockRangesForText(c.text), c.blocks) << c.name;
        // Each is the block the single lookup gives at its last character (quote blocks merge
        // backwards).
        for (const Range &block : c.blocks)
            EXPECT_EQ(blockRangeForLocation(c.text, rangeMax(block) - 1), block) << c.name;
    }
}

// The text is 20,000 quotes of five units and a last one of five, 100,005 units in all. The lookup
// starts at the last unit and has to merge back to 0, so a scanner that called itself once per
// quote would go 20,000 calls deep.
TEST(BlockRange, ManyQuoteBlocksMergeWithoutRecursion)
{
    String text;
    for (int i = 0; i < 20000; ++i) text += u"> q\n\n";
    text += u"> end";
    EXPECT_EQ(blockRangeForLocation(text, textLength(text) - 1), makeRange(0, textLength(text)));
    EXPECT_EQ(blockRangesForText(text), std::vector<Range>{makeRange(0, textLength(text))});
}

TEST(BlockRange, RangesAndParagraphStarts)
{
    const StringView text = u"a\n\nb\n\nc";
    // Units 0 to 4 hold "a", the blank line and "b", so the result spans both blocks. The next
    // range ends at 9 in a text of 7 units and finds nothing.
    EXPECT_EQ(blockRangeForRange(text, makeRange(0, 4)), makeRange(0, 4));
    EXPECT_EQ(blockRangeForRange(text, makeRange(0, 9)), kNone);
    // The result is the first character after the indentation and the markers, not the whole
    // paragraph: in "  -- été" that is the "é" at 5. With only markers and spaces there is none,
    // and a surrogate pair comes back whole, with length 2.
    EXPECT_EQ(trimmedRangeOfParagraphAtRange(u"  -- \u00E9t\u00E9", makeRange(1, 0)),
              makeRange(5, 1));
    EXPECT_EQ(trimmedRangeOfParagraphAtRange(u"  ** ", makeRange(1, 0)), kNone);
    EXPECT_EQ(trimmedRangeOfParagraphAtRange(u"- \U00010400x", makeRange(0, 0)), makeRange(2, 2));
}

struct ListCase {
    const char *name;
    const char16_t *text;
    int64_t location;
    Range expected;
};

// A list needs a blank line, a header line or the start of the text before it: "- a" right under
// "Para" is none, yet the one under "# H" is. The range ends with the last item's text, without
// the line feeds after it, as in "- a\n\n\n\n", which gives (0, 3).
TEST(ListRange, TableOfCases)
{
    const ListCase cases[] = {
        {"simple list", u"Para\n\n- a\n- b\n\nText", 8, makeRange(6, 7)},
        {"list at the start", u"- a\n- b", 5, makeRange(0, 7)},
        {"items apart but indented", u"- a\n\n    more\n- b\n\nEnd", 6, makeRange(0, 17)},
        {"a list after a header line", u"x\n\n# H\n- a\n- b", 11, makeRange(7, 7)},
        {"numbered list", u"1. one\n2. two", 9, makeRange(0, 13)},
        {"trailing line feeds excluded", u"- a\n\n\n\n", 1, makeRange(0, 3)},
        {"CRLF list", u"x\r\n\r\n- a\r\n- b\r\n\r\nEnd", 7, makeRange(5, 8)},
        {"no blank line before: no list", u"Para\n- a", 7, kNone},
        {"paragraph text", u"- a\n\nPara", 6, kNone},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(listRangeForLocation(c.text, c.location), c.expected) << c.name;
    }
}

// Location 9000 is deep in the 16,000 line feeds and still belongs to the item before them,
// whereas a location in a following paragraph belongs to no list.
TEST(ListRange, AnItemBeforeManyLineFeeds)
{
    const String text = u"- a" + String(16000, u'\n') + u"b";
    EXPECT_EQ(listRangeForLocation(text, 1), makeRange(0, 3));
    EXPECT_EQ(listRangeForLocation(text, 9000), makeRange(0, 3)); // the blank lines after it
}

TEST(ListRange, RangesItemsMarkersAndDepth)
{
    const StringView two = u"- a\n- b\n\nText\n\n- c\n- d";
    EXPECT_EQ(listRangeForRange(two, makeRange(1, 0)), makeRange(0, 7));
    // Units 1 to 18 start in the first list and end just after "c" in the second, with "Text"
    // between them.
    EXPECT_EQ(listRangeForRange(two, makeRange(1, 17)), kNone); // across two lists
    EXPECT_EQ(listRangeForRange(two, makeRange(40, 0)), kNone);

    const StringView text = u"- a\n  wrapped\n    - b\n- c";
    // An empty selection at the start is enough to get all three items of the list. Item ranges
    // begin after the marker: the first runs from 2 to 13, over "a" and the wrapped line, and the
    // nested "b" is (20, 1), past its indentation and marker.
    const auto items = listItemRangesForRange(text, makeRange(0, 0));
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 3u);
    EXPECT_EQ((*items)[0], makeRange(2, 11)); // the wrapped line belongs to the item
    EXPECT_EQ((*items)[1], makeRange(20, 1));
    const auto markers = listItemMarkersForRange(text, makeRange(0, textLength(text)));
    ASSERT_TRUE(markers);
    EXPECT_EQ(markers->size(), 3u);
    // Location 21 is the line feed that ends "    - b", so the end of a line still has the depth
    // of its item. Four spaces of indentation make depth 1.
    EXPECT_EQ(listDepthForLocation(text, 21), 1);
    EXPECT_EQ(listDepthForLocation(text, 0), -1); // no marker before the very start
    EXPECT_EQ(listDepthForLocation(u"plain", 2), 0);
    EXPECT_FALSE(listItemRangesForRange(u"plain", makeRange(0, 1)));
}

// Units 4 to 7 read "- b", which would pass for an item if the selection were scanned by itself.
// The marker returned is the one at the start of the line, at 0, outside the selection.
TEST(ListRange, ASelectionFromMidLineTakesNoMarkerFromThere)
{
    const StringView text = u"- a - b";
    const auto markers = listItemMarkersForRange(text, makeRange(4, 3));
    ASSERT_TRUE(markers);
    ASSERT_EQ(markers->size(), 1u);
    EXPECT_EQ((*markers)[0], makeRange(0, 1));
}

// A tab counts as four columns or eight, so a tab and two spaces are 6 or 10 wide. With the narrow
// tab, a tab and four spaces make 8 columns and depth 2.
TEST(ListRange, LeadingSpaceAndDepthFollowTheTabSetting)
{
    auto &defaults = tolv::platform::UserDefaults::standardUserDefaults();
    defaults.setBool("tabIsEightSpaces", false);
    EXPECT_EQ(leadingSpaceEffectiveWidth(u"\t  x"), 6);
    EXPECT_EQ(listDepth(u"\t    - x"), 2);
    defaults.setBool("tabIsEightSpaces", true);
    EXPECT_EQ(leadingSpaceEffectiveWidth(u"\t  x"), 10);
    // The defaults are shared by the whole process, so a value left here would change the widths
    // that later tests see. The checks above are EXPECTs, so a failed one doesn't keep this line
    // from running.
    defaults.removeObjectForKey("tabIsEightSpaces");
    EXPECT_EQ(leadingSpace(u"x"), std::nullopt);
    EXPECT_EQ(leadingSpace(u" \n"), u" \n");
}

TEST(OldListRange, IncludesTheBlankLinesBefore)
{
    // listRangeForLocation gives (6, 7) for the same text and location. Both end at 13, but this
    // range starts at 4, on the line feed that ends "Para".
    EXPECT_EQ(oldlistRangeForLocation(u"Para\n\n- a\n- b\n\nText", 8), makeRange(4, 9));
    // The old rule counts the line feed before the blank line as the list's, so the line
    // above touches it; a line two lines further does not.
    EXPECT_EQ(oldlistRangeForLocation(u"Para\n\n- a\n\nText", 0), makeRange(4, 5));
    EXPECT_EQ(oldlistRangeForLocation(u"Para\n\n- a\n\n\nText", 12), kNone);
}

// The caption line starts at 6 and the header row at 22; the last row ends at 51, and two line
// feeds follow it.
const char16_t *const kTable = u"Text\n\n[Results][tab1]\n| a | b |\n|---|:-:|\n| 1 | 2 |\n\nAfter";

// The single lookup takes the caption into the range, above or below the table, and leaves out the
// line feed at the end: (6, 45) ends at 51. When the caption has a second pair of brackets, its
// label is returned, "tab1" and not "Results".
TEST(TableRange, CaptionAboveAndBelow)
{
    EXPECT_EQ(tableRangeForRange(kTable, makeRange(30, 0)), makeRange(6, 45));
    EXPECT_EQ(captionForTableAtRange(kTable, makeRange(30, 0)), u"tab1");
    const StringView below = u"| a | b |\n|---|---|\n| 1 | 2 |\n[Results]\n\nAfter";
    EXPECT_EQ(tableRangeForRange(below, makeRange(3, 0)), makeRange(0, 39));
    EXPECT_EQ(captionForTableAtRange(below, makeRange(3, 0)), u"Results");
    const auto tables = tableRangesInRange(kTable, makeRange(0, textLength(kTable)));
    ASSERT_TRUE(tables);
    ASSERT_EQ(tables->size(), 1u);
    // This list starts at the header row, without the caption, and runs over both line feeds after
    // the last row, from 22 to 53. It can't be compared directly with the single lookup's range.
    EXPECT_EQ((*tables)[0], makeRange(22, 31));
    // Every table at once: the ranges and captions the single lookups give.
    const StringView two = u"| a | b |\n|---|---|\n| 1 | 2 |\n[Results]\n\n| c |\n|---|\n| 3 |\n";
    const auto captioned = captionedTablesInRange(two, makeRange(0, textLength(two)));
    ASSERT_EQ(captioned.size(), 2u);
    EXPECT_EQ(captioned[0].range, makeRange(0, 39));
    EXPECT_EQ(captioned[0].caption, u"Results");
    EXPECT_EQ(captioned[1].range, makeRange(41, 17));
    EXPECT_EQ(captioned[1].caption, std::nullopt);
    // A range that ends inside the last row: the table stays inside the range.
    const StringView cut = u"| a |\n|---|\n| 1 |\n| 2 |";
    const auto inside = tableRangesInRange(cut, makeRange(0, 20));
    ASSERT_TRUE(inside);
    ASSERT_EQ(inside->size(), 1u);
    // The selection ends at 20, two units into "| 2 |". That row is dropped whole, and the table
    // ends at 18, after the line feed of the row before.
    EXPECT_EQ((*inside)[0], makeRange(0, 18));
}

// The text is a String and not a pointer to a literal, because one case is built at run time.
struct NoTableCase {
    const char *name;
    String text;
};

TEST(TableRange, WhatIsNoTable)
{
    const NoTableCase cases[] = {
        {"shell pipeline", u"cat a | sort\nls | wc -l\n"},
        {"pipeline in a fence", u"```\n| a |\n|---|\n| b |\n```\n"},
        {"indented as code", u"    | a |\n    |---|\n    | b |\n"},
        {"separator without a body", u"| a |\n|---|\n"},
        {"one long line of pipes", String(16000, u'|') + u"\n"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(tableRangeForRange(c.text, makeRange(1, 0)), kNone) << c.name;
        // The list is present but empty here; the result is dereferenced without a check, so an
        // empty optional would not do.
        EXPECT_EQ(tableRangesInRange(c.text, makeRange(0, textLength(c.text)))->size(), 0u)
            << c.name;
    }
}

TEST(TableRange, TwoTablesInOneSelectionAreNoOneTable)
{
    const StringView text = u"|a|\n|-|\n|b|\n\nx\n\n|c|\n|-|\n|d|\n";
    EXPECT_EQ(tableRangeForRange(text, makeRange(0, 1)), makeRange(0, 11));
    EXPECT_EQ(tableRangeForRange(text, makeRange(0, textLength(text))), kNone);
    // The end of this range, 5 plus INT64_MAX, doesn't fit in 64 bits, so a bounds check that
    // simply added the two would overflow.
    EXPECT_EQ(tableRangeForRange(text, makeRange(5, INT64_MAX)), kNone);
}

// The numbered item and the star item are skipped, but "- dash" counts as a paragraph, at (49, 6),
// and the total of four has room for "+ plus" as well. The last paragraph spans two lines, since a
// single line feed doesn't end it.
TEST(BlockLists, ParagraphsSkipCodeItemsQuotesAndHeaders)
{
    const StringView text = u"one\n\n    code\n\n1. item\n\n* star\n\n> quote\n\n# head\n\n- "
                            u"dash\n\n+ plus\n\nlast\nline";
    const auto paragraphs = paragraphRangesInRange(text, makeRange(0, textLength(text)));
    ASSERT_EQ(paragraphs.size(), 4u);
    EXPECT_EQ(paragraphs[0], makeRange(0, 3));
    EXPECT_EQ(paragraphs[1], makeRange(49, 6));
    EXPECT_EQ(paragraphs[3], makeRange(65, 9));
    const String lineFeeds = u"a" + String(16000, u'\n') + u"b";
    EXPECT_EQ(paragraphRangesInRange(lineFeeds, makeRange(0, textLength(lineFeeds))).size(), 2u);
}

// The paragraph keeps the two line feeds after it, so "a" is (0, 3), but the table stops at the
// end of its last row, at 14. Units 14 and 15 thus belong to no block, and the ranges can't be
// joined to rebuild the text.
TEST(BlockLists, BlocksWithTheirSeparatorsAndTables)
{
    const StringView text = u"a\n\n|x|\n|-|\n|y|\n\nb";
    const auto blocks = blockRangesInRange(text, makeRange(0, textLength(text)));
    ASSERT_TRUE(blocks);
    ASSERT_EQ(blocks->size(), 3u);
    EXPECT_EQ((*blocks)[0], makeRange(0, 3));
    EXPECT_EQ((*blocks)[1], makeRange(3, 11));
    EXPECT_EQ((*blocks)[2], makeRange(16, 1));
    EXPECT_FALSE(blockRangesInRange(text, makeRange(NotFound, 0)));
}

// A change of depth starts a new range even without a blank line. A line without ">" right after a
// quote belongs to it, so the first quote of the second text ends at 8. Quotes apart by a blank
// line stay two here, while blockRangeForLocation merges them. A range past the end gives an empty
// optional.
TEST(BlockLists, QuotesByDepth)
{
    const auto nested = blockquoteRangesInRange(u"> a\n>> b", makeRange(0, 8));
    ASSERT_TRUE(nested);
    ASSERT_EQ(nested->size(), 2u);
    EXPECT_EQ((*nested)[0], makeRange(0, 3));
    EXPECT_EQ((*nested)[1], makeRange(4, 4));
    const StringView text = u"> a\nlazy\n\n> b";
    const auto quotes = blockquoteRangesInRange(text, makeRange(0, textLength(text)));
    ASSERT_TRUE(quotes);
    ASSERT_EQ(quotes->size(), 2u);
    EXPECT_EQ((*quotes)[0], makeRange(0, 8));
    EXPECT_EQ((*quotes)[1], makeRange(10, 3)); // after a blank line too
    EXPECT_FALSE(blockquoteRangesInRange(text, makeRange(0, 99)));
}

// The four flags are the expected answers of the four location tests, each asked about the same
// text and location.
struct LocationCase {
    const char16_t *text;
    int64_t location;
    bool header, quote, item, verbatim;
};

// In the verbatim case, 9 is the last of the four indenting spaces, so the indentation counts as
// code. The same indentation under an item is neither code nor list item. Location 9 in "plain" is
// past the end, and all four answer false. The cases have no names, so a failure prints the text.
TEST(LocationTests, TableOfCases)
{
    const LocationCase cases[] = {
        {u"# Title\n", 3, true, false, false, false},
        {u"> quoted\n", 3, false, true, false, false},
        {u"- item\n", 3, false, false, true, false},
        {u"text\n\n    code\n", 9, false, false, false, true},
        {u"- item\n\n    more\n", 12, false, false, false, false}, // a paragraph of the item
        {u"plain", 9, false, false, false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(isLocationInHeader(c.text, c.location), c.header) << toUTF8(c.text);
        EXPECT_EQ(isLocationInBlockquote(c.text, c.location), c.quote) << toUTF8(c.text);
        EXPECT_EQ(isLocationInListItem(c.text, c.location), c.item) << toUTF8(c.text);
        EXPECT_EQ(isLocationInVerbatim(c.text, c.location), c.verbatim) << toUTF8(c.text);
    }
}

} // namespace
