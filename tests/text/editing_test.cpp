// Editing transformations: each one's result through its edits, the mended faults, and a
// property test of the edits over every test document.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/user_defaults.h"
#include "tests/differential/test_documents.h"
#include "text/editing.h"
#include "text/editing_transformations.h"

using namespace tolv::text;
using tolv::platform::fromUTF8;
using tolv::platform::makeRange;
using tolv::platform::toUTF8;

namespace {

// Runs text-editing operations and compares the text that their edits produce. An operation
// returns a list of edits against the UTF-16 form of the source; edited converts the UTF-8
// literal, applies the list and converts back, or gives a marker string when the list does not
// apply. The table tests pass Case rows to Editing::run, with whole and at turning functions that
// take a range into ones that take just the text. The last tests look at the edits themselves: odd
// ranges, read-only text, undo and repeated runs.
std::string edited(const std::string &text, const std::function<TextEdits(StringView)> &operation)
{
    const String source = fromUTF8(text);
    const auto result = applyEdits(source, operation(source));
    return result ? toUTF8(*result) : "<edits do not apply>";
}

struct Case {
    const char *name;
    std::function<TextEdits(StringView)> operation;
    const char *text;
    const char *expected;
};

class Editing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The setting lives in shared defaults, so it is fixed before each test. With it off a tab
        // becomes four spaces, as the expected texts below assume.
        tolv::platform::UserDefaults::standardUserDefaults().setBool("tabIsEightSpaces", false);
    }
    void TearDown() override
    {
        tolv::platform::UserDefaults::standardUserDefaults().removeObjectForKey("tabIsEightSpaces");
    }
    static void run(const Case *cases, size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(edited(cases[i].text, cases[i].operation), cases[i].expected)
                << cases[i].name;
        }
    }
};

auto whole(TextEdits (*ranged)(StringView, Range))
{
    return [ranged](StringView text) { return ranged(text, tolv::platform::wholeRange(text)); };
}
auto at(TextEdits (*ranged)(StringView, Range), int64_t location, int64_t length)
{
    // Captured by value, because the lambda outlives the call that made it. location and length
    // count UTF-16 units of the converted text, not bytes of the literal.
    return [=](StringView text) { return ranged(text, makeRange(location, length)); };
}

TEST_F(Editing, MarkersGoAtLineStarts)
{
    // A marker goes after the line's indentation, and numbering writes 1. on each line; counting
    // up is left to cleanListAtRange. Quoting, unlike bullets, marks blank lines too and adds no
    // space. In the string-as-bullets case range (1, 1) covers the dash, so the list replaces it
    // and stays inside the brackets.
    const Case cases[] = {
        {"bullets skip blank and marked lines", whole(addListBulletsToRange),
         "one\n\n  two\n* three", "* one\n\n  * two\n* three"},
        {"numbers", whole(addListEnumeratorsToRange), "a\nb", "1. a\n1. b"},
        // A range that starts in the middle of a line still marks the line's start.
        {"bullet from mid-line", at(addListBulletToLine, 6, 2), "first word here",
         "* first word here"},
        {"enumerator from mid-line", at(addListEnumeratorToLine, 3, 0), "  abc def",
         "  1. abc def"},
        {"quote from mid-line", at(addBlockquoteToLine, 4, 1), "some text", ">some text"},
        {"quote every line", whole(addBlockquoteToRange), "a\n\nb", ">a\n>\n>b"},
        {"string as bullets",
         [](StringView t) {
             return insertStringAsBulletedListAtRange(t, u"x\ny", makeRange(1, 1));
         },
         "[-]", "[* x\n* y]"},
        {"string as numbers",
         [](StringView t) { return insertStringAsEnumeratedListAtRange(t, u"x", makeRange(0, 0)); },
         "", "1. x"},
    };
    run(cases, std::size(cases));
}

