// Table rules: the separator line and its column codes, rows and cells, captions, bodies, and
// where a table is not a table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../support/rule_runner.h"

namespace {

using tolv::testing::run_rule;

// Tests of single rules run SeparatorLine, TableRow, TableCaption or Table directly and compare
// consumed lengths and exact dumps. Where the surroundings decide whether there is a table at all,
// or the input is huge, the whole document goes through this helper and only the nodes of each
// kind are counted. The helper copies the dump into a string before it frees the tree, so callers
// own nothing but text.
std::string tree_of(const std::string &text, int flags = 0)
{
    node *tree = markdown_to_parse_tree(text.c_str(), flags);
    std::string out = tolv::testing::take_dump(tree);
    free_node_tree(tree);
    return out;
}

// Two checks keep similar names apart. The bracket in the search text stops "TABLE" from matching
// "TABLEHEAD [", and the character before the match must be a space, a line end or the start of
// the dump, so the "CELL [" inside "EXTENDEDCELL [" is not counted.
int count_of(const std::string &dump, const std::string &kind)
{
    int count = 0;
    const std::string needle = kind + " [";
    for (size_t at = dump.find(needle); at != std::string::npos; at = dump.find(needle, at + 1))
        if (at == 0 || dump[at - 1] == ' ' || dump[at - 1] == '\n') ++count;
    return count;
}

struct SeparatorCase {
    const char *line;
    const char *codes; // null: not a separator line
};

TEST(SeparatorLine, ColumnCodesOfEveryAlignmentForm)
{
    // Each cell gives one letter: l without a colon or with one on the left, r with one on the
    // right, c with both. A "+" makes the letter a capital, and equals signs put an h in front.
    // The long line therefore has nine cells but thirteen characters: c, C, L, hL, r, R, hl, hr,
    // hl.
    const SeparatorCase cases[] = {
        {"|---|\n", "l"},
        {"|:--|\n", "l"},
        {"|--:|\n", "r"},
        {"|:-:|\n", "c"},
        {"|::|\n", "c"},
        {"|--+|\n", "L"},
        {"|:--+|\n", "L"},
        {"|:-+:|\n", "C"},
        {"|:+:|\n", "C"},
        {"|--:+|\n", "R"},
        // equals signs mark a header column; centre forms take only hyphens
        {"|===|\n", "hl"},
        {"|:==|\n", "hl"},
        {"|==:|\n", "hr"},
        {"|==+|\n", "hL"},
        {"|==:+|\n", "hR"},
        {"|:==:|\n", nullptr},
        {"|:=:|\n", nullptr},
        // several cells, with and without the outer pipes, spaces around the forms
        {"| :--: | :-+: | ---+ | ==+ | --: | --:+ | == | ==: | :== |\n", "cCLhLrRhlhrhl"},
        {"---|:-:\n", "lc"},
        {":-- --|\n", "ll"},
        // a line without a pipe, an empty cell, a dangling colon, text after the forms
        {"---\n", nullptr},
        {"| |---|\n", nullptr},
        {"|--|-:-|\n", nullptr},
        {"|--| x\n", nullptr},
    };
    for (const SeparatorCase &c : cases) {
        SCOPED_TRACE(c.line);
        auto run = run_rule("SeparatorLine", c.line);
        // A null codes pointer stands for a line that must be refused; the check after this one
        // keeps that null from being joined into the expected string.
        ASSERT_EQ(run.matched, c.codes != nullptr);
        if (c.codes) {
            // The whole line is consumed, including its line end.
            EXPECT_EQ(run.consumed, static_cast<int>(std::string(c.line).size()));
            EXPECT_EQ(run.value, std::string("SEPARATORLINE [0,0] \"") + c.codes + "\"\n");
        }
    }
}

TEST(TableRow, CellsEmptyFullAndSpanning)
{
    auto run = run_rule("TableRow", "| a  |   | b ||| c\n");
    ASSERT_TRUE(run.matched);
    EXPECT_EQ(run.consumed, 19);
    // Cell ranges run from pipe to pipe and include the spaces: "a" is at 2 but its cell is [1,5].
    // The blank cell [6,9] is kept without children. After "b" the pipe at 13 ends the cell, and
    // the two further pipes at 14 and 15 become its EXTENDEDCELL, which is listed ahead of the
    // cell's text. The last cell needs no closing pipe, and the line end at 18 is consumed but is
    // not part of the row.
    EXPECT_EQ(run.value, "TABLEROW [0,18]\n"
                         "  CELL [1,5]\n"
                         "    STR [2,3] \"a\"\n"
                         "  CELL [6,9]\n"
                         "  CELL [10,13]\n"
                         "    EXTENDEDCELL [14,16] \"||\"\n"
                         "    STR [11,12] \"b\"\n"
                         "  CELL [16,18]\n"
                         "    STR [17,18] \"c\"\n");
}

TEST(TableRow, PipeInsideAnElementDoesNotSplitTheCell)
{
    auto code = run_rule("TableRow", "| `a|b` | c \\| d |\n");
    ASSERT_TRUE(code.matched);
    // The line holds five pipes but just two cells, since the pipe at 4 belongs to the code and
    // the one at 13 is escaped. Splitting at every pipe before reading the cell contents would
    // break this.
    EXPECT_EQ(count_of(code.value, "CELL"), 2);
    EXPECT_NE(code.value.find("CODE [3,6] \"a|b\""), std::string::npos);
    EXPECT_NE(code.value.find("STR [13,14] \"|\""), std::string::npos);

    // a separator line is no row, and neither is a line without a pipe
    EXPECT_FALSE(run_rule("TableRow", "|---|---|\n").matched);
    EXPECT_FALSE(run_rule("TableRow", "just text\n").matched);
}

TEST(TableCaption, InlineLabelAndExplicitLabel)
{
    auto run = run_rule("TableCaption", "[Sales *2024*][sales]  \n");
    ASSERT_TRUE(run.matched);
    // The caption's range [0,14] covers only the first bracket; the label follows at [14,21] but
    // is listed as the first child. The two spaces after it do not prevent the match.
    EXPECT_EQ(run.value, "TABLECAPTION [0,14]\n"
                         "  CAPTIONLABEL [14,21] \"sales\"\n"
                         "  STR [1,6] \"Sales\"\n"
                         "  SPACE [6,7] \" \"\n"
                         "  EMPH [7,13]\n"
                         "    STR [8,12] \"2024\"\n");
    // the explicit label is registered as a link target of its own
    EXPECT_NE(run.labels.find("LINKREFERENCE"), std::string::npos);
    EXPECT_NE(run.labels.find("url=\"#sales\""), std::string::npos);

    // Other text on the same line after the bracket rules out a caption.
    EXPECT_FALSE(run_rule("TableCaption", "[Caption] more\n").matched);

    // A bracket of one character is no label (a label has two at least): it stays caption text.
    auto short_label = run_rule("TableCaption", "[Sales][t]\n");
    ASSERT_TRUE(short_label.matched);
    // The "[t]" at [7,10] is kept as a child even though the caption's own range ends at 7.
    EXPECT_EQ(short_label.value,
              "TABLECAPTION [0,7]\n  STR [1,6] \"Sales\"\n  STR [7,10] \"[t]\"\n");
    // A bracket that was kept as text must not leave a link target behind either.
    EXPECT_EQ(short_label.labels.find("LINKREFERENCE"), std::string::npos);
    EXPECT_FALSE(run_rule("TableCaption", "[Sales][t](x)\n").matched) << "a link, not a caption";
}

TEST(Table, ChildrenInTheirFixedOrder)
{
    const std::string text = "[Above][t1]\n"
                             "| a | b |\n"
                             "|:--|--:|\n"
                             "| 1 | 2 |\n"
                             "\n"
                             "| 3 | 4 |\n"
                             "[Below]\n"
                             "\n";
    auto run = run_rule("Table", text);
    ASSERT_TRUE(run.matched);
    // the blank line after the table is left for the next block
    EXPECT_EQ(run.consumed, static_cast<int>(text.size()) - 1);
    // Children follow a fixed order and not their place in the text: both captions come first,
    // even the lower one at [53,60], then the separator, the head and the bodies. The blank line
    // at 42 splits the rows into two TABLEBODY nodes. A row's range stops before its closing pipe,
    // so the header row that starts at 12 ends at 20.
    EXPECT_EQ(run.value, "TABLE [0,60]\n"
                         "  TABLECAPTION [0,7]\n"
                         "    CAPTIONLABEL [7,11] \"t1\"\n"
                         "    STR [1,6] \"Above\"\n"
                         "  TABLECAPTION [53,60]\n"
                         "    STR [54,59] \"Below\"\n"
                         "  SEPARATORLINE [0,0] \"lr\"\n"
                         "  TABLEHEAD [12,20]\n"
                         "    TABLEROW [12,20]\n"
                         "      CELL [13,16]\n"
                         "        STR [14,15] \"a\"\n"
                         "      CELL [17,20]\n"
                         "        STR [18,19] \"b\"\n"
                         "  TABLEBODY [32,40]\n"
                         "    TABLEROW [32,40]\n"
                         "      CELL [33,36]\n"
                         "        STR [34,35] \"1\"\n"
                         "      CELL [37,40]\n"
                         "        STR [38,39] \"2\"\n"
                         "  TABLEBODY [43,51]\n"
                         "    TABLEROW [43,51]\n"
                         "      CELL [44,47]\n"
                         "        STR [45,46] \"3\"\n"
                         "      CELL [48,51]\n"
                         "        STR [49,50] \"4\"\n");
}

struct ShapeCase {
    const char *name;
    const char *text;
    int flags;
    // Numbers of nodes expected in the dump of the whole document. They are all 0 where no table
    // may form, so parts of an attempted table must not remain in the tree.
    int tables, heads, bodies, captions;
};

TEST(Table, WhereATableStartsAndEnds)
{
    // A table needs at least one row above the separator and one below it, and a blank line after
    // its last row or caption. One blank line between rows starts another body, while two end the
    // table; the "| 2 |" after them has no separator of its own and forms no second table. Several
    // header rows still share one head.
    const ShapeCase cases[] = {
        {"minimal", "| a |\n|---|\n| 1 |\n\n", 0, 1, 1, 1, 0},
        {"several header rows", "| a |\n| b |\n|---|\n| 1 |\n| 2 |\n\n", 0, 1, 1, 1, 0},
        {"separator first: no head", "|---|\n| 1 |\n\n", 0, 0, 0, 0, 0},
        {"no body", "| a |\n|---|\n\n", 0, 0, 0, 0, 0},
        {"text line right after", "| a |\n|---|\n| 1 |\ntext\n\n", 0, 0, 0, 0, 0},
        {"two bodies", "| a |\n|---|\n| 1 |\n\n| 2 |\n\n", 0, 1, 1, 2, 0},
        {"two blank lines end it", "| a |\n|---|\n| 1 |\n\n\n| 2 |\n\n", 0, 1, 1, 1, 0},
        {"caption above and below", "[Up]\n| a |\n|---|\n| 1 |\n[Down]\n\n", 0, 1, 1, 1, 2},
        {"caption then text", "| a |\n|---|\n| 1 |\n[Down]\ntext\n\n", 0, 0, 0, 0, 0},
        {"one-character bracket after the captions", "[Up][u]\n| a |\n|---|\n| 1 |\n[Down][d]\n\n",
         0, 1, 1, 1, 2},
        {"plain-Markdown mode", "| a |\n|---|\n| 1 |\n\n", FLAG_COMPATIBILITY, 0, 0, 0, 0},
    };
    for (const ShapeCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dump = tree_of(c.text, c.flags);
        EXPECT_EQ(count_of(dump, "TABLE"), c.tables) << dump;
        EXPECT_EQ(count_of(dump, "TABLEHEAD"), c.heads) << dump;
        EXPECT_EQ(count_of(dump, "TABLEBODY"), c.bodies) << dump;
        EXPECT_EQ(count_of(dump, "TABLECAPTION"), c.captions) << dump;
    }
}

TEST(Table, ThousandsOfColumnsAndRows)
{
    const int columns = 5000;
    // Each line starts with a pipe and the loop adds a cell with its closing pipe, so the three
    // lines end up with the same number of columns.
    std::string head = "|", separator = "|", row = "|";
    for (int column = 0; column < columns; ++column) {
        head += " h |";
        separator += column % 2 ? "--:|" : ":-:|";
        row += " x |";
    }
    std::string wide = head + "\n" + separator + "\n" + row + "\n\n";
    const std::string wide_dump = tree_of(wide);
    // The header row and the single body row give 5000 cells each, 10000 in all; the separator
    // line contributes none.
    EXPECT_EQ(count_of(wide_dump, "CELL"), 2 * columns);

    std::string tall = "| a | b |\n|---|---|\n";
    const int rows = 20000;
    for (int line = 0; line < rows; ++line) tall += "| 1 | 2 |\n";
    tall += "\n";
    const std::string tall_dump = tree_of(tall);
    // The header row is a TABLEROW as well, hence 20001. With no blank line among the 20000
    // others, they must all land in a single body.
    EXPECT_EQ(count_of(tall_dump, "TABLEROW"), rows + 1);
    EXPECT_EQ(count_of(tall_dump, "TABLEBODY"), 1);
}

} // namespace
