// The inline core, rule by rule: character classes and their flag-dependent members, text
// runs, spaces, line ends, emphasis, code spans, raw HTML, entities, escapes and Symbol.
#include <gtest/gtest.h>

#include "rule_cases.h"

namespace {

using tolv::testing::expect_rule_case;
using tolv::testing::RuleCase;
using tolv::testing::run_rule;

class InlineRules : public ::testing::TestWithParam<RuleCase> {};
TEST_P(InlineRules, ConsumeAndBuild)
{
    expect_rule_case(GetParam());
}

// Which bytes end a text run depends on the flags.
INSTANTIATE_TEST_SUITE_P(
    CharacterClasses, InlineRules,
    ::testing::Values(
        RuleCase{"SpecialChar", "*", 0, 1, ""}, RuleCase{"SpecialChar", "#", 0, 1, ""},
        RuleCase{"SpecialChar", ".", 0, -1, ""}, RuleCase{"SpecialChar", ".", FLAG_SMART, 1, ""},
        RuleCase{"SpecialChar", "-", FLAG_SMART, 1, ""}, RuleCase{"SpecialChar", "^", 0, -1, ""},
        RuleCase{"SpecialChar", "^", FLAG_NOTES, 1, ""}, RuleCase{"SpecialChar", "{", 0, -1, ""},
        RuleCase{"SpecialChar", "{", FLAG_CRITIC, 1, ""}, RuleCase{"SpecialChar", "~", 0, 1, ""},
        RuleCase{"SpecialChar", "~", FLAG_COMPATIBILITY, -1, ""},
        RuleCase{"SpecialChar", "|", 0, 1, ""},
        RuleCase{"SpecialChar", "|", FLAG_COMPATIBILITY, -1, ""},
        RuleCase{"NormalChar", "\xC3\xA9", 0, 1, ""}, RuleCase{"NormalChar", "\t", 0, -1, ""},
        RuleCase{"NormalChar", "\r", 0, -1, ""}, RuleCase{"Alphanumeric", "\x80", 0, 1, ""},
        RuleCase{"Alphanumeric", "_", 0, -1, ""}, RuleCase{"NonPunctChar", ",", 0, -1, ""},
        RuleCase{"NonPunctChar", "x", 0, 1, ""}, RuleCase{"EscapableChar", "}", 0, 1, ""},
        RuleCase{"EscapableChar", "%", 0, -1, ""}, RuleCase{"EscapableChar", "&", 0, -1, ""}));

INSTANTIATE_TEST_SUITE_P(
    TextRuns, InlineRules,
    ::testing::Values(
        // An underscore before a letter continues the word; the LIST takes the recorded bounds,
        // which the last (failed) chunk attempt left at the end of the run.
        RuleCase{"Inline", "snake_case_word", 0, 15,
                 "LIST [15,15]\n  STR [0,5] \"snake\"\n  STR [5,15] \"_case_word\"\n"},
        RuleCase{"Inline", "don't", 0, 3, "STR [0,3] \"don\"\n"},
        RuleCase{"Inline", "don't", FLAG_SMART, 5,
                 "LIST [5,5]\n  STR [0,3] \"don\"\n  APOSTROPHE [3,3]\n  STR [4,5] \"t\"\n"},
        RuleCase{"Inline", "a-b. c", 0, 4, "STR [0,4] \"a-b.\"\n"},
        RuleCase{"Inline", "a-b. c", FLAG_SMART, 1, "STR [0,1] \"a\"\n"},
        RuleCase{"Inline", "x^2", 0, 3, "STR [0,3] \"x^2\"\n"},
        RuleCase{"Inline", "x^2", FLAG_NOTES, 3, ""},
        RuleCase{"Inline", "x~y", FLAG_COMPATIBILITY, 3, "STR [0,3] \"x~y\"\n"},
        RuleCase{"Inline", " \t  x", 0, 4, "SPACE [0,4] \" \"\n"},
        RuleCase{"Inline", "!", 0, 1, "STR [0,1] \"!\"\n"}));

// A line end joins lines unless the next line ends the paragraph. NormalEndline has no capture
// of its own: its SPACE takes the bounds of the next line, captured by the Setext look-ahead.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, InlineRules,
    ::testing::Values(
        RuleCase{"Inline", " \nnext", 0, 2, "SPACE [2,6] \"\\n\"\n"},
        RuleCase{"Inline", "  \nnext", 0, 3, "LINEBREAK [3,7] \"\\n\"\n"},
        RuleCase{"Inline", "\r\nnext", 0, 2, ""}, RuleCase{"Inline", "\n\x02\x02next", 0, 3, ""},
        RuleCase{"Inline", "\n", 0, 1, ""}, // at the end of the input: no node
        RuleCase{"Inline", "\n\nnext", 0, -1, ""}, RuleCase{"Inline", "\n> quote", 0, -1, ""},
        RuleCase{"Inline", "\n#x", 0, -1, ""}, RuleCase{"Inline", "\nTitle\n===\n", 0, -1, ""},
        RuleCase{"Inline", "\nTitle\n--\n", 0, -1, ""},
        RuleCase{"Inline", "\nTitle\n= =\n", 0, 1, ""}));

