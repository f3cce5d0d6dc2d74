// Lists, block quotes and code blocks, rule by rule: what each rule consumes and the nodes it
// builds, including the RAW texts (with their 0x01 separators and 0x02 fillers) that the driver
// parses again.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/rule_runner.h"

namespace {

using tolv::testing::run_rule;

struct Consumed {
    const char *rule;
    std::string input;
    int flags;
    int consumed; // -1: the rule does not match
};

class BlockRuleConsumption : public ::testing::TestWithParam<Consumed> {};

TEST_P(BlockRuleConsumption, MatchesAndConsumes)
{
    const Consumed &c = GetParam();
    auto run = run_rule(c.rule, c.input, c.flags);
    EXPECT_EQ(run.matched, c.consumed >= 0) << c.rule << " on \"" << c.input << "\"";
    if (c.consumed >= 0) {
        EXPECT_EQ(run.consumed, c.consumed) << c.rule << " on \"" << c.input << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Markers, BlockRuleConsumption,
    ::testing::Values(
        Consumed{"Bullet", "- a", 0, 2}, Consumed{"Bullet", "+\t\ta", 0, 3},
        Consumed{"Bullet", "   * a", 0, 5},
        Consumed{"Bullet", "    * a", 0, -1},    // four spaces are indentation, not a marker
        Consumed{"Bullet", "-a", 0, -1},         // a marker needs a space or tab after it
        Consumed{"Bullet", "* * *\n\n", 0, -1},  // a horizontal rule is no bullet
        Consumed{"Bullet", "* * *\nx", 0, 2},    // ... but only with the blank line after it
        Consumed{"Bullet", "\x02\x02- a", 0, 4}, // filler bytes stand for stripped indentation
        Consumed{"Enumerator", "1. a", 0, 3}, Consumed{"Enumerator", "  42.  a", 0, 7},
        Consumed{"Enumerator", "1) a", 0, -1}, Consumed{"Enumerator", "1.a", 0, -1},
        Consumed{"Enumerator", "a. b", 0, -1}, Consumed{"BlockQuoteMarker", "> a", 0, 2},
        Consumed{"BlockQuoteMarker", ">  a", 0, 2},
        Consumed{"BlockQuoteMarker", "\x02\x02>a", 0, 3},
        Consumed{"BlockQuoteMarker", " > a", 0, -1}));

INSTANTIATE_TEST_SUITE_P(
    Blocks, BlockRuleConsumption,
    ::testing::Values(
        Consumed{"BulletList", "- a\n\n\nafter\n", 0, 6}, // blank lines after a tight list
        Consumed{"OrderedList", "- a\n", 0, -1},          // the first marker picks the kind
        Consumed{"BulletList", "1. a\n", 0, -1},
        Consumed{"BlockQuote", "> a\nlazy\n\n> b\n", 0, 10},
        Consumed{"Verbatim", "\n\n    a\n\n\nnext\n", 0, 10}, Consumed{"Verbatim", "   a\n", 0, -1},
        Consumed{"Fenced", "```\na\n```\nrest", 0, 10},
        Consumed{"Fenced", "```\na\n", 0, -1},       // never closed
        Consumed{"Fenced", "```\na\n``` \n", 0, -1}, // a closing fence needs the line end directly
        Consumed{"Fenced", "```\na\n````\n", 0, -1}, // ... and exactly the opening's length
        Consumed{"Fenced", " ```\na\n```\n", 0, -1})); // no indentation before the fence

struct Built {
    const char *rule;
    std::string input;
    std::string dump;
};

class BlockRuleTree : public ::testing::TestWithParam<Built> {};

TEST_P(BlockRuleTree, BuildsNodes)
{
    const Built &c = GetParam();
    auto run = run_rule(c.rule, c.input);
    ASSERT_TRUE(run.matched) << c.rule << " on \"" << c.input << "\"";
    EXPECT_EQ(run.value, c.dump) << c.rule << " on \"" << c.input << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Lists, BlockRuleTree,
    ::testing::Values(
        // Tight items: a single line end, so the re-parse gives PLAIN.
        Built{"BulletList", "- a\n- b\n",
              "BULLETLIST [0,8]\n"
              "  LISTITEM [0,4]\n"
              "    RAW [2,4] \"a\\n\"\n"
              "  LISTITEM [4,8]\n"
              "    RAW [6,8] \"b\\n\"\n"},
        // A blank line between items makes the list loose; each item gets two more line ends,
        // and a numbered item may continue a bullet list.
        Built{"BulletList", "- a\n\n1. b\n",
              "BULLETLIST [0,10]\n"
              "  LISTITEM [0,4]\n"
              "    RAW [2,4] \"a\\n\\n\\n\"\n"
              "  LISTITEM [5,10]\n"
              "    RAW [8,10] \"b\\n\\n\\n\"\n"},
        Built{"OrderedList", "1. a\n2. b\n",
              "ORDEREDLIST [0,10]\n"
              "  LISTITEM [0,5]\n"
              "    RAW [3,5] \"a\\n\"\n"
              "  LISTITEM [5,10]\n"
              "    RAW [8,10] \"b\\n\"\n"},
        // A nested list directly under the text: 0x01 separates the two documents, and the
        // stripped indentation becomes fillers so the nested offsets stay true.
        Built{"BulletList", "- a\n    - b\n",
              "BULLETLIST [0,12]\n"
              "  LISTITEM [0,12]\n"
              "    RAW [2,12] \"a\\n\\x01\\x02\\x02\\x02\\x02- b\\n\"\n"},
        // Lazy lines join the item's first block, indented or not.
        Built{"BulletList", "- a\nb\n    c\n",
              "BULLETLIST [0,12]\n"
              "  LISTITEM [0,12]\n"
              "    RAW [2,12] \"a\\nb\\n\\x02\\x02\\x02\\x02c\\n\"\n"},
        // A continuation paragraph after a blank line keeps the blank line as text; the
        // item's stop is the end of its first block.
        Built{"BulletList", "- a\n\n    b\n",
              "BULLETLIST [0,11]\n"
              "  LISTITEM [0,4]\n"
              "    RAW [2,11] \"a\\n\\n\\x02\\x02\\x02\\x02b\\n\\n\\n\"\n"},
        // Without a blank line after it, a starred rule line is a further item.
        Built{"BulletList", "- a\n* * *\n- b\n",
              "BULLETLIST [0,14]\n"
              "  LISTITEM [0,4]\n"
              "    RAW [2,4] \"a\\n\"\n"
              "  LISTITEM [4,10]\n"
              "    RAW [6,10] \"* *\\n\"\n"
              "  LISTITEM [10,14]\n"
              "    RAW [12,14] \"b\\n\"\n"}));

INSTANTIATE_TEST_SUITE_P(
    Quotes, BlockRuleTree,
    ::testing::Values(Built{"BlockQuote", "> a\n> b\n",
                            "BLOCKQUOTE [0,8]\n"
                            "  BLOCKQUOTEMARKER [0,8] \"> \"\n"
                            "    RAW [2,8] \"a\\n\\x02\\x02b\\n\\n\"\n"},
                      Built{"BlockQuote", "> a\nb\n> c\n",
                            "BLOCKQUOTE [0,10]\n"
                            "  BLOCKQUOTEMARKER [0,10] \"> \"\n"
                            "    RAW [2,10] \"a\\nb\\n\\x02\\x02c\\n\\n\"\n"},
                      // Only one space goes with the marker.
                      Built{"BlockQuote", ">  a\n",
                            "BLOCKQUOTE [0,5]\n"
                            "  BLOCKQUOTEMARKER [0,5] \"> \"\n"
                            "    RAW [2,5] \" a\\n\\n\"\n"},
                      // The inner marker survives for the re-parse: that is how quotes nest.
                      Built{"BlockQuote", ">> a\n",
                            "BLOCKQUOTE [0,5]\n"
                            "  BLOCKQUOTEMARKER [0,5] \">\"\n"
                            "    RAW [1,5] \"> a\\n\\n\"\n"},
                      // A blank line ends the quote and adds one line end.
                      Built{"BlockQuote", "> a\n\n> b\n",
                            "BLOCKQUOTE [0,4]\n"
                            "  BLOCKQUOTEMARKER [0,4] \"> \"\n"
                            "    RAW [2,4] \"a\\n\\n\\n\"\n"}));

INSTANTIATE_TEST_SUITE_P(
    Code, BlockRuleTree,
    ::testing::Values(
        Built{"Verbatim", "    a\n      b\n", "VERBATIM [4,14] \"a\\n  b\\n\"\n"},
        // A blank line inside the block is one line end, its spaces dropped; trailing blank
        // lines are consumed but not kept.
        Built{"Verbatim", "    a\n   \n    b\n\n\n", "VERBATIM [4,16] \"a\\n\\nb\\n\"\n"},
        Built{"Verbatim", "\tcode\n", "VERBATIM [1,6] \"code\\n\"\n"},
        // Fillers of an enclosing block are not part of the code.
        Built{"Verbatim", "\x02\x02    a\n\x02\x02    b\n", "VERBATIM [6,16] \"a\\nb\\n\"\n"},
        Built{"Fenced", "```c\nx\n```\n",
              "VERBATIM [3,7] \"x\\n\"\n"
              "  FENCETYPE [3,5] \"c\\n\"\n"},
        Built{"Fenced", "```  ruby\n```\n",
              "VERBATIM [5,10] \"\"\n"
              "  FENCETYPE [5,10] \"ruby\\n\"\n"},
        Built{"Fenced", "```\nx\n```\n",
              "VERBATIM [3,6] \"x\\n\"\n"
              "  FENCETYPE [3,4] \"\\n\"\n"},
        // Four backticks cannot close at three, and five hold a line of four.
        Built{"Fenced", "````\nx\n```\n````\n",
              "VERBATIM [4,11] \"x\\n```\\n\"\n"
              "  FENCETYPE [4,5] \"\\n\"\n"},
        Built{"Fenced", "`````\n````\n`````\n",
              "VERBATIM [5,11] \"````\\n\"\n"
              "  FENCETYPE [5,6] \"\\n\"\n"}));

} // namespace
