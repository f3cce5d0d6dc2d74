// Input that is malformed or extreme: converted as specified or read as text, never a crash.
#include <gtest/gtest.h>

#include <string>

#include "extended_fixture.h"

namespace {

using extended_test::contains;
using extended_test::count_of;
using extended_test::html_of;
using extended_test::tree_of;

TEST(BadInput, DeeplyNestedQuotesKeepTheirText)
{
    // alternating double and single quotes nest through Inline; past the engine's depth bound
    // the inner ones degrade to text, and every word is still printed
    std::string open, close;
    const int depth = 3000;
    for (int level = 0; level < depth; ++level) {
        open += level % 2 ? "'w " : "\"w ";
        close = (level % 2 ? "' " : "\" ") + close;
    }
    const std::string html = html_of(open + "end " + close + "\n", FLAG_SMART);
    EXPECT_TRUE(contains(html, "end"));
    size_t words = 0;
    for (size_t at = html.find('w'); at != std::string::npos; at = html.find('w', at + 1)) ++words;
    EXPECT_EQ(words, static_cast<size_t>(depth));
}

TEST(BadInput, ManyUnclosedSingleQuotesEndWithinTheDeadline)
{
    // each unclosed opener is retried inside every enclosing attempt; the parse either finishes
    // or is abandoned at the deadline with the failure message, never runs on
    std::string text;
    for (int word = 0; word < 60; ++word) text += "'w" + std::to_string(word) + " ";
    const std::string html = html_of(text + "\n", FLAG_SMART);
    EXPECT_TRUE(html == TOLV_PARSE_FAILURE_MESSAGE || contains(html, "w59")) << html;

    // a handful are read in full, each as an apostrophe and its word
    const std::string few = html_of("'a 'b 'c 'd\n", FLAG_SMART);
    EXPECT_EQ(few, "<p>&#8217;a &#8217;b &#8217;c &#8217;d</p>");
}

TEST(BadInput, UnbalancedMarksAreText)
{
    struct Case {
        const char *text;
        int flags;
        const char *html;
    } cases[] = {
        {"$a $b $c\n", 0, "<p>$a $b $c</p>"},
        {"$$x$\n", 0, "<p>$$x$</p>"},
        // an escaped backslash, then text
        {"\\\\[never closed\n", 0, "<p>\\[never closed</p>"},
        {"{++never closed\n", FLAG_CRITIC, "<p>{++never closed</p>"},
        // the tilde after a word still lowers what follows it
        {"{~~old~>no end\n", FLAG_CRITIC, "<p>{~~old<sub>&gt;no</sub> end</p>"},
        {"x^^ and y~~\n", FLAG_NOTES, "<p>x^^ and y~~</p>"},
        {"\"\"\"\"\n", FLAG_SMART, "<p>&quot;&quot;&quot;&quot;</p>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(html_of(c.text, c.flags), c.html);
    }
}

TEST(BadInput, BrokenTablesAndDefinitionsFallBackToParagraphs)
{
    struct Case {
        const char *text;
        const char *kind; // the block the text must become
    } cases[] = {
        {"| a |\n|:==:|\n| 1 |\n\n", "PARA"},
        {"|---|\n|---|\n\n", "PARA"},
        {"[caption]\n| a |\n\n", "PARA"},
        {": no term\n\n", "PARA"},
        {"[ref]: \n\n", "PARA"},
        {"[^n]:\n\n", "PARA"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::string dump = tree_of(c.text, FLAG_NOTES);
        EXPECT_EQ(dump.rfind(c.kind, 0), 0u) << dump;
        // no top-level block of another kind follows the paragraph
        for (const char *kind : {"TABLE", "LINKREFERENCE", "DEFINITIONLIST", "NOTE"})
            EXPECT_FALSE(contains(dump, std::string("\n") + kind + " [")) << dump;
    }
}

} // namespace
