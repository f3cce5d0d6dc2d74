// Selection ranges: from a position, word, inline elements, blocks, sections and the whole
// document, each range holding the one before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/lsp/feature_fixture.h"

namespace tolv::cli::lsp {
namespace {

using namespace testing;

// The ranges of one position's chain, innermost first.
std::vector<std::string> chainOf(const Json &selection)
{
    std::vector<std::string> out;
    // The walk goes outwards from the innermost range through "parent". A selection that is not an
    // object, such as null, gives an empty list.
    for (const Json *step = &selection; step->is_object();
         step = step->contains("parent") ? &(*step)["parent"] : nullptr) {
        out.push_back(rangeText((*step)["range"]));
        // Without a parent the loop's step expression would yield nullptr, and the condition would
        // then call is_object() through it.
        if (!step->contains("parent")) break;
    }
    return out;
}

// Lines: 0 the title, 2 a paragraph, 4 the sub-heading, 6-7 a list, 9-11 a table, 13-15 a
// fence, 17 a quote; the document ends with a line break (18:0).
const char kDocument[] = "# Title\n\n"
                         "Some *emph and `code`* here.\n\n"
                         "## Sub\n\n"
                         "* item one\n* item **two**\n\n"
                         "| a | b |\n|---|---|\n| 1 | 2 |\n\n"
                         "```\ncode\n```\n\n"
                         "> quoted [link](u) \U0001F600 end\n";

TEST(SelectionRanges, EachStepHoldsTheOneBefore)
{
    const std::string whole = "0:0-18:0";
    const struct {
        const char *name;
        int line, character;
        std::vector<std::string> chain;
    } cases[] = {
        {"a word in a code span in emphasis",
         2,
         17,
         {"2:16-2:20", "2:15-2:21", "2:5-2:22", "2:0-2:28", "0:0-2:28", whole}},
        {"a word of the paragraph alone", 2, 1, {"2:0-2:4", "2:0-2:28", "0:0-2:28", whole}},
        {"strong text in a list item in a sub-section",
         7,
         10,
         {"7:9-7:12", "7:7-7:14", "7:2-7:14", "7:0-7:14", "6:0-7:14", "4:0-17:25", whole}},
        {"a table cell", 11, 2, {"11:2-11:3", "11:0-11:9", "9:0-11:9", "4:0-17:25", whole}},
        {"code in a fence: the fence lines too",
         14,
         1,
         {"14:0-14:4", "13:0-15:3", "4:0-17:25", whole}},
        {"a link in a quote",
         17,
         11,
         {"17:10-17:14", "17:9-17:18", "17:2-17:25", "17:0-17:25", "4:0-17:25", whole}},
        {"after a character of two units",
         17,
         22,
         {"17:22-17:25", "17:2-17:25", "17:0-17:25", "4:0-17:25", whole}},
        {"the heading line", 0, 3, {"0:2-0:7", "0:0-0:7", "0:0-2:28", whole}},
        {"a blank line: the section and the document", 1, 0, {"0:0-2:28", whole}},
    };
    OpenDocument document = documentOf(kDocument);
    for (const auto &c : cases) {
        const Json params = {{"textDocument", {{"uri", "file:///test.md"}}},
                             {"positions", Json::array({position(c.line, c.character)})}};
        const Json answer = selectionRanges(document, params);
        // ASSERT leaves the test on another count, so answer[0] below exists.
        ASSERT_EQ(answer.size(), 1u) << c.name;
        EXPECT_EQ(chainOf(answer[0]), c.chain) << c.name << "\n" << answer.dump();
    }
}

// One answer per position, in the order asked; a request without positions is refused.
TEST(SelectionRanges, OneAnswerPerPositionAndBadParamsRefused)
{
    OpenDocument document = documentOf("one *two*\n\nthree\n");
    const Json answer =
        selectionRanges(document, {{"textDocument", {{"uri", "file:///test.md"}}},
                                   {"positions", Json::array({position(2, 1), position(0, 6)})}});
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_EQ(rangeText(answer[0]["range"]), "2:0-2:5");
    EXPECT_EQ(rangeText(answer[1]["range"]), "0:5-0:8");
    EXPECT_THROW(selectionRanges(document, documentParams()), RequestError);
    EXPECT_THROW(selectionRanges(document, {{"positions", Json::array({position(9, 0)})}}),
                 RequestError);
}

} // namespace
} // namespace tolv::cli::lsp
