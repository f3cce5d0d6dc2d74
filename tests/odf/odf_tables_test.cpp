// Tables: one column per alignment letter (header-column markers are none), covered cells after
// a spanning cell, alignment by the column a cell stands in, the caption after the table.
#include "odf_fixture.h"

namespace odf_test {
namespace {

// The paragraph style of each cell, in order.
std::vector<std::string> cell_styles(const std::string &xml) {
    std::vector<std::string> styles;
    // Set by an opening cell tag and cleared by the first paragraph after it, so a cell gives one
    // style however many paragraphs it holds, and the caption's paragraph outside the cells gives
    // none. Covered cells have another tag name and are passed over.
    bool in_cell = false;
    for (const Tag &tag : tags_of(xml)) {
        if (tag.name == "table:table-cell" && !tag.closing) in_cell = true;
        else if (in_cell && tag.name == "text:p") styles.push_back(tag.attribute("text:style-name")), in_cell = false;
    }
    return styles;
}

// Were `:===` counted as a column of its own, there would be three, and the centring meant for b
// would miss its cell.
TEST(OdfTables, HeaderColumnMarkersAreNoColumns) {
    const std::string out = body("| A | B |\n|:===|:---:|\n| a | b |\n");
    EXPECT_EQ(count_of(out, "<table:table-column/>"), 2u) << out;
    EXPECT_EQ(cell_styles(out), (std::vector<std::string>{"Table_20_Heading", "Table_20_Heading", "Tolv-Table",
                                                          "Tolv-Table-Center"}));
}

TEST(OdfTables, ASpanningCellIsFollowedByItsCoveredCells) {
    // The three bars after `wide` make it span three columns: one cell, two covered ones and then
    // d, four in all. With the header and the last row that makes the 12 counted below, where the
    // space after `table:table-cell` keeps closing tags out of the count.
    const std::string out = body("| A | B | C | D |\n|---|---:|:---:|---|\n| wide ||| d |\n| a | b | c | d |\n");
    EXPECT_TRUE(contains(out, "<table:table-cell office:value-type=\"string\" table:number-columns-spanned=\"3\">\n"
                              "<text:p text:style-name=\"Tolv-Table\">wide</text:p>\n</table:table-cell>\n"
                              "<table:covered-table-cell/>\n<table:covered-table-cell/>\n"
                              "<table:table-cell office:value-type=\"string\">\n<text:p text:style-name=\"Tolv-Table\">d"))
        << out;
    // Every row covers the four columns.
    EXPECT_EQ(count_of(out, "<table:table-cell ") + count_of(out, "<table:covered-table-cell/>"), 12u);
}

// `centred` is the second cell of its row but stands in the third column, as `two` takes up two.
// Alignment looked up by counting cells would give it the plain style of the second column.
TEST(OdfTables, ACellAfterASpanTakesTheAlignmentOfItsOwnColumn) {
    const std::string out = body("| A | B | C |\n|---|---|:---:|\n| two || centred |\n");
    EXPECT_EQ(cell_styles(out).back(), "Tolv-Table-Center") << out;
}

// The alignment row names two columns and the last row has three cells; the widest row decides,
// since a cell needs a column to stand in.
TEST(OdfTables, RowsWiderThanTheAlignmentRowGetColumns) {
    const std::string out = body("| a | b |\n|---|---|\n| x | y | z |\n");
    EXPECT_EQ(count_of(out, "<table:table-column/>"), 3u) << out;
}

TEST(OdfTables, TheFirstCaptionFollowsTheTableAndBothBodiesArePrinted) {
    const std::string out = body("[Upper <&>][cap]\n| A | B |\n|---|---|\n| 1 | 2 |\n\n| 3 | 4 |\n[Lower]\n\nSee [cap].\n");
    // The label `cap` becomes a bookmark around the caption, the target that `#cap` in the link
    // below needs. The number is a sequence field, so its text is a placeholder until the fields
    // are updated.
    EXPECT_TRUE(contains(out, "</table:table>\n<text:p text:style-name=\"Standard\"><text:bookmark text:name=\"cap\"/>"
                              "Table <text:sequence text:name=\"Table\" text:formula=\"ooow:Table+1\" style:num-format=\"1\">"
                              " Update Fields to calculate numbers</text:sequence>: Upper &lt;&amp;&gt;"
                              "<text:bookmark-end text:name=\"cap\"/></text:p>"))
        << out;
    EXPECT_FALSE(contains(out, "Lower")) << "only the first caption is written";
    // The angle brackets tie each digit to a whole cell text; a bare 1 would also match the
    // `style:num-format` value.
    for (const char *cell : {">1<", ">2<", ">3<", ">4<"}) EXPECT_TRUE(contains(out, cell)) << cell;
    EXPECT_TRUE(contains(out, "<text:a xlink:type=\"simple\" xlink:href=\"#cap\">cap</text:a>")) << out;
}

// A table in running text has no frame here, so its note is written in full in the cell.
TEST(OdfTables, CellsHoldInlineMarkupAndNotes) {
    const std::string out = body("| *a* | b[^n] |\n|---|---|\n| c | d |\n\n[^n]: In a cell.\n");
    EXPECT_TRUE(contains(out, "<text:span text:style-name=\"Tolv-Italic\">a</text:span>")) << out;
    EXPECT_TRUE(contains(out, "<text:p text:style-name=\"Footnote\">In a cell.</text:p>")) << out;
}

} // namespace
} // namespace odf_test
