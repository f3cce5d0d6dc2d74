// The engine's input handling, buffers, commit and the lexical rules of the grammar.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/rule_runner.h"

namespace {

using tolv::testing::run_rule;

struct Lexical {
    const char *rule;
    std::string input;
    bool matched;
    int consumed;
};

class LexicalRules : public ::testing::TestWithParam<Lexical> {};

TEST_P(LexicalRules, MatchAndConsume)
{
    const auto &c = GetParam();
    auto r = run_rule(c.rule, c.input);
    EXPECT_EQ(r.matched, c.matched) << c.rule << " on \"" << c.input << "\"";
    EXPECT_EQ(r.consumed, c.consumed) << c.rule << " on \"" << c.input << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Table, LexicalRules,
    ::testing::Values(
        Lexical{"Eof", "", true, 0}, Lexical{"Eof", "x", false, 0},
        Lexical{"Newline", "\nx", true, 1}, Lexical{"Newline", "\r\nx", true, 2},
        Lexical{"Newline", "\rx", true, 1},
        Lexical{"Newline", "\n\x02\x02x", true, 3}, // filler bytes after a line end go with it
        Lexical{"Newline", "\x02\n", false, 0}, Lexical{"Sp", " \t x", true, 3},
        Lexical{"Sp", "x", true, 0}, Lexical{"Spnl", "  \n  x", true, 5},
        Lexical{"Spnl", "  \n\n", true, 3}, Lexical{"Nonspacechar", "x", true, 1},
        Lexical{"Nonspacechar", " ", false, 0}, Lexical{"Nonspacechar", "\r", false, 0},
        Lexical{"BlankLine", "  \t\nx", true, 4}, Lexical{"BlankLine", " x\n", false, 0},
        Lexical{"NonindentSpace", "   x", true, 3}, Lexical{"NonindentSpace", "    x", true, 3},
        Lexical{"NonindentSpace", "\x02\x02x", true, 2}, Lexical{"NonindentSpace", "x", true, 0},
        Lexical{"Indent", "    x", true, 4}, Lexical{"Indent", "\tx", true, 1},
        Lexical{"Indent", "\x02\x02\tx", true, 3}, Lexical{"Indent", "   x", false, 0},
        Lexical{"RawLine", "abc\ndef", true, 4}, Lexical{"RawLine", "abc", true, 3},
        Lexical{"RawLine", "", false, 0}, Lexical{"IndentedLine", "    code\n", true, 9},
        Lexical{"IndentedLine", "code\n", false, 0},
        Lexical{"OptionallyIndentedLine", "code\n", true, 5},
        Lexical{"NonblankIndentedLine", "    \n", false, 0},
        Lexical{"NonblankIndentedLine", "    x\n", true, 6}, Lexical{"StartList", "x", true, 0},
        Lexical{"StartList", "", false, 0}, Lexical{"LocMarker", "", false, 0}));

TEST(LexicalRules, LineBuildsStrWithCaptureBounds)
{
    struct Case {
        std::string input;
        std::string value;
    } cases[] = {
        {"abc\ndef", "STR [0,4] \"abc\\n\"\n"},
        {"abc", "STR [0,3] \"abc\"\n"},
        {"ab\r\n\x02\x02z", "STR [0,6] \"ab\\x0d\\n\\x02\\x02\"\n"},
    };
    for (const auto &c : cases) {
        auto r = run_rule("Line", c.input);
        ASSERT_TRUE(r.matched) << c.input;
        EXPECT_EQ(r.value, c.value);
    }
}

TEST(EngineInput, NulEndsTheInput)
{
    const std::string text("ab\0cd", 5);
    auto r = run_rule("Line", text);
    ASSERT_TRUE(r.matched);
    EXPECT_EQ(r.value, "STR [0,2] \"ab\"\n");
}

TEST(EngineInput, ByteFFIsNeverDeliveredAndReadingGoesOnAfterIt)
{
    // The read that meets 0xFF reports the end of input (ending the line's first form); the
    // next read delivers the byte after it, so the rest of the line is still taken.
    auto r = run_rule("Line", "a\xFF"
                              "b");
    ASSERT_TRUE(r.matched);
    EXPECT_EQ(r.value, "STR [0,2] \"ab\"\n");
}

TEST(EngineInput, EmptyTextDoesNotMatchAndLeavesResultNull)
{
    auto r = run_rule("StartList", "");
    EXPECT_FALSE(r.matched);
    EXPECT_EQ(r.result, "");
}

// Runs Line over a text in a fresh engine and reports the buffer capacity afterwards.
int buffer_after_line(const std::string &text)
{
    parser_data *data = mk_parser_data(text.c_str(), 0);
    parse_engine engine;
    yyinit(&engine);
    engine.data = data;
    EXPECT_TRUE(yyparse_from(&engine, tolv_rule_named("Line")));
    free_node_tree(engine.value);
    const int capacity = engine.buf_capacity;
    yydeinit(&engine);
    free_parser_data(data);
    return capacity;
}

TEST(EngineBuffers, KeepFiveHundredTwelveBytesFreeBeyondThePosition)
{
    // A line of n bytes reads up to index n (where it meets the end); the buffer must have
    // 512 bytes free beyond each index read.
    EXPECT_EQ(buffer_after_line(std::string(512, 'x')), 1024);
    EXPECT_EQ(buffer_after_line(std::string(513, 'x')), 2048);
    EXPECT_EQ(buffer_after_line(std::string(1537, 'x')), 4096);
}

TEST(EngineCalls, NextCallStartsAtFirstUnconsumedByteWithOffsetsFromThere)
{
    const std::string text = "ab\ncd\n";
    parser_data *data = mk_parser_data(text.c_str(), 0);
    parse_engine *engine = yyparse_new(data);
    yyrule line = tolv_rule_named("Line");

    ASSERT_TRUE(yyparse_from(engine, line));
    EXPECT_EQ(tolv::testing::take_dump(engine->value), "STR [0,3] \"ab\\n\"\n");
    free_node_tree(engine->value);
    ASSERT_TRUE(yyparse_from(engine, line));
    EXPECT_EQ(tolv::testing::take_dump(engine->value), "STR [0,3] \"cd\\n\"\n");
    free_node_tree(engine->value);
    engine->value = nullptr;
    EXPECT_EQ(engine->discarded, 6);
    EXPECT_FALSE(yyparse_from(engine, line)); // nothing left
    EXPECT_EQ(engine->discarded, 6);

    yyparse_free(engine);
    free_parser_data(data);
}

TEST(EngineCalls, WhereALineWasReadIsForgottenByTheNextCall)
{
    // The engine remembers where the last read of a line ended; the next call's positions
    // count from another front of the buffer, where that end means nothing. (The first call
    // reads before any input is there; the second leaves a long line remembered from 0.)
    const std::string text = "a\nlong second line\nx\ny\n";
    parser_data *data = mk_parser_data(text.c_str(), 0);
    parse_engine *engine = yyparse_new(data);
    yyrule line = tolv_rule_named("Line");
    for (const char *expected : {"STR [0,2] \"a\\n\"\n", "STR [0,17] \"long second line\\n\"\n",
                                 "STR [0,2] \"x\\n\"\n", "STR [0,2] \"y\\n\"\n"}) {
        ASSERT_TRUE(yyparse_from(engine, line));
        EXPECT_EQ(tolv::testing::take_dump(engine->value), expected);
        free_node_tree(engine->value);
        engine->value = nullptr;
    }
    yyparse_free(engine);
    free_parser_data(data);
}

TEST(EngineCalls, InitAndDeinitLeaveAZeroedReusableState)
{
    parse_engine engine;
    yyinit(&engine);
    EXPECT_EQ(engine.buf, nullptr);
    EXPECT_EQ(engine.buf_capacity, 0);
    yydeinit(&engine); // nothing allocated: nothing to free
    EXPECT_EQ(engine.buf, nullptr);
}

TEST(EngineCalls, EveryStartRuleIsKnownByName)
{
    for (const char *name : {"Doc", "DocForCritic", "DocForOPML", "DocForMetaDataOnly"})
        EXPECT_NE(tolv_rule_named(name), nullptr) << name;
    EXPECT_EQ(tolv_rule_named("NoSuchRule"), nullptr);
}

} // namespace