TEST_F(Editing, ListsToggleAndRenumber)
{
    // The first item of a level sets the marker for its siblings, so the dash of d becomes c's
    // asterisk. A nested list does not end the outer count: 7. e becomes 3. after a and b.
    // Counting starts at 1 whatever the first number was, and a blank line between items does not
    // restart it.
    const Case cases[] = {
        {"numbers to bullets", whole(toggleListItemsInRange), "1. a\n2. b", "* a\n* b"},
        {"bullets to numbers", whole(toggleListItemsInRange), "- a\n- b", "1. a\n2. b"},
        {"clean-up example", whole(cleanListAtRange), "1. a\n1. b\n    * c\n    - d\n7. e",
         "1. a\n2. b\n    * c\n    * d\n3. e"},
        {"deeper levels restart", whole(cleanListAtRange), "3. a\n    5. b\n    9. c\n4. d",
         "1. a\n    1. b\n    2. c\n2. d"},
        // Numbers past any integer type renumber exactly.
        {"huge numbers", whole(cleanListAtRange), "2147483647. a\n1. b\n\n99999999999999999999. c",
         "1. a\n2. b\n\n3. c"},
        {"carry over nines", whole(cleanListAtRange),
         "1. a\n2. a\n3. a\n4. a\n5. a\n6. a\n7. a\n8. a\n9. a\n1. a\n1. a",
         "1. a\n2. a\n3. a\n4. a\n5. a\n6. a\n7. a\n8. a\n9. a\n10. a\n11. a"},
        {"every list of the text", cleanLists, "1. a\n1. b\n\nText\n\n- x\n+ y",
         "1. a\n2. b\n\nText\n\n- x\n- y"},
    };
    run(cases, std::size(cases));
}

TEST_F(Editing, IndentationOnlyLeadingAndOutsideCode)
{
    // A tab in the middle of a line is replaced too, by a fixed four spaces and not up to a tab
    // stop: one letter before it still gives four. The other direction touches just the
    // indentation of lines that are not code, so eight spaces before a nested bullet become two
    // tabs.
    const Case cases[] = {
        {"tabs to spaces", convertTabsToSpaces, "a\tb\n\tc", "a    b\n    c"},
        {"leading indentation", convertSpacesToTabs, "* a\n    * b\n        * c",
         "* a\n\t* b\n\t\t* c"},
        {"prose keeps its spaces", convertSpacesToTabs, "word    word", "word    word"},
        {"indented code keeps its spaces", convertSpacesToTabs, "text\n\n        code\n    more\n",
         "text\n\n        code\n    more\n"},
        {"fenced code keeps its spaces", convertSpacesToTabs, "```\n    x\n```\n",
         "```\n    x\n```\n"},
    };
    run(cases, std::size(cases));
}

TEST_F(Editing, TablesAlignByWhatAnEditorShows)
{
    // A column is as wide as its widest cell, and at least three for the rule row, so bb is padded
    // to three. Centring c under the six columns of centre leaves five spare, two on the left and
    // three on the right. Finished rows end in two spaces. makeTableRows keeps each tab inside its
    // cell; makeTable drops the tabs and adds the rule row.
    const Case cases[] = {
        {"plain", cleanTables, "| a | bb |\n|---|:-:|\n| ccc | d |\n",
         "| a   | bb  |  \n| --- | :-: |  \n| ccc |  d  |  \n"},
        // A right-aligned column's cells stand at its right edge, a centred one's in the middle.
        {"aligned columns", cleanTables, "| n | centre | x |\n|--:|:-:|---|\n| 100 | c | y |\n",
         "|   n | centre | x   |  \n| --: | :----: | --- |  \n| 100 |   c    | y   |  \n"},
        // Escaped pipes and pipes in code spans stay inside their cells.
        {"escaped pipes and code spans", cleanTables, "| a\\|b | `x|y` |\n|---|---|\n| c | d |\n",
         "| a\\|b | `x|y` |  \n| ---- | ----- |  \n| c    | d     |  \n"},
        // An emoji and a wide character take two columns, a combining mark none.
        {"wide, emoji and combining", cleanTables,
         "| \xE6\xBC\xA2 | e\xCC\x81 |\n|---|---|\n| \xF0\x9F\x98\x80x | ab |\n",
         "| \xE6\xBC\xA2  | e\xCC\x81   |  \n| --- | --- |  \n| \xF0\x9F\x98\x80x | ab  |  \n"},
        {"spanning cells stay spanning", cleanTables, "| a | b |\n|---|---|\n| wide ||\n",
         "| a   | b   |  \n| --- | --- |  \n| wide ||  \n"},
        {"rows", makeTableRows, "a\tb\nc\td\n", "| a\t| b\t|  \n| c\t| d\t|  \n"},
        {"table", makeTable, "a\tb\nc\td", "| a   | b   |  \n| --- | --- |  \n| c   | d   |  "},
        {"rows of a last line without a line feed", makeTableRows, "a\tb", "| a\t| b\t|  "},
    };
    run(cases, std::size(cases));
}