INSTANTIATE_TEST_SUITE_P(
    Emphasis, InlineRules,
    ::testing::Values(
        RuleCase{"Inline", "*b*", 0, 3, "EMPH [0,3]\n  STR [1,2] \"b\"\n"},
        RuleCase{"Inline", "_b_", 0, 3, "EMPH [0,3]\n  STR [1,2] \"b\"\n"},
        RuleCase{"Inline", "**s**", 0, 5, "STRONG [0,5]\n  STR [2,3] \"s\"\n"},
        RuleCase{"Inline", "__s__", 0, 5, "STRONG [0,5]\n  STR [2,3] \"s\"\n"},
        RuleCase{"Inline", "***both***", 0, 10,
                 "STRONG [0,10]\n  EMPH [2,8]\n    STR [3,7] \"both\"\n"},
        RuleCase{"Inline", "___t___", 0, 7, "STRONG [0,7]\n  EMPH [2,5]\n    STR [3,4] \"t\"\n"},
        RuleCase{"Inline", "***bold** rest*", 0, 15,
                 "EMPH [0,15]\n  STRONG [1,9]\n    STR [3,7] \"bold\"\n  SPACE [9,10] \" \"\n"
                 "  STR [10,14] \"rest\"\n"},
        RuleCase{"Inline", "*a **b** c*", 0, 11,
                 "EMPH [0,11]\n  STR [1,2] \"a\"\n  SPACE [2,3] \" \"\n  STRONG [3,8]\n"
                 "    STR [5,6] \"b\"\n  SPACE [8,9] \" \"\n  STR [9,10] \"c\"\n"},
        RuleCase{"Inline", "_a __b__ c_", 0, 11,
                 "EMPH [0,11]\n  STR [1,2] \"a\"\n  SPACE [2,3] \" \"\n  STRONG [3,8]\n"
                 "    STR [5,6] \"b\"\n  SPACE [8,9] \" \"\n  STR [9,10] \"c\"\n"},
        // No rule looks before a closer.
        RuleCase{"Inline", "*a *", 0, 4, "EMPH [0,4]\n  STR [1,2] \"a\"\n  SPACE [2,3] \" \"\n"},
        // Emphasis runs over a soft line break but not over a blank line.
        RuleCase{"Inline", "*a\nb*", 0, 5, ""},
        RuleCase{"Inline", "*a\n\nb*", 0, 1, "STR [0,1] \"*\"\n"},
        // An opener before white space, or without a closer, is text.
        RuleCase{"Inline", "* a*", 0, 1, "STR [0,1] \"*\"\n"},
        RuleCase{"Inline", "*unclosed", 0, 1, "STR [0,1] \"*\"\n"},
        RuleCase{"Inline", "**unclosed*", 0, 1, "STR [0,1] \"*\"\n"},
        RuleCase{"Inline", "__unclosed", 0, 1, "STR [0,1] \"_\"\n"},
        // Long runs and runs standing between spaces are text, before any emphasis rule.
        RuleCase{"Inline", "____", 0, 4, "STR [0,4] \"____\"\n"},
        RuleCase{"Inline", "**********x**********", 0, 10, "STR [0,10] \"**********\"\n"},
        RuleCase{"Inline", " * b", 0, 2, "STR [0,2] \" *\"\n"},
        RuleCase{"Inline", " __ b", 0, 3, "STR [0,3] \" __\"\n"},
        RuleCase{"Inline", " *b*", 0, 1, "SPACE [0,1] \" \"\n"}));

INSTANTIATE_TEST_SUITE_P(
    CodeSpans, InlineRules,
    ::testing::Values(RuleCase{"Inline", "``a`b``", 0, 7, "CODE [2,5] \"a`b\"\n"},
                      RuleCase{"Inline", "` a `", 0, 5, "CODE [2,3] \"a\"\n"},
                      RuleCase{"Inline", "``a ` b``", 0, 9, "CODE [2,7] \"a ` b\"\n"},
                      RuleCase{"Inline", "`````x`````", 0, 11, "CODE [5,6] \"x\"\n"},
                      RuleCase{"Inline", "`a\nb`", 0, 5, "CODE [1,4] \"a\\nb\"\n"},
                      RuleCase{"Inline", "`a\n\nb`", 0, 1, "STR [0,1] \"`\"\n"},
                      RuleCase{"Inline", "``a`", 0, 1, "STR [0,1] \"`\"\n"},
                      RuleCase{"Inline", "``````x``````", 0, 1, "STR [0,1] \"`\"\n"},
                      RuleCase{"Code", "`", 0, -1, ""}));

