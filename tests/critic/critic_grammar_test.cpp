// DocForCritic: the text split into plain runs and complete Critic marks.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/rule_runner.h"

namespace {

using tolv::testing::run_rule;

struct CriticCase {
    const char *name;
    std::string input;
    std::string dump; // parser_data.result after the match
};

class CriticGrammar : public ::testing::TestWithParam<CriticCase> {};

TEST_P(CriticGrammar, SplitsTextIntoRunsAndMarks)
{
    const CriticCase &c = GetParam();
    auto run = run_rule("DocForCritic", c.input);
    ASSERT_TRUE(run.matched);
    EXPECT_EQ(run.consumed, int(c.input.size()));
    EXPECT_EQ(run.result, c.dump);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CriticGrammar,
    ::testing::Values(
        CriticCase{"NoMark", "# Title\n\n*plain* {text} and ~~ and -- \n",
                   "STR [0,39] \"# Title\\n\\n*plain* {text} and ~~ and -- \\n\"\n"},
        CriticCase{"AdditionInTheMiddle", "a {++b++} c",
                   "STR [0,2] \"a \"\nCRITICADDITION [2,9] \"b\"\nSTR [9,11] \" c\"\n"},
        CriticCase{"EveryKind", "{--d--}{~~o~>n~~}{==h==}{>>c<<}",
                   "CRITICDELETION [0,7] \"d\"\n"
                   "CRITICSUBSTITUTION [7,17]\n"
                   "  CRITICDELETION [10,11] \"o\"\n"
                   "  CRITICADDITION [13,14] \"n\"\n"
                   "CRITICHIGHLIGHT [17,24] \"h\"\n"
                   "CRITICCOMMENT [24,31] \"c\"\n"},
        // A mark reaches the first closing sequence, across line ends and blank lines.
        CriticCase{"MarkOverBlankLine", "{++one\n\ntwo++}++}",
                   "CRITICADDITION [0,14] \"one\\n\\ntwo\"\nSTR [14,17] \"++}\"\n"},
        CriticCase{"EmptyMark", "x{++++}", "STR [0,1] \"x\"\nCRITICADDITION [1,7] \"\"\n"},
        // Near misses of an opening sequence are text.
        CriticCase{"NearMisses", "{+ {- {~ {= {> {{", "STR [0,17] \"{+ {- {~ {= {> {{\"\n"},
        CriticCase{"ByteOrderMarkDropped", "\xEF\xBB\xBFtext", "STR [3,7] \"text\"\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// An opening sequence that begins no complete mark stops the rule before the end: no tree.
TEST(CriticGrammar, IncompleteMarkLeavesNoTree)
{
    for (const char *text : {"a {++b", "{--never closed", "x {~~old~>new", "{~~no arrow~~}", "{==h",
                             "{>>c<<", "ok {++fine++} then {==broken"}) {
        auto run = run_rule("DocForCritic", text);
        EXPECT_FALSE(run.matched) << text;
        EXPECT_EQ(run.result, "") << text;
    }
}

TEST(CriticGrammar, EmptyTextDoesNotMatch)
{
    EXPECT_FALSE(run_rule("DocForCritic", "").matched);
    EXPECT_FALSE(run_rule("DocForCritic", "\xEF\xBB\xBF").matched);
}

TEST(CriticGrammar, RawStringStopsBeforeEachOpeningSequence)
{
    for (const char *opening : {"{++", "{--", "{~~", "{==", "{>>"}) {
        auto run = run_rule("RawString", std::string("abc") + opening + "x");
        EXPECT_TRUE(run.matched) << opening;
        EXPECT_EQ(run.consumed, 3) << opening;
        EXPECT_EQ(run.value, "STR [0,3] \"abc\"\n") << opening;
        EXPECT_FALSE(run_rule("RawString", std::string(opening) + "x").matched) << opening;
    }
}

// A long text of many marks is read as a flat run list, with no nesting to exhaust.
TEST(CriticGrammar, ThousandsOfMarks)
{
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "w {++a++}{--b--} ";
    auto run = run_rule("DocForCritic", text);
    ASSERT_TRUE(run.matched);
    EXPECT_EQ(run.consumed, int(text.size()));
}

} // namespace