TEST_F(Editing, UnwrapJoinsParagraphsAndQuotedParagraphsOnly)
{
    // Joining puts one space in place of the line feed and squeezes longer runs of spaces, with
    // two exceptions: two spaces after a full stop stay, and two before a line feed are a hard
    // break, so the next line is not pulled up. Joined lines of a quote lose their markers, but
    // unwrapBlockquoteWithRange leaves a range alone when its first line has none.
    const Case cases[] = {
        {"paragraph", unwrapParagraphs, "one\ntwo   three\nfour\n", "one two three four\n"},
        {"hard break and sentence spaces", unwrapParagraphs, "End.  Next\nline  \nbreak\n",
         "End.  Next line  \nbreak\n"},
        // Words that a placeholder scheme would have used are just words.
        {"no placeholder words", unwrapParagraphs, "TOLV-MARKER a\nTOLV-SENTENCE-MARKER\n",
         "TOLV-MARKER a TOLV-SENTENCE-MARKER\n"},
        {"lists stay", unwrapParagraphs, "- a\n- b\n\n+ c\n+ d\n", "- a\n- b\n\n+ c\n+ d\n"},
        {"fenced code stays", unwrapParagraphs, "```\na\nb\n```\n", "```\na\nb\n```\n"},
        {"tables stay", unwrapParagraphs, "| a |\n|---|\n| b |\n", "| a |\n|---|\n| b |\n"},
        {"setext heading stays", unwrapParagraphs, "Title\n=====\n\np\nq\n",
         "Title\n=====\n\np q\n"},
        // A paragraph that starts indented is a list item's later paragraph or code: joining
        // would take it out of its list.
        {"list item's later paragraph stays", unwrapParagraphs,
         "* a\n* b\n\n    more of b\n    still b\n", "* a\n* b\n\n    more of b\n    still b\n"},
        {"tab-indented later paragraph stays", unwrapParagraphs, "1. a\n\n\tmore\n\tstill\n",
         "1. a\n\n\tmore\n\tstill\n"},
        {"quoted paragraphs", unwrapParagraphs, "> one\n> two\nlazy\n\n>> a\n>> b\n",
         "> one two lazy\n\n>> a b\n"},
        {"quote", whole(unwrapBlockquoteWithRange), "> a\n> b\n>c", "> a b c"},
        {"quote needs a marker", whole(unwrapBlockquoteWithRange), "a\n> b", "a\n> b"},
        {"quote keeps its paragraph breaks", whole(unwrapBlockquoteWithRange),
         "> a\n> b\n>\n> c\n> d\n", "> a b\n>\n> c d\n"},
        {"quote keeps its hard breaks marked", whole(unwrapBlockquoteWithRange),
         "> a  \n> b\n> c\n", "> a  \n> b c\n"},
        {"code and lists in a quote stay", whole(unwrapBlockquoteWithRange),
         "> ```\n> x\n> y\n> ```\n>\n>     code\n>     more\n>\n> - i\n> - j\n",
         "> ```\n> x\n> y\n> ```\n>\n>     code\n>     more\n>\n> - i\n> - j\n"},
    };
    run(cases, std::size(cases));
}

TEST_F(Editing, ShiftingTheFirstLine)
{
    // One step left takes one mark from each end of a heading, though not its last one; from code
    // it takes four spaces, so six leave two. Moving a heading right at the end of the text also
    // adds a line feed, which the text and quote cases do not.
    const Case cases[] = {
        {"heading left", shiftFirstLineLeft, "## Title ##\nx", "# Title #\nx"},
        {"top heading stays", shiftFirstLineLeft, "# Title", "# Title"},
        {"quote left", shiftFirstLineLeft, ">> quote", "> quote"},
        {"code left", shiftFirstLineLeft, "      code", "  code"},
        {"heading right", shiftFirstLineRight, "# A", "## A\n"},
        {"text right", shiftFirstLineRight, "text", "\ttext"},
        {"quote right", shiftFirstLineRight, "> q", ">> q"},
    };
    run(cases, std::size(cases));
}

TEST_F(Editing, EntitiesAndStrips)
{
    // The strips differ in what counts as a marker: a dash needs a space after it, so -c stays,
    // while #B loses its mark without one. Closing marks of a heading go as well, and nested quote
    // marks go together.
    const Case cases[] = {
        {"entities", cleanHTML, "&#8220;a&#8221; &#8212; b&#8230;", "\"a\" --- b..."},
        {"list markers", stripListMarkers, "* a\n  12. b\n-c", "a\nb\n-c"},
        {"headers", stripHeaderMarkers, "## A ##\n#B", "A\nB"},
        {"quotes", stripBlockquoteMarkers, ">> a\n> b", "a\nb"},
        {"indents", stripIndents, "  a\n\tb", "a\nb"},
        {"all four", stripMarkers, "  * > a\n# b #", "a\nb"},
    };
    run(cases, std::size(cases));
}

