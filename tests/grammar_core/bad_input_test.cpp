// Bad input: every start rule of the normal grammar accepts any text, and deep nesting
// degrades to text at the engine's rule-depth bound instead of overflowing the stack.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "rule_cases.h"

namespace {

using tolv::testing::run_document;
using tolv::testing::run_rule;

std::string without_white_space(std::string text)
{
    text.erase(
        std::remove_if(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }),
        text.end());
    return text;
}

std::string repeat(const std::string &piece, int times)
{
    std::string out;
    for (int k = 0; k < times; ++k) out += piece;
    return out;
}

const int kFlagSets[] = {0, FLAG_COMPATIBILITY, FLAG_SMART | FLAG_NOTES | FLAG_CRITIC,
                         FLAG_FILTER_HTML | FLAG_PROCESS_HTML};

// Doc, run call after call, consumes every byte delivered to it, whatever the bytes. (Inputs
// dense in nested brackets, quotes and Critic openers can take the parse to its deadline in
// the link and typography rules, so the rounds are kept short.)
TEST(BadInput, DocConsumesRandomBytes)
{
    const std::string starters = "*_`&[]()<>!#\\'\"\n ~|^{}=-+.$:@";
    std::mt19937 random(20261222);
    for (int round = 0; round < 80; ++round) {
        std::string text(1 + random() % 160, ' ');
        for (char &c : text) {
            // bytes 1..0xFE: NUL and 0xFF end the input by definition and are tested apart
            c = static_cast<char>(1 + random() % 0xFE);
            // plenty of the bytes that start constructs
            if (random() % 3 == 0) c = starters[random() % starters.size()];
        }
        for (int flags : kFlagSets) {
            const auto run = run_document("Doc", text, flags);
            ASSERT_EQ(run.consumed, static_cast<int>(text.size()))
                << "round " << round << " flags " << flags;
        }
    }
}

// Unclosed openers are text: the leaves of the tree hold every non-blank byte of the input.
TEST(BadInput, UnclosedConstructsStayText)
{
    for (const char *text : {"<",           "*",          "`",     "&",    "_",       "\\", "[",
                             "![",          "<!--",       "<div>", "**a",  "*a",      "a*", "&amp",
                             "<a href=\"x", "<div>\nx\n", "__a",   "``a",  "<style>", "# ", "=",
                             "Title\n=",    "- ",         "> ",    "{++a", "[^n",     "$x", "~~"}) {
        for (int flags : kFlagSets) {
            const auto run = run_document("Doc", text, flags);
            EXPECT_EQ(run.consumed, static_cast<int>(std::string(text).size())) << text;
            // filtered HTML is dropped on purpose
            if (std::string(text).rfind("<div>", 0) == 0 && (flags & FLAG_FILTER_HTML)) continue;
            if (std::string(text) == "<style>" && (flags & FLAG_FILTER_HTML)) continue;
            EXPECT_EQ(without_white_space(run.text), without_white_space(text))
                << text << " flags " << flags << "\n"
                << run.dump;
        }
    }
}

// A NUL byte ends the input; 0xFF is never delivered, and the next call goes on after it.
TEST(BadInput, NulAndFFEndTheInput)
{
    const std::string with_nul("ab\0cd", 5);
    const auto nul = run_document("Doc", with_nul);
    EXPECT_EQ(nul.consumed, 2);
    EXPECT_EQ(nul.text, "ab");

    const auto ff = run_document("Doc", "ab\xFF"
                                        "cd\n");
    EXPECT_EQ(ff.consumed, 5); // the 0xFF is not counted
    EXPECT_EQ(ff.text, "abcd");
}

// Every start rule of the normal grammar (DocForCritic excepted) matches any non-empty text.
TEST(BadInput, StartRulesAcceptAnyText)
{
    for (const char *start : {"Doc", "DocForOPML", "DocForMetaDataOnly"}) {
        for (const char *text : {"x", "\n", "<", "*", "`", "&", "\x01", "\xC3", "\r", "\x02", "   ",
                                 "[", "Key:", "Key: v\n", "{"}) {
            for (int flags : kFlagSets) {
                EXPECT_TRUE(run_rule(start, text, flags).matched)
                    << start << " on \"" << text << "\" flags " << flags;
            }
        }
    }
}