INSTANTIATE_TEST_SUITE_P(
    HtmlEntitiesEscapes, InlineRules,
    ::testing::Values(RuleCase{"Inline", "<b>x", 0, 3, "RAWHTML [0,3] \"<b>\"\n"},
                      RuleCase{"Inline", "</b >", 0, 5, "RAWHTML [0,5] \"</b >\"\n"},
                      RuleCase{"Inline", "<br/>", 0, 5, "RAWHTML [0,5] \"<br/>\"\n"},
                      RuleCase{"Inline", "<a href=\"x\" title='y'>", 0, 22,
                               "RAWHTML [0,22] \"<a href=\\\"x\\\" title='y'>\"\n"},
                      RuleCase{"Inline", "<!-- c -->", 0, 10, "RAWHTML [0,10] \"<!-- c -->\"\n"},
                      RuleCase{"Inline", "<script>a<b</script>", 0, 20,
                               "RAWHTML [0,20] \"<script>a<b</script>\"\n"},
                      RuleCase{"Inline", "<b>", FLAG_FILTER_HTML, 3, "LIST [0,3]\n"},
                      RuleCase{"Inline", "< 3", 0, 1, "STR [0,1] \"<\"\n"},
                      RuleCase{"Inline", "&copy;", 0, 6, "RAWHTML [0,6] \"&copy;\"\n"},
                      RuleCase{"Inline", "&#x41;", 0, 6, "RAWHTML [0,6] \"&#x41;\"\n"},
                      RuleCase{"Inline", "&#65;", 0, 5, "RAWHTML [0,5] \"&#65;\"\n"},
                      RuleCase{"Inline", "& x", 0, 1, "STR [0,1] \"&\"\n"},
                      RuleCase{"Inline", "&nosemi", 0, 1, "STR [0,1] \"&\"\n"},
                      RuleCase{"Inline", "\\*", 0, 2, "STR [1,2] \"*\"\n"},
                      RuleCase{"Inline", "\\%", 0, 1, "STR [0,1] \"\\\\\"\n"},
                      RuleCase{"Inline", "\\\nx", 0, 1, "STR [0,1] \"\\\\\"\n"}));

// Every alternative of the choice is reachable in its place: a lone special character that
// starts nothing falls through to Symbol, one byte at a time.
TEST(InlineChoice, EverySpecialCharacterAloneIsOneCharacterText)
{
    for (const char *c : {"*", "_", "`", "&", "[", "]", "(", ")", "<", "!", "#", "\\", "'", "\""}) {
        const auto run = run_rule("Inline", c);
        ASSERT_TRUE(run.matched) << c;
        EXPECT_EQ(run.consumed, 1) << c;
        EXPECT_EQ(run.value, std::string("STR [0,1] \"") +
                                 (c[0] == '\\' || c[0] == '"' ? "\\" : "") + c + "\"\n")
            << c;
    }
}

// Inline fails at the end of the input and at a line end that ends the paragraph, and never
// otherwise: any one byte (except NUL and 0xFF, which end the input) starts some element.
TEST(InlineChoice, FailsOnlyAtTheEndOrAtAParagraphEnd)
{
    EXPECT_FALSE(run_rule("Inline", "").matched);
    for (int byte = 1; byte < 0xFF; ++byte) {
        if (byte == '\n' || byte == '\r') continue;
        const std::string text(1, static_cast<char>(byte));
        for (int flags : {0, int(FLAG_COMPATIBILITY), FLAG_SMART | FLAG_NOTES | FLAG_CRITIC}) {
            const auto run = run_rule("Inline", text, flags);
            EXPECT_TRUE(run.matched && run.consumed == 1) << "byte " << byte << " flags " << flags;
        }
    }
}

// The emphasis alternatives are missing from NonEmphInline, but Strong is kept.
TEST(InlineChoice, NonEmphInlineKeepsStrongOnly)
{
    EXPECT_EQ(run_rule("NonEmphInline", "*b*").value, "STR [0,1] \"*\"\n");
    EXPECT_EQ(run_rule("NonEmphInline", "**b**").value, "STRONG [0,5]\n  STR [2,3] \"b\"\n");
}

// The gates of the choice: alternatives from the other inline areas are tried only under their
// flags, and in their place in the order. Only the kind of the element is checked here; its
// content belongs to those areas.
TEST(InlineChoice, GatedAlternativesFollowTheirFlags)
{
    struct Gate {
        const char *input;
        int flags;
        int consumed;
        const char *kind;
    };
    const Gate gates[] = {
        {"$x$ y", 0, 3, "MATH ["},
        {"$x$ y", FLAG_COMPATIBILITY, 3, "STR [0,3] \"$x$\""},
        {"{++a++}", FLAG_CRITIC, 7, "CRITICADDITION ["},
        {"{++a++}", 0, 7, "STR [0,7] \"{++a++}\""},
        {"[#cite]", 0, 7, "CITATIONREFERENCE ["},
        {"[#cite]", FLAG_COMPATIBILITY, 7, "LINK ["},
        {"[^n]", FLAG_NOTES, 4, "NOTEREFERENCE ["},
        {"...", FLAG_SMART, 3, "ELLIPSIS ["},
        {"...", 0, 3, "STR [0,3] \"...\""},
    };
    for (const Gate &g : gates) {
        const auto run = run_rule("Inline", g.input, g.flags);
        EXPECT_EQ(run.consumed, g.consumed) << g.input << " flags " << g.flags;
        EXPECT_EQ(run.value.rfind(g.kind, 0), 0u) << g.input << " flags " << g.flags << "\n"
                                                  << run.value;
    }
}

} // namespace