// Any range: not-found, negative, past the end, or splitting a surrogate pair.
TEST_F(Editing, EveryRangeIsCheckedAndSnapped)
{
    const String text = u"a\U0001F600b\n* c";
    // The pair sits at units 1 and 2 of a text 8 units long. The last range overflows when its
    // start and length are added, so a transformation must check bounds without that sum.
    const Range ranges[] = {makeRange(NotFound, 0),     makeRange(-5, 3), makeRange(2, -1),
                            makeRange(100, 4),          makeRange(2, 1),  makeRange(0, INT64_MAX),
                            makeRange(INT64_MAX - 1, 5)};
    for (const EditingTransformation &transformation : editingTransformations()) {
        if (!transformation.ranged) continue;
        for (const Range range : ranges) {
            const TextEdits edits = transformation.ranged(text, range);
            EXPECT_TRUE(applyEdits(text, edits)) << transformation.name << " " << range.location;
            for (const TextEdit &edit : edits) {
                EXPECT_FALSE(edit.range.location == 2 || rangeMax(edit.range) == 2)
                    << transformation.name << ": an edit splits the surrogate pair";
            }
        }
    }
    // A caret between the halves widens to cover the pair instead of moving to one side of it.
    EXPECT_EQ(snapRange(text, makeRange(2, 0)), makeRange(1, 2));
}

TEST_F(Editing, ReadOnlyTextIsNotEdited)
{
    String text = u"1. a\n1. b";
    const TextEdits edits = cleanLists(text);
    // With an empty list the refusal below would prove nothing.
    ASSERT_FALSE(edits.empty());
    EXPECT_FALSE(applyEditsToText(text, edits, true));
    EXPECT_EQ(toUTF8(text), "1. a\n1. b");
    EXPECT_TRUE(applyEditsToText(text, edits, false));
    EXPECT_EQ(toUTF8(text), "1. a\n2. b");
}

// Over every test document: the edits of each whole-text transformation are in order, apart,
// on whole code points and apply one by one from the end as an editor applies them; undoing
// them restores the text; and tidying twice
// changes nothing more than tidying once.
TEST_F(Editing, EditsOfEveryTransformationApplyAndUndo)
{
    const auto documents = tolv::testing::test_documents(TOLV_SOURCE_DIR, 0);
    // Without this check an empty collection would let the loops below pass without testing
    // anything.
    ASSERT_GT(documents.size(), 20u);
    for (const auto &document : documents) {
        const String text = fromUTF8(document.text);
        for (const EditingTransformation &transformation : editingTransformations()) {
            const std::string where = document.name + ": " + transformation.name;
            const TextEdits edits = transformation.whole(text);
            const auto result = applyEdits(text, edits);
            ASSERT_TRUE(result) << where;
            String stepwise = text;
            // Going from the last edit to the first keeps the recorded offsets valid, since a
            // replacement moves just the text after it.
            for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
                stepwise.replace(static_cast<size_t>(edit->range.location),
                                 static_cast<size_t>(edit->range.length), edit->replacement);
            }
            EXPECT_EQ(stepwise, *result) << where;
            // The undo edits: each replacement's new range back to the old text.
            TextEdits undo;
            // shift is how far the earlier edits have moved the text. If (0, 1) becomes two units
            // and (5, 2) becomes one, the first undo range is (0, 2) and shift is 1; the second is
            // (6, 1) and shift returns to 0. This relies on edits in ascending order that do not
            // overlap.
            int64_t shift = 0;
            for (const TextEdit &edit : edits) {
                const Range now = makeRange(edit.range.location + shift,
                                            static_cast<int64_t>(edit.replacement.size()));
                undo.push_back({now, String(text.substr(static_cast<size_t>(edit.range.location),
                                                        static_cast<size_t>(edit.range.length)))});
                shift += now.length - edit.range.length;
                EXPECT_EQ(snapRange(text, edit.range), edit.range) << where;
            }
            EXPECT_EQ(applyEdits(*result, undo), text) << where;
        }
        for (const char *idempotent : {"lists", "tables", "strip-indents", "clean-html"}) {
            const auto *transformation = findEditingTransformation(idempotent);
            const String once = *applyEdits(text, transformation->whole(text));
            // The second run may return no edits at all, so these transformations must not emit an
            // edit that replaces text with the same text.
            EXPECT_TRUE(transformation->whole(once).empty()) << document.name << ": " << idempotent;
        }
    }
}

} // namespace
