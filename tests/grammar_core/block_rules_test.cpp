// The document rule and the core blocks: order of block recognition, heading sections, ATX
// and Setext headings, paragraphs against plain runs, horizontal rules, metadata at the start
// and image blocks. Inputs end the way prepared text does ("\n\n" appended) unless a case is
// about the end of the input.
#include <gtest/gtest.h>

#include "rule_cases.h"

namespace {

using tolv::testing::expect_rule_case;
using tolv::testing::RuleCase;
using tolv::testing::run_rule;

class BlockRules : public ::testing::TestWithParam<RuleCase> {};
TEST_P(BlockRules, ConsumeAndBuild)
{
    expect_rule_case(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Headings, BlockRules,
    ::testing::Values(
        RuleCase{"Doc", "Title\n=====\n\n", 0, 13,
                 "HEADINGSECTION [0,12]\n  H1 [0,12]\n    STR [0,5] \"Title\"\n"},
        RuleCase{"Doc", "Title\n--\n\n", 0, 10,
                 "HEADINGSECTION [0,9]\n  H2 [0,9]\n    STR [0,5] \"Title\"\n"},
        // Anything after the underline run, even a space, and there is no Setext heading.
        RuleCase{"Doc", "Title\n===== \n\n", 0, 14,
                 "PARA [0,12]\n  STR [0,5] \"Title\"\n  SPACE [6,13] \"\\n\"\n"
                 "  STR [6,11] \"=====\"\n  SPACE [11,12] \" \"\n"},
        // A seventh number sign is heading text.
        RuleCase{"Doc", "####### x\n\n", 0, 11,
                 "HEADINGSECTION [0,10]\n  H6 [0,10]\n    STR [6,7] \"#\"\n    SPACE [7,8] \" \"\n"
                 "    STR [8,9] \"x\"\n"},
        // ATX headings allow no indentation.
        RuleCase{"Doc", " # x\n\n", 0, 6,
                 "PARA [0,4]\n  STR [1,2] \"#\"\n  SPACE [2,3] \" \"\n  STR [3,4] \"x\"\n"},
        // The closing run and the spaces around it are dropped.
        RuleCase{"Doc", "## word ##\n\n", 0, 12,
                 "HEADINGSECTION [0,11]\n  H2 [0,11]\n    STR [3,7] \"word\"\n"},
        RuleCase{"Doc", "#x\n\n", 0, 4, "HEADINGSECTION [0,3]\n  H1 [0,3]\n    STR [1,2] \"x\"\n"},
        // An explicit label becomes the first child.
        RuleCase{"Doc", "## word [lab] ##\n\n", 0, 18,
                 "HEADINGSECTION [0,17]\n  H2 [0,17]\n    AUTOLABEL [8,13] \"lab\"\n"
                 "    STR [3,7] \"word\"\n"},
        RuleCase{"Doc", "Title [lab]\n---\n\n", 0, 17,
                 "HEADINGSECTION [0,16]\n  H2 [0,16]\n    AUTOLABEL [6,11] \"lab\"\n"
                 "    STR [0,5] \"Title\"\n"},
        // A label has two characters at least: a bracket of one stays in the heading's text.
        RuleCase{
            "Doc", "## word [a] ##\n\n", 0, 16,
            "HEADINGSECTION [0,15]\n  H2 [0,15]\n    STR [3,7] \"word\"\n    SPACE [7,8] \" \"\n"
            "    LINK [8,11] \"\" {}\n      LIST [8,11]\n        STR [9,10] \"a\"\n"},
        // A line followed by a Setext heading ends the paragraph before it.
        RuleCase{"Doc", "a\nTitle\n===\n\n", 0, 13,
                 "PARA [0,1]\n  STR [0,1] \"a\"\nHEADINGSECTION [2,12]\n  H1 [2,12]\n"
                 "    STR [2,7] \"Title\"\n"}));

// Each heading opens a section that ends before the next heading of any level.
INSTANTIATE_TEST_SUITE_P(
    Sections, BlockRules,
    ::testing::Values(
        RuleCase{
            "Doc", "# A\ntext\n## B\ntext\n\n", 0, 20,
            "HEADINGSECTION [0,8]\n  H1 [0,4]\n    STR [2,3] \"A\"\n  PARA [4,8]\n"
            "    STR [4,8] \"text\"\nHEADINGSECTION [9,18]\n  H2 [9,14]\n    STR [12,13] \"B\"\n"
            "  PARA [14,18]\n    STR [14,18] \"text\"\n"},
        RuleCase{"HeadingSection", "# H\n\ntext\n\n\n# Next\n", 0, 12,
                 "HEADINGSECTION [0,9]\n  H1 [0,4]\n    STR [2,3] \"H\"\n  PARA [5,9]\n"
                 "    STR [5,9] \"text\"\n"},
        RuleCase{"HeadingSection", "text\n\n", 0, -1, ""}));

INSTANTIATE_TEST_SUITE_P(
    ParagraphOrPlain, BlockRules,
    ::testing::Values(
        // A last line end that ends the input is consumed by Inlines: the run is plain.
        RuleCase{"Doc", "one line\n", 0, 9,
                 "PLAIN [0,8]\n  STR [0,3] \"one\"\n  SPACE [3,4] \" \"\n"
                 "  STR [4,8] \"line\"\n"},
        RuleCase{"Doc", "one line", 0, 8, ""},
        RuleCase{"Doc", "one line\n\n", 0, 10,
                 "PARA [0,8]\n  STR [0,3] \"one\"\n  SPACE [3,4] \" \"\n"
                 "  STR [4,8] \"line\"\n"},
        RuleCase{"Doc", "one\ntwo  \n", 0, 10,
                 "PLAIN [0,7]\n  STR [0,3] \"one\"\n  SPACE [4,10] \"\\n\"\n  STR [4,7] \"two\"\n"},
        // Leading blank lines and the blank lines after the last block are consumed.
        RuleCase{"Doc", "\n\n  \ntext\n\n\n\n", 0, 13, "PARA [5,9]\n  STR [5,9] \"text\"\n"},
        // A byte order mark is skipped.
        RuleCase{"Doc", "\xEF\xBB\xBFtext\n\n", 0, 9, "PARA [3,7]\n  STR [3,7] \"text\"\n"},
        RuleCase{"Para", "   text\n\n", 0, 9, "PARA [0,7]\n  STR [3,7] \"text\"\n"},
        RuleCase{"Para", "text", 0, -1, ""},
        RuleCase{"Plain", "text", 0, 4, "PLAIN [0,4]\n  STR [0,4] \"text\"\n"},
        // Inlines stops at a line end before a quote, a heading start or a blank line.
        RuleCase{"Inlines", "a\nb\n> q", 0, 3, ""}, RuleCase{"Inlines", "a\n#b", 0, 1, ""},
        RuleCase{"Inlines", "a\n\nb", 0, 1, ""},
        // An HTML element where a paragraph would start: not a paragraph, so plain text.
        RuleCase{"Doc", " <div>x</div>\n\n", 0, 15,
                 "PLAIN [0,13]\n  SPACE [0,1] \" \"\n  RAWHTML [1,6] \"<div>\"\n  STR [6,7] \"x\"\n"
                 "  RAWHTML [7,13] \"</div>\"\n"}));

INSTANTIATE_TEST_SUITE_P(
    RulesAndImages, BlockRules,
    ::testing::Values(
        RuleCase{"Doc", "* * *\n\n", 0, 7, "HORIZONTALRULE [0,0]\n"},
        RuleCase{"Doc", "- - -\n\n", 0, 7, "HORIZONTALRULE [0,0]\n"},
        RuleCase{"Doc", "   _ _ _ _\n\n", 0, 12, "HORIZONTALRULE [0,0]\n"},
        RuleCase{"HorizontalRule", "***\n\n", 0, 5, "HORIZONTALRULE [0,0]\n"},
        RuleCase{"HorizontalRule", "* * *\ntext\n\n", 0, -1, ""},
        RuleCase{"HorizontalRule", "* - *\n\n", 0, -1, ""},
        RuleCase{"HorizontalRule", "* *\n\n", 0, -1, ""},
        RuleCase{
            "Doc", "![alt](x.png)\n\n", 0, 15,
            "IMAGEBLOCK [1,13] {url=\"x.png\", title=\"\"}\n  LIST [1,6]\n    STR [2,5] \"alt\"\n"},
        RuleCase{"Doc", "![alt](x.png)\n\n", FLAG_COMPATIBILITY, 15,
                 "PARA [0,13]\n  IMAGE [1,13] {url=\"x.png\", title=\"\"}\n    LIST [1,6]\n"
                 "      STR [2,5] \"alt\"\n"},
        RuleCase{"ImageBlock", "![alt](x.png) more\n\n", 0, -1, ""}));

// Block recognition is strictly ordered; these pin the places where order decides.
TEST(BlockOrder, FirstMatchingAlternativeWins)
{
    // Indented code before anything else, even a list marker.
    EXPECT_EQ(run_rule("Doc", "    * item\n\n").result.rfind("VERBATIM", 0), 0u);
    // A rule before a list; without the blank line after it the same line is no rule.
    EXPECT_EQ(run_rule("Doc", "* * *\n\n").result, "HORIZONTALRULE [0,0]\n");
    EXPECT_EQ(run_rule("Doc", "* * *\ntext\n\n").result.find("HORIZONTALRULE"), std::string::npos);
    // A paragraph ends before a quote line.
    const std::string quoted = run_rule("Doc", "text\n> quote\n\n").result;
    EXPECT_EQ(quoted.rfind("PARA [0,4]\n  STR [0,4] \"text\"\nBLOCKQUOTE", 0), 0u) << quoted;
    // An HTML block before a paragraph, a heading before HTML.
    EXPECT_EQ(run_rule("Doc", "<div>a</div>\n\ntext\n\n").result,
              "HTMLBLOCK [0,12] \"<div>a</div>\"\nPARA [14,18]\n  STR [14,18] \"text\"\n");
}

TEST(DocumentStart, MetadataOnlyAtTheStartAndOnlyWithAValue)
{
    const auto meta = run_rule("Doc", "Key: value\n\ntext\n\n");
    EXPECT_EQ(meta.result.rfind("METADATA [", 0), 0u) << meta.result;
    // DOCEND takes the bounds recorded when the metadata block ended, and stands last.
    EXPECT_NE(meta.result.find("PARA [12,16]\n  STR [12,16] \"text\"\nDOCEND ["), std::string::npos)
        << meta.result;

    for (int flags : {int(FLAG_COMPATIBILITY), int(FLAG_NO_METADATA)}) {
        const auto off = run_rule("Doc", "Key: value\n\ntext\n\n", flags);
        EXPECT_EQ(off.result.rfind("PARA [0,10]", 0), 0u) << flags << off.result;
        EXPECT_EQ(off.result.find("DOCEND"), std::string::npos);
    }
    const auto bare = run_rule("Doc", "Key:\n\ntext\n\n");
    EXPECT_EQ(bare.result,
              "PARA [0,4]\n  STR [0,4] \"Key:\"\nPARA [6,10]\n  STR [6,10] \"text\"\n");
    EXPECT_EQ(run_rule("Doc", "text\n\nKey: value\n\n").result.find("METADATA"), std::string::npos);
}

TEST(DocumentStart, EmptyInputDoesNotMatchAndLeavesNoResult)
{
    const auto run = run_rule("Doc", "");
    EXPECT_FALSE(run.matched);
    EXPECT_EQ(run.result, "");
}

} // namespace
