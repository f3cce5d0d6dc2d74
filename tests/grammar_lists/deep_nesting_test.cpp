// Deeply nested lists and quotes: converted, with the innermost text kept, however deep the
// nesting goes past what the tree may hold.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "library/nodes.h"
#include "tolv/compat.h"

namespace {

// Builds inputs nested far deeper than ordinary documents, either with all markers on one line or
// with lines that each go one level further in, and converts them to HTML. The tests then search
// for the innermost or last text, and some compare the numbers of opening and closing tags,
// without expecting an exact depth. The final test looks at the parse tree instead.
std::string html_of(const std::string &text, int flags = 0)
{
    char *html = markdown_to_string(text.c_str(), flags, HTML_FORMAT);
    std::string out = html ? html : "";
    std::free(html);
    return out;
}

size_t count_of(const std::string &text, const std::string &part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(DeepNesting, TenThousandQuoteMarkersKeepTheText)
{
    std::string text(10000, '>');
    text += " innermost\n";
    std::string html = html_of(text);
    EXPECT_NE(html.find("innermost"), std::string::npos);
    // Just a lower bound: the nesting must really be converted to some depth, but 10000 markers
    // need not give 10000 quotes.
    EXPECT_GT(count_of(html, "<blockquote>"), 10u);
    EXPECT_EQ(count_of(html, "<blockquote>"), count_of(html, "</blockquote>"));
}

TEST(DeepNesting, TenThousandBulletsOnOneLineKeepTheText)
{
    std::string text;
    for (int i = 0; i < 10000; ++i) text += "- ";
    text += "innermost\n";
    std::string html = html_of(text);
    EXPECT_NE(html.find("innermost"), std::string::npos);
    EXPECT_GT(count_of(html, "<ul>"), 10u);
    EXPECT_EQ(count_of(html, "<li>"), count_of(html, "</li>"));
}

TEST(DeepNesting, IndentedListLevelsKeepTheText)
{
    std::string text;
    // Every level is indented by four more spaces than the one before, so level 3 starts after 12
    // spaces and level 599 after 2396.
    for (int level = 0; level < 600; ++level) {
        text.append(4 * static_cast<size_t>(level), ' ');
        text += "- level" + std::to_string(level) + "\n";
    }
    std::string html = html_of(text);
    EXPECT_NE(html.find("level0"), std::string::npos);
    EXPECT_NE(html.find("level599"), std::string::npos);
    EXPECT_EQ(count_of(html, "<ul>"), count_of(html, "</ul>"));
}

TEST(DeepNesting, QuoteLinesGrowingDeeperKeepEveryLine)
{
    std::string text;
    for (int level = 1; level <= 400; ++level)
        text +=
            std::string(static_cast<size_t>(level), '>') + " line" + std::to_string(level) + "\n";
    std::string html = html_of(text);
    // The "<" of the tag that follows is part of the search, because "line1" alone would also be
    // found in "line10" or "line100".
    EXPECT_NE(html.find("line1<"), std::string::npos);
    EXPECT_NE(html.find("line400"), std::string::npos);
}

TEST(DeepNesting, ParseTreeOfDeepQuotesHasNoRawLeft)
{
    std::string text(5000, '>');
    text += " x\n";
    node *tree = markdown_to_parse_tree(text.c_str(), 0);
    ASSERT_NE(tree, nullptr);
    // RAW nodes hold block text still to be parsed, so one left in the finished tree would mean
    // that a nested quote was never processed.
    EXPECT_FALSE(tree_contains_key(tree, RAW));
    free_node_tree(tree);
}

} // namespace
