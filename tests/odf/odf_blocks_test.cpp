// Paragraphs, headings, quotes, definitions and lists: the style of each paragraph, and never a
// block inside a text:p.
#include "odf_fixture.h"

namespace odf_test {
namespace {

// No text:p or text:h opens inside another, note bodies and text boxes (which hold paragraphs
// of their own) left out.
bool no_block_in_paragraph(const std::string &xml)
{
    // depth counts the text:p and text:h elements open at this point of the walk.
    // `<text:p>a<text:p>` reaches 2 and fails at once, while a paragraph closed before the next
    // one opens goes 1, 0, 1, 0.
    int depth = 0;
    for (const Tag &tag :
         tags_of(without_elements(without_elements(xml, "text:note-body"), "draw:text-box"))) {
        // A self-closed paragraph, such as the one a horizontal rule becomes, has no closing tag
        // to bring the count back down, so counting it would make each later paragraph look
        // nested.
        if ((tag.name != "text:p" && tag.name != "text:h") || tag.empty) continue;
        depth += tag.closing ? -1 : 1;
        if (depth > 1) return false;
    }
    // A stray closing tag takes the count to -1 and never trips the check above. Only this last
    // test catches it, as it does a paragraph left open.
    return depth == 0;
}

TEST(OdfBlocks, ParagraphStylesFollowTheEnclosingBlock)
{
    // The innermost block decides: a list in a quote gives P1, a quote in a list item gives
    // Quotations. Bulleted items use P1 and numbered ones P2. A case passes when at least one
    // paragraph of the output carries its style.
    const struct {
        const char *input;
        const char *style;
    } cases[] = {
        {"Plain.\n", "Standard"},
        {"> Quoted.\n", "Quotations"},
        {"Term\n: Defined.\n", "Quotations"},
        {"1. one\n\n2. two\n", "P2"},
        {"* one\n\n* two\n", "P1"},
        {"* tight\n", "P1"},
        {"> * in a quote\n", "P1"},
        {"* item\n\n    > quote in an item\n", "Quotations"},
    };
    for (const auto &c : cases) {
        const std::string out = body(c.input);
        EXPECT_TRUE(contains(out, std::string("<text:p text:style-name=\"") + c.style + "\">"))
            << c.input << "\n"
            << out;
    }
    // A note's paragraph takes Footnote, though the paragraph that cites it is plain text.
    EXPECT_TRUE(contains(body("A[^n].\n\n[^n]: Noted.\n"),
                         "<text:p text:style-name=\"Footnote\">Noted.</text:p>"));
}

TEST(OdfBlocks, ATightItemIsOneParagraphAndANestedListFollowsIt)
{
    // The whole body is compared, so the line ends between items and the missing blank lines are
    // part of what is expected.
    EXPECT_EQ(body("* one\n* two\n"),
              "<text:list text:style-name=\"L1\"><text:list-item>\n"
              "<text:p text:style-name=\"P1\">one</text:p></text:list-item>\n"
              "<text:list-item>\n"
              "<text:p text:style-name=\"P1\">two</text:p></text:list-item>\n"
              "</text:list>");
    // The inner list comes right after the closed paragraph with no `</text:list-item>` between
    // them, so it belongs to the item "one" and is not a sibling of it.
    const std::string nested = body("1. one\n    * inner\n2. two\n");
    EXPECT_TRUE(contains(
        nested,
        "<text:p text:style-name=\"P2\">one</text:p>\n\n<text:list text:style-name=\"L1\">"))
        << nested;
    EXPECT_TRUE(no_block_in_paragraph(nested));
}

TEST(OdfBlocks, NoBlockStandsInsideAParagraph)
{
    // Each document puts a block where an item, a quote or a definition might already have opened
    // a paragraph: code, a table, nested lists, several paragraphs, an image.
    const char *const documents[] = {
        "* item\n\n        code in an item\n",
        "* item\n\n    | a | b |\n    |---|---|\n    | 1 | 2 |\n",
        "* tight\n    * nested\n        * deeper\n            * deepest\n",
        "Term\n: One paragraph.\n\n    Another.\n\n: Second definition.\n",
        "> quote\n>\n>     code in a quote\n",
        "* ![pic](a.png)\n",
    };
    for (const char *text : documents) {
        const std::string out = body(text);
        EXPECT_TRUE(no_block_in_paragraph(out)) << text << "\n" << out;
    }
}

TEST(OdfBlocks, ADefinitionsParagraphsAreItsOwnAndKeepTheirText)
{
    // The term is a Standard paragraph in bold. Both paragraphs of the definition are siblings in
    // Quotations, neither wrapped in the other.
    EXPECT_EQ(body("Term\n: First.\n\n    Second.\n"),
              "<text:p text:style-name=\"Standard\"><text:span "
              "text:style-name=\"Tolv-Bold\">Term</text:span></text:p>\n\n"
              "<text:p text:style-name=\"Quotations\">First.</text:p>\n\n"
              "<text:p text:style-name=\"Quotations\">Second.</text:p>");
}

TEST(OdfBlocks, ATableInAListItemOrANoteStandsInAFrame)
{
    const std::string out = body("* item\n\n    | a | b |\n    |---|---|\n    | 1 | 2 |\n");
    // The frame has to be the first thing in the item's own kind of paragraph, P1 here and
    // Footnote in the note below, because a table may not stand in a text:p directly.
    EXPECT_TRUE(contains(out, "<text:p text:style-name=\"P1\"><draw:frame draw:style-name=\"fr1\""))
        << out;
    EXPECT_TRUE(contains(out, "<draw:text-box>\n<table:table ")) << out;
    // So it does in a note, where LibreOffice would drop it.
    const std::string in_note =
        body("A[^n].\n\n[^n]: Note.\n\n    | a | b |\n    |---|---|\n    | 1 | 2 |\n");
    EXPECT_TRUE(contains(
        in_note, "<text:p text:style-name=\"Footnote\"><draw:frame draw:style-name=\"fr1\""))
        << in_note;
    // Outside a list or a note the table stands alone.
    EXPECT_FALSE(contains(body("| a | b |\n|---|---|\n| 1 | 2 |\n"), "draw:frame"));
}

TEST(OdfBlocks, ListsFourDeepNestInOrder)
{
    const std::string out = body("* one\n    * two\n        1. three\n            * four\n");
    // The space after `<text:list` keeps `<text:list-item>` out of the count, as the `>` does for
    // the closing tags.
    EXPECT_EQ(count_of(out, "<text:list "), 4u);
    EXPECT_EQ(count_of(out, "</text:list>"), 4u);
    const size_t one = out.find(">one<"), two = out.find(">two<"), three = out.find(">three<"),
                 four = out.find(">four<");
    // Only the last position is asserted. If one of the others were missing it would be npos, the
    // largest size_t, and the chain of comparisons below would fail.
    ASSERT_NE(four, std::string::npos) << out;
    EXPECT_TRUE(one < two && two < three && three < four);
    EXPECT_TRUE(contains(out, "<text:p text:style-name=\"P2\">three</text:p>")) << out;
}

TEST(OdfBlocks, HeadingsHavePositiveOutlineLevelsAndBookmarks)
{
    // The bookmark's name is the heading's text in lower case without its space: "One Two" gives
    // onetwo. A label in brackets, as in the next check, takes its place.
    EXPECT_EQ(body("# One Two\n"),
              "<text:h text:outline-level=\"1\"><text:bookmark text:name=\"onetwo\"/>One Two"
              "<text:bookmark-end text:name=\"onetwo\"/></text:h>");
    EXPECT_TRUE(
        contains(body("## Named [mark]\n"),
                 "<text:h text:outline-level=\"2\"><text:bookmark text:name=\"mark\"/>Named"));
    // The base level is the level of a single #, so a base of 2 gives 2. The ODF key does the same
    // with its own value.
    EXPECT_TRUE(contains(body("Base Header Level: 2\n\n# H\n"), "text:outline-level=\"2\""));
    EXPECT_TRUE(contains(body("ODF Header Level: 3\n\n# H\n"), "text:outline-level=\"3\""));
    // A level below one (a base of 0 or less) is still a level the document model has.
    EXPECT_TRUE(contains(body("Base Header Level: -4\n\n# H\n"), "text:outline-level=\"1\""));
    // The form feed is dropped but the spaces on both sides of it stay, hence two before the B.
    // The bookmark keeps just the letters. In the literal, the space after \x0c also ends the
    // escape, since B is a hex digit.
    EXPECT_TRUE(
        contains(body("# A <&> \x0c B\n"), "<text:bookmark text:name=\"ab\"/>A &lt;&amp;&gt;  B"));
}

TEST(OdfBlocks, RulesBreaksAndPlainText)
{
    // A rule has no element of its own here: it is an empty paragraph whose style draws the line.
    EXPECT_EQ(body("---\n"), "<text:p text:style-name=\"Horizontal_20_Line\"/>");
    EXPECT_TRUE(contains(body("a  \nb\n"), "a<text:line-break/>b"));
    // A last line without a line end is text without a paragraph of its own in the grammar.
    EXPECT_EQ(body("last line"), "<text:p text:style-name=\"Standard\">last line</text:p>");
}

} // namespace
} // namespace odf_test
