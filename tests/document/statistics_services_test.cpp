// Statistics (code points, non-blank lines, words) and the joining of wrapped paragraphs.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "document_fixture.h"
#include "platform/log.h"

namespace tolv::testing {
namespace {

class StatisticsTest : public DocumentTest {};

TEST_F(StatisticsTest, CountsWordsLinesAndCodePoints)
{
    struct Case {
        const char *text;
        // Characters are code points and line ends count too: the first text gives 7 + 2 + 7 + 1 =
        // 17, the third 1 + 2 + 1 + 2 + 2 = 8, since \r and \n count separately.
        int64_t words, lines, characters;
    } cases[] = {
        {"one two\n\n  three\n", 3, 2, 17},
        {"emoji \xF0\x9F\x98\x80 here", 3, 1, 12}, // one code point, two UTF-16 units
        {"a\r\nb\r\n\r\n", 2, 2, 8},
        {"", 0, 0, 0},
        {" \t\n\n", 0, 0, 4},
    };
    for (const Case &c : cases) {
        auto doc = document(c.text);
        doc->updateStatistics();
        EXPECT_EQ(doc->wordCount(), c.words) << c.text;
        EXPECT_EQ(doc->lineCount(), c.lines) << c.text;
        EXPECT_EQ(doc->characterCount(), c.characters) << c.text;
        // The flag doubles as the guard of the count, so it must read true again afterwards; left
        // false, the next updateStatistics() would return without counting.
        EXPECT_TRUE(doc->statsAreComplete());
    }
}

TEST_F(StatisticsTest, ACountWhileAnotherRunsReturnsAtOnce)
{
    auto doc = document("a b c\n");
    doc->setStatsAreComplete(false); // a count in progress
    doc->updateStatistics();
    // No value, as opposed to 0, tells a document not yet counted from an empty one.
    EXPECT_FALSE(doc->wordCount().has_value());
    // The flag was cleared by hand, so no running count will set it again; without this line the
    // eight calls below would do nothing.
    doc->setStatsAreComplete(true);
    // Eight threads at once: every count that runs stores the same numbers, and the guard is
    // free again afterwards.
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) threads.emplace_back([&] { doc->updateStatistics(); });
    for (auto &thread : threads) thread.join();
    EXPECT_EQ(doc->wordCount(), 3);
    EXPECT_TRUE(doc->statsAreComplete());
}

TEST_F(StatisticsTest, CleanParagraphsJoinsOnlyPlainParagraphsAndLogsNoContent)
{
    std::vector<std::string> logged;
    const auto previous =
        platform::setLogSink([&](std::string_view line) { logged.emplace_back(line); });
    // What joining must leave alone comes first and ends in a blank line, so comparing the first
    // kept.size() bytes covers all of these blocks at once.
    const std::string kept =
        "title: T\nauthor: me\n\n"
        "    code\n    more\n\n> quote\n> more\n\n# Heading\n\n* item\n* item\n\n"
        "1. one\n2. two\n\n[x]: http://x\n\n| a | b |\n|---|---|\n| c | d |\n\n";
    // One paragraph breaks with \r\n, the other with \n: joining the first must replace both
    // characters by one space.
    auto doc = document(kept + "secret one\r\nsecret two\r\n\r\nlast\nline\n");
    ASSERT_TRUE(doc->cleanParagraphs());
    const std::string result = u8(*doc->string());
    EXPECT_EQ(result.substr(0, kept.size()), kept);
    EXPECT_EQ(result.find("one\r"), std::string::npos) << result; // no stray carriage return
    EXPECT_NE(result.find("secret one secret two"), std::string::npos) << result;
    EXPECT_NE(result.find("last line"), std::string::npos) << result;
    for (const auto &line : logged) EXPECT_EQ(line.find("secret"), std::string::npos) << line;

    auto shared = std::make_shared<platform::String>(u16("one\ntwo\n\n"));
    auto readonly = TolvString::initWithStringPointer(shared);
    EXPECT_FALSE(readonly->cleanParagraphs());
    // The range lies within the nine characters, so the refusal comes from the document being
    // read-only.
    EXPECT_FALSE(readonly->unwrapParagraphsInRange(platform::makeRange(0, 3)));
    EXPECT_EQ(u8(*shared), "one\ntwo\n\n");
    platform::setLogSink(previous);
}

TEST_F(StatisticsTest, UnwrapParagraphsInRange)
{
    auto doc = document("a\nb\n\n> q\n> r\n\nc\nd\n");
    EXPECT_FALSE(doc->unwrapParagraphsInRange(platform::makeRange(0, 99)));
    // The range covers offsets 0 to 13 and "c" stands at 14, so the third paragraph is left out.
    // Quotes are joined here, unlike in cleanParagraphs(), and the marker of the second line goes.
    ASSERT_TRUE(doc->unwrapParagraphsInRange(platform::makeRange(0, 14)));
    const std::string result = u8(*doc->string());
    EXPECT_EQ(result.substr(0, 3), "a b") << result;
    EXPECT_NE(result.find("> q r"), std::string::npos) << result;
    EXPECT_NE(result.find("c\nd\n"), std::string::npos) << result; // outside the range
}

} // namespace
} // namespace tolv::testing
