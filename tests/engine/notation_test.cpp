// The grammar notation, construct by construct, through test-only rules (notation.peg).
#include <gtest/gtest.h>

#include <string>

#include "tests/support/rule_runner.h"

extern "C" yyrule tolv_notation_rule_named(const char *name);
extern "C" yyrule tolv_untabled_notation_rule_named(const char *name);

namespace {

using tolv::testing::run_rule;

tolv::testing::RuleRun run(const char *rule, const std::string &text, int flags = 0)
{
    yyrule r = tolv_notation_rule_named(rule);
    EXPECT_NE(r, nullptr) << rule;
    return run_rule(r, text, flags);
}

struct Consumption {
    const char *rule;
    std::string input;
    bool matched;
    int consumed;
};

class NotationConsumption : public ::testing::TestWithParam<Consumption> {};

TEST_P(NotationConsumption, MatchesAndConsumes)
{
    const auto &c = GetParam();
    auto r = run(c.rule, c.input);
    EXPECT_EQ(r.matched, c.matched) << c.rule << " on \"" << c.input << "\"";
    EXPECT_EQ(r.consumed, c.consumed) << c.rule << " on \"" << c.input << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Constructs, NotationConsumption,
    ::testing::Values(
        Consumption{"Sequence", "abc7rest", true, 4},
        Consumption{"Sequence", "abx7", false, 0}, // a partial string match gives back its bytes
        Consumption{"Choice", "abz", true, 2},     // first alternative wins
        Consumption{"Choice", "ac", true, 1}, Consumption{"Choice", "y", true, 1},
        Consumption{"Choice", "q", false, 0}, Consumption{"Star", "aaab", true, 4},
        Consumption{"Star", "b", true, 1},
        Consumption{"Star", "aaa", false, 0}, // greedy: never gives an 'a' back
        Consumption{"Plus", "aaa", true, 3}, Consumption{"Plus", "b", false, 0},
        Consumption{"Optional", "ab", true, 2}, Consumption{"Optional", "b", true, 1},
        Consumption{"AndAhead", "ab", true, 1}, Consumption{"AndAhead", "ba", false, 0},
        Consumption{"NotAhead", "ba", true, 1}, Consumption{"NotAhead", "ab", false, 0},
        Consumption{"NotAhead", "", false, 0}, Consumption{"Bytes", "\x01\t\r\n\xC3", true, 5},
        Consumption{"Bytes", "\x01\t\r\n\x7F", false, 0}, Consumption{"Negated", "AB1a", true, 3},
        // a run of plain bytes is skipped by a loop; the byte that ends it is tried as before
        Consumption{"PipeOnLine", "abc|d", true, 4}, Consumption{"PipeOnLine", "|", true, 1},
        Consumption{"PipeOnLine", "ab\ncd|", false, 0},
        Consumption{"PipeOnLine", "ab\rcd|", false, 0}, Consumption{"PipeOnLine", "abc", false, 0},
        // past the first reads of input (runs of 1 KiB and more)
        Consumption{"PipeOnLine", std::string(5000, 'x') + "|", true, 5001},
        Consumption{"PipeOnLine", std::string(5000, 'x') + "\n|", false, 0},
        // a second read of the line, from inside the run the first one read
        Consumption{"PipeTwice", "ab|c|", true, 3}, Consumption{"PipeTwice", "|b|", true, 3},
        Consumption{"PipeTwice", "|\n|", false, 0}, Consumption{"PipeTwice", "ab\r|", false, 0},
        Consumption{"PipeTwice", std::string(5000, 'x') + "|", true, 5001}));

// A call through a byte rule's table does what a call of the rule function does, and a loop over
// plain bytes (or over bytes whose iterations call such rules) what running its iterations
// does: the same verdict, the same bytes consumed,
// the same rule calls counted (which the cache's decisions see) and the same value, compared
// with the same rules compiled without tables (--no-byte-tables), at every byte, alone or
// repeated, before a few kinds of next byte and under the flags the rules test.
namespace {

// Runs the rule with and without its tables on one text and compares what they did.
void expect_tables_change_nothing(const char *rule, const std::string &text, int flags)
{
    yyrule tabled_rule = tolv_notation_rule_named(rule);
    yyrule untabled_rule = tolv_untabled_notation_rule_named(rule);
    ASSERT_TRUE(tabled_rule && untabled_rule) << rule;
    const unsigned long long before = tolv_engine_rule_calls();
    auto untabled = run_rule(untabled_rule, text, flags);
    const unsigned long long middle = tolv_engine_rule_calls();
    auto tabled = run_rule(tabled_rule, text, flags);
    std::string shown;
    for (unsigned char c : text)
        shown += c >= 0x20 && c < 0x7F ? std::string(1, char(c)) : "\\x" + std::to_string(c);
    const std::string where =
        std::string(rule) + " on \"" + shown + "\" flags " + std::to_string(flags);
    EXPECT_EQ(tabled.matched, untabled.matched) << where;
    EXPECT_EQ(tabled.consumed, untabled.consumed) << where;
    EXPECT_EQ(tabled.value, untabled.value) << where;
    EXPECT_EQ(tolv_engine_rule_calls() - middle, middle - before) << where;
}

const int kFlagSets[] = {0, FLAG_SMART, FLAG_COMPATIBILITY, FLAG_SMART | FLAG_COMPATIBILITY};

} // namespace

TEST(Notation, ByteTablesChangeNothing)
{
    const char *rules[] = {"ThroughFlagChar",
                           "ThroughPlainChar",
                           "ThroughNonspacechar",
                           "ThroughBlankLine",
                           "ThroughSp",
                           "ThroughEof",
                           "ThroughStartList",
                           "ThroughLocMarker",
                           "PipeOnLine",
                           "ThroughMathLike",
                           "PlainRun",
                           "PipeTwice",
                           "ThroughSpaceRun",
                           "ThroughLineEnd",
                           "ThroughOpenerPair",
                           "ThroughLinkLike",
                           "ThroughMarkedLetter",
                           "ThroughChunked",
                           "ThroughChunkedBounds"};
    for (const char *rule : rules)
        for (int byte = 1; byte < 255; ++byte)
            for (const char *next :
                 {"", "a", "\n", " ", "|", "\r\n", "bcdefgh  i", "bc~d.e-f", "ab] [cd]<ef>"})
                // Runs of one byte are passed eight bytes a step: runs of 2, 8 and 21.
                for (size_t repeat : {size_t(1), size_t(2), size_t(8), size_t(21)})
                    for (int flags : kFlagSets) {
                        // ThroughMathLike, ThroughLinkLike and ThroughChunkedBounds read their byte
                        // after an 'a'.
                        const bool after_a = rule == std::string("ThroughMathLike") ||
                                             rule == std::string("ThroughLinkLike") ||
                                             rule == std::string("ThroughChunkedBounds");
                        const std::string text = std::string(after_a ? "a" : "") +
                                                 std::string(repeat, char(byte)) + next;
                        expect_tables_change_nothing(rule, text, flags);
                    }
}

// Where a table's entry for a byte leaves the run to a second table by the next byte: every
// pair of a first byte that such tables serve and any next byte, at the end of the text and
// before more of it.
TEST(Notation, SecondByteTablesChangeNothing)
{
    const char *rules[] = {"ThroughSpaceRun",  "ThroughLineEnd",   "ThroughSp",
                           "ThroughBlankLine", "ThroughPlainChar", "ThroughNonspacechar",
                           "ThroughOpenerPair"};
    for (const char *rule : rules)
        for (char first : {' ', '\t', '\n', '\r', '\x02', 'a', '~', '$', '<', '&', '*', '_'})
            for (int second = 1; second < 255; ++second)
                for (const char *rest : {"", "x", "\n", " \n"})
                    for (int flags : kFlagSets)
                        expect_tables_change_nothing(
                            rule, std::string(1, first) + char(second) + rest, flags);
}

// A run that only a few bytes end is read a word at a time: it ends at the first of them
// wherever it lies in a word, and after the last whole word, as the byte-by-byte loop does.
TEST(Notation, LongRunsEndAtTheFirstByteThatEndsThem)
{
    yyrule tabled_rule = tolv_notation_rule_named("PipeOnLine");
    yyrule untabled_rule = tolv_untabled_notation_rule_named("PipeOnLine");
    for (int length = 0; length < 40; ++length)
        for (const char *end : {"|", "\n|", "\r|", "\x7B|", ""}) {
            const std::string text = std::string(size_t(length), 'x') + end + "yy|yy\n|";
            auto tabled = run_rule(tabled_rule, text, 0);
            auto untabled = run_rule(untabled_rule, text, 0);
            EXPECT_EQ(tabled.matched, untabled.matched) << text;
            EXPECT_EQ(tabled.consumed, untabled.consumed) << text;
        }
}

TEST(Notation, CaptureGivesTextAndBounds)
{
    auto r = run("Word", "hello world");
    ASSERT_TRUE(r.matched);
    EXPECT_EQ(r.value, "STR [0,5] \"hello\"\n");
}

TEST(Notation, EmptyCaptureGivesEmptyTextAndEqualBounds)
{
    auto r = run("EmptyCapture", "z");
    ASSERT_TRUE(r.matched);
    EXPECT_EQ(r.value, "STR [0,0] \"\"\n");
}

TEST(Notation, LabelsBindSubResultsInOrder)
{
    auto r = run("Pair", "left right");
    ASSERT_TRUE(r.matched);
    EXPECT_EQ(r.value, "LIST [0,0]\n  STR [0,4] \"left\"\n  STR [5,10] \"right\"\n");
}

TEST(Notation, CaptureInFailedAlternativeMovesRecordedBounds)
{
    auto r = run("StaleBounds", "ab");
    ASSERT_TRUE(r.matched);
    EXPECT_EQ(r.value, "STR [0,2] \"ab\"\n");
}

TEST(Notation, ActionOfFailedAlternativeNeverRuns)
{
    // Were the first alternative's Word action kept, the value would be a list of two.
    auto r = run("FailedAction", "abc?");
    ASSERT_TRUE(r.matched);
    EXPECT_EQ(r.consumed, 4);
    EXPECT_EQ(r.value, "STR [0,3] \"abc\"\n");
}

TEST(Notation, ActionWithoutCaptureRecordsLastCaptureBounds)
{
    auto r = run("Recorded", "abc z");
    ASSERT_TRUE(r.matched);
    EXPECT_EQ(r.value, "STR [0,3] \"recorded\"\n");
}

TEST(Notation, LocMarkerRecordsWhereItMatched)
{
    auto r = run("Marker", "abc");
    ASSERT_TRUE(r.matched);
    EXPECT_EQ(r.value, "LOCMARKER [2,2]\n");
}

TEST(Notation, FlagPredicates)
{
    struct Case {
        int flags;
        const char *input;
        bool matched;
        const char *value;
    } cases[] = {
        {FLAG_SMART, "s", true, "STR [0,0] \"smart\"\n"},
        {0, "p", true, "STR [0,0] \"plain\"\n"},
        {FLAG_NOTES, "p", false, ""}, // both tests must hold
        {FLAG_NOTES, "n", true, "STR [0,0] \"other\"\n"},
        {0, "s", false, ""},
    };
    for (const auto &c : cases) {
        auto r = run("Flags", c.input, c.flags);
        EXPECT_EQ(r.matched, c.matched) << c.input << " flags " << c.flags;
        EXPECT_EQ(r.value, c.value) << c.input << " flags " << c.flags;
    }
}

TEST(Notation, QueueGrowsPastItsFirstAllocation)
{
    std::string text;
    for (int k = 0; k < 300; ++k) text += "w ";
    auto r = run("Words", text);
    ASSERT_TRUE(r.matched);
    EXPECT_EQ(r.consumed, 600);
    // one line for the list, one for each word, the last word where it stands
    size_t lines = 0;
    for (char c : r.value) lines += c == '\n';
    EXPECT_EQ(lines, 301u);
    EXPECT_NE(r.value.find("STR [598,599] \"w\"\n"), std::string::npos);
}

TEST(Notation, ValueStackGrowsPastItsFirstAllocation)
{
    const int depth = 300;
    std::string text(depth, '(');
    text += 'x';
    text += std::string(depth, ')');
    auto r = run("Nest", text);
    ASSERT_TRUE(r.matched);
    EXPECT_EQ(r.consumed, 2 * depth + 1);
    std::string innermost = std::string(2 * depth, ' ') + "STR [0,0] \"x\"\n";
    EXPECT_NE(r.value.find(innermost), std::string::npos);
}

TEST(Notation, NestingBeyondTheDepthBoundFailsInsteadOfOverflowing)
{
    const int depth = 100000;
    std::string text(depth, '(');
    text += 'x';
    text += std::string(depth, ')');
    auto r = run("Nest", text);
    EXPECT_FALSE(r.matched);
    EXPECT_EQ(r.consumed, 0);
}

} // namespace
