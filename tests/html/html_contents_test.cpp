// FLAG_TABLE_OF_CONTENTS in HTML: the nav of the headings, its nesting, its links to
// the ids the headings really get, and where it stands in a page and a snippet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tolv/compat.h"
#include "tolv/owned_text.h"

namespace {

// These are the default flags of html(). FLAG_NOTES lets the row with [^n] have a real note, and
// tests that need another set pass it themselves.
constexpr int kFlags = FLAG_SMART | FLAG_NOTES | FLAG_TABLE_OF_CONTENTS;

// A null result turns into the text <null>, so a failed conversion shows up as a mismatch instead
// of building a string from a null pointer.
std::string html(const std::string &text, int flags = kFlags)
{
    tolv::OwnedText out(markdown_to_string(text.c_str(), flags, HTML_FORMAT));
    return out ? out.get() : "<null>";
}

// Cuts out what lies between the nav tags. 23 is the length of the opening tag with its newline,
// so the result starts at the first ul and keeps the newline before the closing tag.
std::string nav_of(const std::string &page)
{
    const size_t start = page.find("<nav class=\"contents\">\n");
    const size_t end = page.find("</nav>");
    if (start == std::string::npos || end == std::string::npos) return "<no nav>";
    return page.substr(start + 23, end - start - 23);
}

// Paths count from the source directory, whatever the working directory is. A file that cannot be
// opened gives an empty string, which the caller has to check for.
std::string read_source(const std::string &path)
{
    std::ifstream in(std::string(TOLV_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A deeper list stands inside the li of its parent entry, after the link, so that li closes only
// after the inner list. Going from level 2 to level 4 opens one list, not two, and a later level 1
// heading joins the outermost list because there is none further out.
TEST(HtmlContents, NestsTheHeadingsLinkedToTheirIds)
{
    // The id and the entry text are made differently. In the markup row the id abblinkcdx2n keeps
    // letters from the b tags and the note mark, while the visible text leaves both out.
    struct Case {
        const char *name;
        std::string document;
        std::string nav;
    } cases[] = {
        {"levels nest, and a shallower heading closes the deeper lists",
         "# A\n\n## B\n\n### C\n\n## D\n\n# E\n",
         "<ul>\n<li><a href=\"#a\">A</a>\n<ul>\n<li><a href=\"#b\">B</a>\n<ul>\n<li><a "
         "href=\"#c\">C</a></li>\n</ul>\n</li>\n<li><a "
         "href=\"#d\">D</a></li>\n</ul>\n</li>\n<li><a "
         "href=\"#e\">E</a></li>\n</ul>\n"},
        {"a skipped level nests one list deeper; a heading above the first joins the outer list",
         "## A\n\n#### B\n\n# C\n",
         "<ul>\n<li><a href=\"#a\">A</a>\n<ul>\n<li><a "
         "href=\"#b\">B</a></li>\n</ul>\n</li>\n<li><a "
         "href=\"#c\">C</a></li>\n</ul>\n"},
        {"the ids the headings get: a quoted heading takes one too, the later one is suffixed",
         "# Intro\n\n> # Intro\n\n# Intro\n",
         "<ul>\n<li><a href=\"#intro\">Intro</a></li>\n<li><a href=\"#intro-1\">Intro</a></li>\n"
         "<li><a href=\"#intro-2\">Intro</a></li>\n</ul>\n"},
        {"an explicit label is the id, a heading with no letter has no link",
         "# Start [here]\n\n# 1.2\n",
         "<ul>\n<li><a href=\"#here\">Start</a></li>\n<li>1.2</li>\n</ul>\n"},
        {"text: markup flattened and escaped, math as written, notes and raw HTML left out",
         "# *A* <b>&</b> [link](x) `c<d` $x^2$ [^n]\n\n[^n]: Note.\n",
         "<ul>\n<li><a href=\"#abblinkcdx2n\">A &amp; link c&lt;d $x^2$</a></li>\n</ul>\n"},
        {"headings in lists and quotes are entries too, as LaTeX and LibreOffice list them",
         "# A\n\n* item\n\n    # In a list\n\n> ## In a quote\n",
         "<ul>\n<li><a href=\"#a\">A</a></li>\n<li><a href=\"#inalist\">In a list</a>\n<ul>\n"
         "<li><a href=\"#inaquote\">In a quote</a></li>\n</ul>\n</li>\n</ul>\n"},
    };
    for (const Case &c : cases) EXPECT_EQ(nav_of(html(c.document)), c.nav) << c.name;
}

TEST(HtmlContents, StandsBeforeTheFirstBlock)
{
    // The blank line after the body tag appears only in pages that metadata opens. In each row
    // with a heading, one blank line parts the nav from the first block.
    struct Case {
        const char *name;
        std::string document;
        int flags;
        std::string opening;
    } cases[] = {
        {"a page of metadata: right after the body opens", "Title: T\n\nText.\n\n# A\n", kFlags,
         "<title>T</title>\n</head>\n<body>\n\n<nav class=\"contents\">\n<ul>\n<li><a "
         "href=\"#a\">A</a></li>\n</ul>\n</nav>\n\n<p>Text.</p>"},
        {"a page by the flag: after the head with its title from the heading", "Text.\n\n# A\n",
         kFlags | FLAG_COMPLETE,
         "<title>A</title>\n</head>\n<body>\n<nav class=\"contents\">\n<ul>\n<li><a "
         "href=\"#a\">A</a></li>\n</ul>\n</nav>\n\n<p>Text.</p>"},
        {"a snippet: first", "Text.\n\n# A\n", kFlags,
         "<nav class=\"contents\">\n<ul>\n<li><a href=\"#a\">A</a></li>\n</ul>\n</nav>\n\n"
         "<p>Text.</p>"},
        {"no headings: no nav", "Title: T\n\nText.\n", kFlags,
         "<title>T</title>\n</head>\n<body>\n\n<p>Text.</p>"},
    };
    // Each opening is an excerpt, so it is searched for and the rest of the page stays free to
    // change.
    for (const Case &c : cases) {
        const std::string page = html(c.document, c.flags);
        EXPECT_NE(page.find(c.opening), std::string::npos) << c.name << ":\n" << page;
    }
    // Without the flag the output is the writer's as before.
    EXPECT_EQ(html("# A\n", FLAG_SMART | FLAG_NOTES), "<h1 id=\"a\">A</h1>");
}

// Every link of the nav reaches a heading of the same text, in the nav's order, whatever ids
// the document's duplicates, labels, quotes and lists made.
TEST(HtmlContents, EveryEntryReachesItsHeading)
{
    for (const std::string path :
         {"examples/every-feature.md", "tests/latex/hostile.md", "tests/browser/features.md"}) {
        const std::string source = read_source(path);
        // Without this check an unreadable file would still pass, since the headings appended
        // below supply links of their own.
        ASSERT_FALSE(source.empty()) << path;
        // The appended headings guarantee duplicate ids in each document, one of them inside a
        // quote. The leading newline keeps the first one off the source's last line.
        const std::string page = html(source + "\n# Intro\n\n> # Intro\n\n# Intro\n");
        const std::string nav = nav_of(page);
        const std::regex link("<a href=\"#([^\"]*)\">");
        size_t last = 0, entries = 0;
        // The iterators refer to nav and link, so both are named variables that outlive the loop.
        // Entries without a link do not match and are not counted.
        for (std::sregex_iterator m(nav.begin(), nav.end(), link), end; m != end; ++m, ++entries) {
            const std::string id = (*m)[1];
            // The id becomes part of a pattern, so its special characters get a backslash first:
            // a.b turns into a\.b and matches only itself.
            const std::regex target(
                "<h[1-6] id=\"" +
                std::regex_replace(id, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") + "\">");
            std::smatch heading;
            // This must stop the test, because the position read below means nothing without a
            // match.
            ASSERT_TRUE(std::regex_search(page, heading, target)) << path << ": #" << id;
            const size_t at = static_cast<size_t>(heading.position(0));
            // The comparison is strict, so two entries with the same id fail as well: both would
            // find the same heading at the same place.
            EXPECT_GT(at, last) << path << ": #" << id << " is out of order";
            last = at;
        }
        // The three appended headings give at least three links, so a nav that matched nothing
        // cannot pass.
        EXPECT_GE(entries, 3u) << path;
    }
}

// Sync maps still say where each heading's text was printed.
TEST(HtmlContents, OutputOffsetsStayTrue)
{
    tolv_syncmap *map = tolv_markdown_to_sync_map("# One\n\n## Two\n", kFlags, HTML_FORMAT);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->text, nullptr);
    const std::string text = map->text;
    int headings = 0;
    // Only the top-level siblings are walked, and a section's first child is its heading.
    for (tolv_node *section = map->tree; section != nullptr; section = section->next) {
        if (section->key != HEADINGSECTION || section->children == nullptr) continue;
        const tolv_node *heading = section->children;
        ++headings;
        // The nav is printed ahead of the headings, so the offsets have to count its length too.
        // Both titles have three letters, which is why one length serves for either.
        EXPECT_EQ(text.substr(heading->out_start, 3), heading->key == H1 ? "One" : "Two");
    }
    // Without the count the test would pass if the loop met no heading.
    EXPECT_EQ(headings, 2);
    // The section pointers lead into the map, so it is freed last.
    tolv_free_syncmap(map);
}

} // namespace
