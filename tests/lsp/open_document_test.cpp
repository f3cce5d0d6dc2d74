// Positions of the protocol against offsets of the text: line breaks of all three kinds,
// characters past a line's end, surrogate pairs, and the positions that are errors.
#include "lsp/open_document.h"

#include <gtest/gtest.h>

namespace tolv::cli::lsp {
namespace {

// "a\r\nbc\rd\n" then an emoji (two units) and "e": lines "a", "bc", "d", "😀e".
const platform::String kText = u"a\r\nbc\rd\n\U0001F600e";

TEST(OpenDocument, PositionsBecomeOffsets)
{
    const OpenDocument document("file:///t.md", 1, kText);
    ASSERT_EQ(document.lineCount(), 4u);
    struct Case {
        int line, character;
        int64_t offset;
    } cases[] = {
        {0, 0, 0},  {0, 1, 1},  {0, 9, 1}, // past the line's end: its end, before "\r\n"
        {1, 0, 3},  {1, 2, 5},  {2, 0, 6}, // "\r" alone ends a line
        {3, 0, 8},  {3, 1, 8},             // inside the pair: back to its start
        {3, 2, 10}, {3, 3, 11},
    };
    for (const Case &c : cases)
        EXPECT_EQ(document.offsetAt(Json{{"line", c.line}, {"character", c.character}}), c.offset)
            << c.line << ":" << c.character;
}

TEST(OpenDocument, OffsetsBecomePositions)
{
    const OpenDocument document("file:///t.md", 1, kText);
    struct Case {
        int64_t offset;
        int line, character;
    } cases[] = {{0, 0, 0}, {1, 0, 1},  {2, 0, 1},  {3, 1, 0},
                 {5, 1, 2}, {10, 3, 2}, {11, 3, 3}, {99, 3, 3}};
    for (const Case &c : cases)
        EXPECT_EQ(document.positionOf(c.offset),
                  (Json{{"line", c.line}, {"character", c.character}}))
            << c.offset;
}

TEST(OpenDocument, BadPositionsAreInvalidParams)
{
    const OpenDocument document("file:///t.md", 1, kText);
    const Json bad[] = {
        Json{{"line", 4}, {"character", 0}}, // past the last line
        Json{{"line", -1}, {"character", 0}},
        Json{{"line", 0}, {"character", 1.5}},
        Json{{"line", "0"}, {"character", 0}},
        Json{{"character", 0}},
        Json::array({0, 0}),
    };
    for (const Json &position : bad) {
        try {
            document.offsetAt(position);
            ADD_FAILURE() << position.dump();
        } catch (const RequestError &error) {
            EXPECT_EQ(error.code(), kInvalidParams) << position.dump();
        }
    }
    const Json backwards = {{"start", {{"line", 1}, {"character", 1}}},
                            {"end", {{"line", 0}, {"character", 0}}}};
    EXPECT_THROW(document.rangeAt(backwards), RequestError);
}

TEST(OpenDocument, ChangesReindexLines)
{
    OpenDocument document("file:///t.md", 1, u"one\ntwo");
    document.replaceRange(document.rangeAt(Json{{"start", {{"line", 0}, {"character", 3}}},
                                                {"end", {{"line", 1}, {"character", 0}}}}),
                          u" and ", 2);
    EXPECT_EQ(document.text(), u"one and two");
    EXPECT_EQ(document.lineCount(), 1u);
    EXPECT_EQ(document.version(), 2);
    document.replaceText(u"x\n\ny", 3);
    EXPECT_EQ(document.lineCount(), 3u);
    EXPECT_EQ(document.lineRange(1), platform::makeRange(2, 0));
}

} // namespace
} // namespace tolv::cli::lsp
