// Tables: one column per alignment letter (header-column markers are none), covered cells after
// a spanning cell, alignment by the column a cell stands in (head cells too), padded and ruled
// cells, repeated head rows, and the captions where they were written.
#include "odf_fixture.h"

namespace odf_test {
namespace {

// The paragraph style of each cell, in order.
std::vector<std::string> cell_styles(const std::string &xml)
{
    std::vector<std::string> styles;
    bool in_cell = false;
    for (const Tag &tag : tags_of(xml)) {
        if (tag.name == "table:table-cell" && !tag.closing)
            in_cell = true;
        else if (in_cell && tag.name == "text:p")
            styles.push_back(tag.attribute("text:style-name")), in_cell = false;
    }
    return styles;
}

TEST(OdfTables, HeaderColumnMarkersAreNoColumns)
{
    const std::string out = body("| A | B |\n|:===|:---:|\n| a | b |\n");
    EXPECT_EQ(count_of(out, "<table:table-column/>"), 2u) << out;
    EXPECT_EQ(cell_styles(out),
              (std::vector<std::string>{"Table_20_Heading", "Tolv-Table-Heading-Center",
                                        "Tolv-Table", "Tolv-Table-Center"}));
}

// Head cells are aligned as their columns say, as body cells are; each cell is padded and ruled.
TEST(OdfTables, EveryCellIsAlignedAsItsColumnAndPaddedAndRuled)
{
    const std::string document =
        convert("| L | C | R | W |\n|:--|:-:|--:|--+|\n| l | c | r | w |\n");
    const std::string out = body_of(document);
    EXPECT_EQ(cell_styles(out), (std::vector<std::string>{
                                    "Table_20_Heading", "Tolv-Table-Heading-Center",
                                    "Tolv-Table-Heading-Right", "Table_20_Heading", "Tolv-Table",
                                    "Tolv-Table-Center", "Tolv-Table-Right", "Tolv-Table"}));
    EXPECT_EQ(count_of(out, "<table:table-cell table:style-name=\"Tolv-Cell\""), 8u) << out;
    EXPECT_TRUE(contains(
        document,
        "<style:style style:name=\"Tolv-Cell\" style:family=\"table-cell\">\n"
        "  <style:table-cell-properties fo:padding=\"0.04in\" fo:border=\"0.5pt solid #000000\"/>"))
        << document;
    EXPECT_TRUE(contains(out, "<table:table table:style-name=\"Tolv-Grid\">")) << out;
}

// The head's rows, and only they, repeat on every page the table runs onto.
TEST(OdfTables, TheHeadRowsAreTheRepeatedHeaderRows)
{
    const std::string out = body("| H1 |\n| H2 |\n|---|\n| b1 |\n\n| b2 |\n");
    const size_t open = out.find("<table:table-header-rows>"),
                 close = out.find("</table:table-header-rows>");
    ASSERT_NE(close, std::string::npos) << out;
    EXPECT_EQ(count_of(out, "<table:table-header-rows>"), 1u);
    const std::string head = out.substr(open, close - open);
    EXPECT_EQ(count_of(head, "<table:table-row>"), 2u) << out;
    EXPECT_TRUE(contains(head, ">H2<"));
    EXPECT_FALSE(contains(head, ">b1<"));
    EXPECT_LT(close, out.find(">b1<"));
}

TEST(OdfTables, ASpanningCellIsFollowedByItsCoveredCells)
{
    const std::string out =
        body("| A | B | C | D |\n|---|---:|:---:|---|\n| wide ||| d |\n| a | b | c | d |\n");
    EXPECT_TRUE(contains(
        out, "<table:table-cell table:style-name=\"Tolv-Cell\" office:value-type=\"string\""
             " table:number-columns-spanned=\"3\">\n"
             "<text:p text:style-name=\"Tolv-Table\">wide</text:p>\n</table:table-cell>\n"
             "<table:covered-table-cell/>\n<table:covered-table-cell/>\n"
             "<table:table-cell table:style-name=\"Tolv-Cell\" office:value-type=\"string\">\n"
             "<text:p text:style-name=\"Tolv-Table\">d"))
        << out;
    // Every row covers the four columns.
    EXPECT_EQ(count_of(out, "<table:table-cell ") + count_of(out, "<table:covered-table-cell/>"),
              12u);
}

TEST(OdfTables, ACellAfterASpanTakesTheAlignmentOfItsOwnColumn)
{
    const std::string out = body("| A | B | C |\n|---|---|:---:|\n| two || centred |\n");
    EXPECT_EQ(cell_styles(out).back(), "Tolv-Table-Center") << out;
}

TEST(OdfTables, RowsWiderThanTheAlignmentRowGetColumns)
{
    const std::string out = body("| a | b |\n|---|---|\n| x | y | z |\n");
    EXPECT_EQ(count_of(out, "<table:table-column/>"), 3u) << out;
}

constexpr const char *kNumbered =
    "Table <text:sequence text:name=\"Table\" text:formula=\"ooow:Table+1\""
    " style:num-format=\"1\"> Update Fields to calculate numbers</text:sequence>: ";

// Captions above and below are both kept, each where it was written; the first is the table's
// own (numbered, the target of references), the second its text.
TEST(OdfTables, CaptionsAboveAndBelowAreBothKeptWhereTheyWereWritten)
{
    const std::string out = body(
        "[Upper <&>][cap]\n| A | B |\n|---|---|\n| 1 | 2 |\n\n| 3 | 4 |\n[Lower]\n\nSee [cap].\n");
    EXPECT_EQ(
        out.rfind(
            std::string("<text:p text:style-name=\"Tolv-Caption-Above\"><text:bookmark "
                        "text:name=\"cap\"/>") +
                kNumbered +
                "Upper &lt;&amp;&gt;<text:bookmark-end text:name=\"cap\"/></text:p>\n<table:table ",
            0),
        0u)
        << out;
    EXPECT_TRUE(contains(
        out,
        "</table:table>\n<text:p text:style-name=\"Standard\"><text:bookmark text:name=\"lower\"/>"
        "Lower<text:bookmark-end text:name=\"lower\"/></text:p>"))
        << out;
    EXPECT_EQ(count_of(out, "<text:sequence "), 1u) << "one table, one number";
    for (const char *cell : {">1<", ">2<", ">3<", ">4<"}) EXPECT_TRUE(contains(out, cell)) << cell;
    EXPECT_TRUE(contains(out, "<text:a xlink:type=\"simple\" xlink:href=\"#cap\">cap</text:a>"))
        << out;
}

TEST(OdfTables, ASingleCaptionStandsWhereItWasWritten)
{
    const struct {
        const char *text;
        bool above;
    } cases[] = {
        {"[Only]\n| A |\n|---|\n| 1 |\n", true},
        {"| A |\n|---|\n| 1 |\n[Only]\n", false},
    };
    for (const auto &c : cases) {
        const std::string out = body(c.text);
        const size_t caption = out.find(std::string(kNumbered) + "Only"),
                     table = out.find("<table:table ");
        ASSERT_NE(caption, std::string::npos) << out;
        EXPECT_EQ(caption < table, c.above) << out;
    }
    // A tree from elsewhere has no source offsets: its caption goes below, as it always did.
    node *caption = with_children(TABLECAPTION, mk_str("Built"));
    node *head =
        with_children(TABLEHEAD, with_children(TABLEROW, with_children(CELL, mk_str("h"))));
    const std::string out = body_of(document_of_tree(with_children(TABLE, seq({caption, head}))));
    EXPECT_LT(out.find("</table:table>"), out.find("Built")) << out;
}

TEST(OdfTables, CellsHoldInlineMarkupAndNotes)
{
    const std::string out = body("| *a* | b[^n] |\n|---|---|\n| c | d |\n\n[^n]: In a cell.\n");
    EXPECT_TRUE(contains(out, "<text:span text:style-name=\"Tolv-Italic\">a</text:span>")) << out;
    EXPECT_TRUE(contains(out, "<text:p text:style-name=\"Footnote\">In a cell.</text:p>")) << out;
}

} // namespace
} // namespace odf_test
