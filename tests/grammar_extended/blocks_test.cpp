// Definition lists, notes, glossary entries and link references.
#include <gtest/gtest.h>

#include "extended_fixture.h"

namespace {

using extended_test::contains;
using extended_test::count_of;
using extended_test::tree_of;
using tolv::testing::run_rule;

TEST(DefinitionList, TightAndLooseDefinitions)
{
    // the empty line between term and first definition belongs to the list: tight (PLAIN);
    // the blank line before the second definition makes that one loose (PARA)
    auto run = run_rule("DefinitionList", "Apple\n\n: A fruit\n\n: Second\n\n    Para two\n\n");
    ASSERT_TRUE(run.matched);
    EXPECT_EQ(run.value, "DEFINITIONLIST [0,41]\n"
                         "  TERM [0,5]\n"
                         "    STR [0,5] \"Apple\"\n"
                         "  DEFINITION [0,17]\n"
                         "    RAW [0,0] \"A fruit\\n\"\n"
                         "  DEFINITION [0,41]\n"
                         "    RAW [0,0] \"Second\\n\\nPara two\\n\\n\\n\"\n");

    const std::string dump = tree_of("Apple\n\n: A fruit\n\n: Second\n\nNext paragraph.\n");
    EXPECT_TRUE(contains(dump, "DEFINITION [0,17]\n    LIST [0,0]\n      PLAIN"));
    EXPECT_TRUE(contains(dump, "    LIST [0,0]\n      PARA [0,6]\n        STR [0,6] \"Second\""));
}

TEST(DefinitionList, GroupsContinuationLinesAndNonLists)
{
    const std::string dump =
        tree_of("Term one\nTerm two\n: First\nstill first\n\nOther\n: Def\n\n");
    EXPECT_EQ(count_of(dump, "DEFINITIONLIST"), 1);
    EXPECT_EQ(count_of(dump, "TERM"), 3);
    EXPECT_EQ(count_of(dump, "DEFINITION"), 2);
    EXPECT_TRUE(contains(dump, "\"still\""));

    // a line of spaces between term and definition is no empty line: no list
    EXPECT_EQ(count_of(tree_of("Term\n  \n: Def\n\n"), "DEFINITIONLIST"), 0);
    EXPECT_EQ(count_of(tree_of("Term\n: Def\n\n", FLAG_COMPATIBILITY), "DEFINITIONLIST"), 0);
}

TEST(Note, BodiesBlocksAndLabels)
{
    const std::string text = "[^a]: First line\nsecond line\n\n    Para two.\n[^b]: Other\n\n";
    auto run = run_rule("Note", text, FLAG_NOTES);
    ASSERT_TRUE(run.matched);
    EXPECT_EQ(run.value, "NOTE [0,44] \"a\"\n"
                         "  RAW [6,30] \"First line\\nsecond line\\n\\n\\n\"\n"
                         "  RAW [34,44] \"Para two.\\n\\n\"\n"
                         "  NOTELABEL [0,4] \"a\"\n");
    // the second definition starts right after the first body
    EXPECT_EQ(run.consumed, 44);
    EXPECT_FALSE(run_rule("Note", text, 0).matched);

    const std::string dump = tree_of(text, FLAG_NOTES);
    EXPECT_EQ(count_of(dump, "NOTE"), 2);
    EXPECT_TRUE(contains(dump, "NOTE [0,44] \"a\""));
    EXPECT_TRUE(contains(dump, "NOTE [44,59] \"b\""));
    EXPECT_EQ(count_of(tree_of(text, 0), "NOTE"), 0);
}

TEST(Note, CitationTargetAndGlossaryEntry)
{
    auto cite = run_rule("Note", "[#Doe:2004]: Doe, *A Book*.\n\n", FLAG_NOTES);
    ASSERT_TRUE(cite.matched);
    EXPECT_TRUE(contains(cite.value, "NOTE [0,29] \"Doe:2004\""));

    auto entry =
        run_rule("Glossary", "[^g]: glossary: Term (sortkey)\n    The definition.\n\n", FLAG_NOTES);
    ASSERT_TRUE(entry.matched);
    // Like a note, the entry spans from its "[^g]" to the end of its body, and the label is
    // the bracketed reference (the editor finds the definition there).
    EXPECT_EQ(entry.value, "GLOSSARY [0,52] \"g\"\n"
                           "  GLOSSARYTERM [0,0]\n"
                           "    STR [0,0] \"Term \"\n"
                           "  GLOSSARYSORTKEY [0,0] \"sortkey\"\n"
                           "  RAW [35,52] \"The definition.\\n\\n\\n\"\n"
                           "  NOTELABEL [0,4] \"g\"\n");

    // Glossary comes before Note in the block choice; without a sort key the term ends the line
    const std::string dump = tree_of("[^g]: glossary: Word\n    Meaning.\n\n", FLAG_NOTES);
    EXPECT_EQ(count_of(dump, "GLOSSARY"), 1);
    EXPECT_EQ(count_of(dump, "GLOSSARYSORTKEY"), 0);
    EXPECT_EQ(
        count_of(tree_of("[^g]: glossary: Word\n    Meaning.\n\n", FLAG_NOTES | FLAG_COMPATIBILITY),
                 "GLOSSARY"),
        0);
}

TEST(LinkReference, TitlesInThreeFormsAndAttributes)
{
    struct Case {
        const char *text;
        int flags;
        const char *dump; // null: no link reference
    } cases[] = {
        {"[ref]: http://x.org\n\n", 0,
         "LINKREFERENCE [0,19] {label=\"ref\", url=\"http://x.org\", title=\"\"}\n"},
        {"[Some  Ref]: /u 'single'\n\n", 0,
         "LINKREFERENCE [0,24] {label=\"Some Ref\", url=\"/u\", title=\"single\"}\n"},
        {"[r]: /u \"Title \"q\" here\"\n\n", 0,
         "LINKREFERENCE [0,24] {label=\"r\", url=\"/u\", title=\"Title \\\"q\\\" here\"}\n"},
        {"[r]: /u\n   (on the next line)\n\n", 0,
         "LINKREFERENCE [0,29] {label=\"r\", url=\"/u\", title=\"on the next line\"}\n"},
        {"   [r]:\n/u\n\n", 0, "LINKREFERENCE [3,10] {label=\"r\", url=\"/u\", title=\"\"}\n"},
        {"[img]: pic.png \"A pic\" width=20 Class=\"big one\"\n\n", 0,
         "LINKREFERENCE [0,47] {label=\"img\", url=\"pic.png\", title=\"A pic\"}\n"
         "  @ATTRKEY [0,0] \"width\"\n"
         "    ATTRVALUE [29,31] \"20\"\n"
         "  @ATTRKEY [0,0] \"class\"\n"
         "    ATTRVALUE [39,46] \"big one\"\n"},
        {"[img]: pic.png\nheight=1.5em\n\n", 0,
         "LINKREFERENCE [0,27] {label=\"img\", url=\"pic.png\", title=\"\"}\n"
         "  @ATTRKEY [0,0] \"height\"\n"
         "    ATTRVALUE [22,27] \"1.5em\"\n"},
        // a quote before an attribute closes the title
        {"[r]: /u 'it's' id=x\n\n", 0,
         "LINKREFERENCE [0,19] {label=\"r\", url=\"/u\", title=\"it's\"}\n"
         "  @ATTRKEY [0,0] \"id\"\n"
         "    ATTRVALUE [18,19] \"x\"\n"},
        {"[img]: pic.png width=20\n\n", FLAG_COMPATIBILITY, nullptr},
        {"[]: /u\n\n", 0, nullptr},
        {"[r]: /u \"unclosed\n\n", 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        auto run = run_rule("LinkReference", c.text, c.flags);
        ASSERT_EQ(run.matched, c.dump != nullptr) << run.value;
        if (c.dump) {
            EXPECT_EQ(run.value, c.dump);
        }
    }
}

} // namespace
