// Tables: captions, column groups, header and body cells, alignment and spans.
#include "html_fixture.h"

using namespace html_test;

namespace {
// Column positions come from the order of the cells passed in, counting the extra columns of a
// spanning cell.
node *row(std::initializer_list<node *> cells)
{
    return N(TABLEROW, cells);
}
node *cell(std::initializer_list<node *> content)
{
    return N(CELL, content);
}
} // namespace

TEST(HtmlTables, AlignmentSpansAndCaptions)
{
    // The separator line has a letter for each column: l, c and r set the alignment, and a capital
    // marks the column as extended. A leading h is not a column; it turns the first cell of each
    // body row into a header cell. In these cases the column group is printed only for tables with
    // a head.
    check_cases({
        {"left, centred and right columns; a cell spanning three",
         [] {
             // Each bar in the extended cell node adds one column, so "||" gives a span of 1 + 2 =
             // 3. The cell keeps the alignment of the first column it covers.
             return N(TABLE, {T(SEPARATORLINE, "lcr"),
                              N(TABLEHEAD, {row({cell({S("a")}), cell({S("b")}), cell({S("c")})})}),
                              N(TABLEBODY, {row({cell({T(EXTENDEDCELL, "||"), S("wide")})})})});
         },
         0,
         "<table>\n<colgroup>\n<col style=\"text-align:left;\"/>\n"
         "<col style=\"text-align:center;\"/>\n<col style=\"text-align:right;\"/>\n</colgroup>\n"
         "\n<thead>\n<tr>\n\t<th style=\"text-align:left;\">a</th>\n"
         "\t<th style=\"text-align:center;\">b</th>\n\t<th style=\"text-align:right;\">c</th>\n"
         "</tr>\n</thead>\n\n<tbody>\n<tr>\n\t<td style=\"text-align:left;\" "
         "colspan=\"3\">wide</td>\n"
         "</tr>\n</tbody>\n</table>\n"},
        {"the cell after a span takes its own column's alignment",
         [] {
             // The first cell covers columns 1 and 2, so the next one is in column 3 and takes r.
             // Counting cells instead of columns would give it c.
             return N(TABLE, {T(SEPARATORLINE, "lcr"),
                              N(TABLEBODY,
                                {row({cell({T(EXTENDEDCELL, "|"), S("a")}), cell({S("b")})})})});
         },
         0,
         "<table>\n\n<tbody>\n<tr>\n\t<td style=\"text-align:left;\" colspan=\"2\">a</td>\n"
         "\t<td style=\"text-align:right;\">b</td>\n</tr>\n</tbody>\n</table>\n"},
        {"header column, extended column, and a cell past the last letter",
         [] {
             // Letters after the h describe two columns, left and centred. The third body cell has
             // no letter left and falls back to left alignment.
             return N(TABLE,
                      {T(SEPARATORLINE, "hlC"), N(TABLEHEAD, {row({cell({S("k")})})}),
                       N(TABLEBODY, {row({cell({S("k")}), cell({S("v")}), cell({S("extra")})})})});
         },
         0,
         "<table>\n<colgroup>\n<col style=\"text-align:left;\"/>\n"
         "<col style=\"text-align:center;\" class=\"extended\"/>\n</colgroup>\n"
         "\n<thead>\n<tr>\n\t<th style=\"text-align:left;\">k</th>\n</tr>\n</thead>\n"
         "\n<tbody>\n<tr>\n\t<th style=\"text-align:left;\">k</th>\n"
         "\t<td style=\"text-align:center;\">v</td>\n\t<td style=\"text-align:left;\">extra</td>\n"
         "</tr>\n</tbody>\n</table>\n"},
        {"caption id from its text; blocks after the table",
         [] {
             // The id is the caption's text in lower case without its space. The table already
             // ends with a newline, so just one more separates it from the paragraph.
             return seq({N(TABLE, {N(TABLECAPTION, {S("Sales Q1")}), T(SEPARATORLINE, "R"),
                                   N(TABLEBODY, {row({cell({S("1")})})})}),
                         P({S("p")})});
         },
         0,
         "<table>\n<caption id=\"salesq1\">Sales Q1</caption>\n\n<tbody>\n<tr>\n"
         "\t<td style=\"text-align:right;\">1</td>\n</tr>\n</tbody>\n</table>\n\n<p>p</p>"},
        {"caption id from its explicit label",
         [] {
             // The label replaces the text as the source of the id and is not printed in the
             // caption. Its colon survives: "Tab:One" becomes "tab:one".
             return N(TABLE, {N(TABLECAPTION, {T(CAPTIONLABEL, "Tab:One"), S("Cap")}),
                              T(SEPARATORLINE, "l"), N(TABLEBODY, {row({cell({S("1")})})})});
         },
         0,
         "<table>\n<caption id=\"tab:one\">Cap</caption>\n\n<tbody>\n<tr>\n"
         "\t<td style=\"text-align:left;\">1</td>\n</tr>\n</tbody>\n</table>\n"},
    });
}

TEST(HtmlTables, CaptionFindsItsAutomaticTarget)
{
    // The link's label differs from its visible text, so the match can only come from the target
    // that the caption registered.
    EXPECT_EQ(render(seq({N(TABLE, {N(TABLECAPTION, {S("Sales")}), T(SEPARATORLINE, "l"),
                                    N(TABLEBODY, {row({cell({S("1")})})})}),
                          P({link({S("see")}, "sales", nullptr, nullptr)})})),
              "<table>\n<caption id=\"sales\">Sales</caption>\n\n<tbody>\n<tr>\n"
              "\t<td style=\"text-align:left;\">1</td>\n</tr>\n</tbody>\n</table>\n\n"
              "<p><a href=\"#sales\">see</a></p>");
}
