// DocForOPML: headings, the plain lines under them and an optional metadata block.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/rule_runner.h"

namespace {

using tolv::testing::run_rule;

struct OutlineCase {
    const char *name;
    std::string input;
    int flags;
    std::string dump;
};

class OutlineGrammar : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(OutlineGrammar, ReadsTheOutline)
{
    const OutlineCase &c = GetParam();
    auto run = run_rule("DocForOPML", c.input, c.flags);
    ASSERT_TRUE(run.matched);
    EXPECT_EQ(run.consumed, int(c.input.size()));
    EXPECT_EQ(run.result, c.dump);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutlineGrammar,
    ::testing::Values(
        OutlineCase{"GroupsOfLinesUnderHeadings", "# A\nx\ny\n\nz\n## B\n\n", 0,
                    "HEADINGSECTION [0,0]\n"
                    "  H1 [2,3] \"A\"\n"
                    "  PLAIN [0,0]\n"
                    "    STR [4,6] \"x\\n\"\n"
                    "    STR [6,8] \"y\\n\"\n"
                    "  PLAIN [0,0]\n"
                    "    STR [9,11] \"z\\n\"\n"
                    "HEADINGSECTION [0,0]\n"
                    "  H2 [14,15] \"B\"\n"},
        // The closing run of "#" and the spaces before it are not heading text; inline markup
        // is kept as written, and plain lines are not parsed either.
        OutlineCase{"RawHeadingText", "### *a*  [b] ###  \n`c` _d_\n\n", 0,
                    "HEADINGSECTION [0,0]\n"
                    "  H3 [4,12] \"*a*  [b]\"\n"
                    "  PLAIN [0,0]\n"
                    "    STR [19,27] \"`c` _d_\\n\"\n"},
        OutlineCase{"SetextHeadings", "Top *x*\n===\nline\nSub\n---\n\n", 0,
                    "HEADINGSECTION [0,0]\n"
                    "  H1 [0,7] \"Top *x*\"\n"
                    "  PLAIN [0,0]\n"
                    "    STR [12,17] \"line\\n\"\n"
                    "HEADINGSECTION [0,0]\n"
                    "  H2 [17,20] \"Sub\"\n"},
        // Text before the first heading stands in the result by itself.
        OutlineCase{"LinesBeforeTheFirstHeading", "intro\n\n# A\n\n", 0,
                    "PLAIN [0,0]\n"
                    "  STR [0,6] \"intro\\n\"\n"
                    "HEADINGSECTION [0,0]\n"
                    "  H1 [9,10] \"A\"\n"},
        // Only where the heading grammar sees an ATX heading: an indented "#" is text.
        OutlineCase{"IndentedNumberSignIsText", " # y\nz\n\n", 0,
                    "PLAIN [0,0]\n"
                    "  STR [0,5] \" # y\\n\"\n"
                    "  STR [5,7] \"z\\n\"\n"},
        // A code block is one plain group of its lines as written; its "#" lines are code.
        OutlineCase{"FencedCodeIsOneGroup", "# A\n```\n# b\n\nc\n```\n\n", 0,
                    "HEADINGSECTION [0,0]\n"
                    "  H1 [2,3] \"A\"\n"
                    "  PLAIN [0,0]\n"
                    "    STR [4,19] \"```\\n# b\\n\\nc\\n```\\n\"\n"},
        // Plain Markdown has no fences: there the "#" line is a heading.
        OutlineCase{"NoFencesInCompatibilityMode", "```\n# b\n```\n\n", FLAG_COMPATIBILITY,
                    "PLAIN [0,0]\n"
                    "  STR [0,4] \"```\\n\"\n"
                    "HEADINGSECTION [0,0]\n"
                    "  H1 [6,7] \"b\"\n"
                    "  PLAIN [0,0]\n"
                    "    STR [8,12] \"```\\n\"\n"},
        OutlineCase{"IndentedCodeIsOneGroup", "    x\n\n    y\n---\n\n", 0,
                    "PLAIN [0,0]\n"
                    "  STR [0,13] \"    x\\n\\n    y\\n\"\n"
                    "PLAIN [0,0]\n"
                    "  STR [13,17] \"---\\n\"\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(OutlineGrammar, MetadataFirstUnlessCompatibility)
{
    const std::string text = "Title: T\n\n# A\n\n";
    auto run = run_rule("DocForOPML", text);
    ASSERT_TRUE(run.matched);
    EXPECT_EQ(run.result.rfind("METADATA ", 0), 0u) << run.result;
    EXPECT_NE(run.result.find("METADATAKEY [0,5] \"Title\""), std::string::npos) << run.result;

    auto plain = run_rule("DocForOPML", text, FLAG_COMPATIBILITY);
    ASSERT_TRUE(plain.matched);
    EXPECT_EQ(plain.result.rfind("PLAIN ", 0), 0u) << plain.result;
    // The metadata test of the document grammar is not consulted here.
    EXPECT_EQ(run_rule("DocForOPML", text, FLAG_NO_METADATA).result, run.result);
}

TEST(OutlineGrammar, EmptyTextDoesNotMatch)
{
    EXPECT_FALSE(run_rule("DocForOPML", "").matched);
}

} // namespace
