// Lists and quotes parsed as the HTML writer reaches them, and released once printed, change no
// output: every test document, every hostile input and the cases below, where a list or quote
// holds what the writer must know before it prints (headings, whose ids are reserved first),
// what it prints later (notes) or what it looks up elsewhere (definitions), convert to the
// same bytes with the lists and quotes parsed first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "driver/streamed_blocks.h"
#include "tests/differential/test_documents.h"
#include "tolv/compat.h"

namespace {

std::string html(const std::string &text, int flags, bool streamed)
{
    const bool previous = tolv::driver::set_block_streaming(streamed);
    char *out = markdown_to_string(text.c_str(), flags, HTML_FORMAT);
    tolv::driver::set_block_streaming(previous);
    std::string s = out ? out : "(null)";
    std::free(out);
    return s;
}

std::string repeated(const std::string &unit, int count)
{
    std::string s;
    for (int k = 0; k < count; ++k) s += unit;
    return s;
}

const int kFlagSets[] = {
    FLAG_SMART | FLAG_NOTES, FLAG_COMPATIBILITY, FLAG_NOTES | FLAG_PROCESS_HTML | FLAG_COMPLETE,
    FLAG_SMART | FLAG_NOTES | FLAG_CRITIC | FLAG_CRITIC_ACCEPT | FLAG_CRITIC_REJECT};

TEST(StreamedBlocks, SameHTMLAsWithTheListsAndQuotesParsedFirst)
{
    struct Case {
        const char *name;
        std::string text;
    };
    const Case cases[] = {
        // Heading ids are reserved before the body: a heading inside an item must be known.
        {"ATX heading in an item", "# A\n\n# A\n\n- x\n\n    # A-1\n\n- y\n"},
        {"underlined heading in a quote", "# T\n\n# T\n\n> T-1\n> =====\n\n> T-2\n> -----\n"},
        {"heading in a nested quote", "# Q\n\n# Q\n\n- > # Q-1\n"},
        {"headings in sections",
         "# S\n\n- a\n- b\n\n## T\n\n> quote\n>\n> - nested\n\n## S\n\n1. one\n2. two\n"},
        // Notes and definitions referenced from items, printed or looked up elsewhere.
        {"notes and references in items",
         "- see[^n] and [link][r] and [^m]\n- again[^n]\n\n> quoted[^m]\n\n[^n]: note *one*\n\n"
         "[^m]: note two\n    - with a list\n\n[r]: http://example.com \"T\"\n"},
        {"inline notes in items", "- x ^[inline *note*]\n- y ^[another]\n\n> z ^[third]\n"},
        {"citations and glossary in items",
         "- cite [#key] and [#other][]\n\n[#key]: A book\n\n[^g]: glossary: Term\n    Meaning\n\n- "
         "use [^g]\n"},
        {"links to headings from items",
         "- [Target]\n- [Other][Target]\n\n# Target\n\n> see [Target]\n"},
        // Nesting past the depth at which nested documents are no longer parsed, at the top
        // level and inside a section.
        {"deep quotes", repeated("> ", 140) + "x\n\n" + repeated("- ", 140) + "y\n"},
        {"deep quotes in a section", "# H\n\n" + repeated("> ", 140) + "x\n"},
        {"tables and code in items",
         "- | a | b |\n  |---|---|\n  | 1 | 2 |\n\n- ```\n  code\n  ```\n"},
    };
    for (const Case &c : cases)
        for (int flags : kFlagSets)
            EXPECT_EQ(html(c.text, flags, true), html(c.text, flags, false))
                << c.name << " (flags " << flags << ")";
}

TEST(StreamedBlocks, SameHTMLForEveryTestDocument)
{
    const auto docs = tolv::testing::test_documents(TOLV_SOURCE_DIR, 2000);
    ASSERT_GT(docs.size(), 20u);
    for (const auto &doc : docs)
        for (int flags : kFlagSets)
            EXPECT_EQ(html(doc.text, flags, true), html(doc.text, flags, false))
                << doc.name << " (flags " << flags << ")";
}

} // namespace