// Thousands of nested constructs: a run that reaches TOLV_MAX_RULE_DEPTH is made again with
// the shallow bound, the constructs cut there come out as text, and the parse goes on to the
// end of the input.
struct Nesting {
    const char *name;
    std::string text;
    std::string kept; // bytes that must come out in the leaves, in this order
};

TEST(BadInput, DeepNestingDegradesToText)
{
    const int n = 3000; // well past the depth bound for every construct below
    const Nesting cases[] = {
        {"brackets", repeat("[", n) + "x" + repeat("]", n), "x"},
        {"unclosed brackets", repeat("[", n) + "x", repeat("[", n) + "x"},
        // "*_*" is emphasis holding "_", so these delimiters pair up as structure.
        {"unclosed emphasis", repeat("*_", n) + "x", "x"},
        {"closed emphasis", repeat("*_", n) + "x" + repeat("_*", n), "x"},
        {"strong", repeat("**a ", n) + "x", "x"},
        {"html tags", repeat("<div>", n) + "x" + repeat("</div>", n) + "\n\n", "x"},
        {"inline tags", "a " + repeat("<b>", n) + "x" + repeat("</b>", n), "x"},
        {"quotes", repeat("\"'", n) + "x" + repeat("'\"", n), "x"},
        {"parentheses", "[a](" + repeat("(", n) + "x" + repeat(")", n), "x"},
    };
    for (const Nesting &c : cases) {
        for (int flags : {0, FLAG_SMART | FLAG_NOTES | FLAG_CRITIC}) {
            const auto run = run_document("Doc", c.text, flags);
            EXPECT_EQ(run.consumed, static_cast<int>(c.text.size())) << c.name;
            const std::string leaves = without_white_space(run.text);
            EXPECT_NE(leaves.find(without_white_space(c.kept)), std::string::npos)
                << c.name << " flags " << flags;
        }
    }
}

int deepest_level(const std::string &dump)
{
    int deepest = 0;
    for (size_t at = 0; at < dump.size(); at = dump.find('\n', at) + 1) {
        const size_t indent = dump.find_first_not_of(' ', at) - at;
        deepest = std::max(deepest, static_cast<int>(indent / 2));
        if (dump.find('\n', at) == std::string::npos) break;
    }
    return deepest;
}

// Nesting that closes properly is structure up to the bound. Below it, every level is an EMPH
// around the next; past it the run is made again with the shallow bound, where the innermost
// attempt fails as a whole, the levels above it close on the delimiters that follow, and the
// rest of the text is read again from the top.
TEST(BadInput, ClosedEmphasisIsStructureUpToTheBound)
{
    const std::string shallow = repeat("*_", 100) + "x" + repeat("_*", 100) + "\n\n";
    const auto nested = run_document("Doc", shallow);
    EXPECT_EQ(nested.dump.rfind("PARA [0,401]\n  EMPH [0,401]\n    EMPH [1,400]\n", 0), 0u)
        << nested.dump.substr(0, 200);
    EXPECT_EQ(deepest_level(nested.dump), 201); // under PARA: 200 EMPH levels, then STR "x"
    EXPECT_EQ(nested.text, "x");

    const int n = 3000;
    const std::string deep = repeat("*_", n) + "x" + repeat("_*", n) + "\n\n";
    const auto cut = run_document("Doc", deep);
    EXPECT_EQ(cut.consumed, static_cast<int>(deep.size()));
    EXPECT_LT(deepest_level(cut.dump), TOLV_MAX_RULE_DEPTH / 2);
    // The outermost emphasis closes long before the "x" at offset 2n.
    const size_t first = cut.dump.find("  EMPH [0,");
    ASSERT_EQ(first, cut.dump.find('\n') + 1) << cut.dump.substr(0, 200);
    EXPECT_LT(std::stoi(cut.dump.substr(first + 10)), 2 * n);
    EXPECT_NE(cut.text.find('x'), std::string::npos);
}

} // namespace
