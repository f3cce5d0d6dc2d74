// Element ids and the labels that reach them, through whole conversions: no element gets an
// empty id, an empty label reaches nothing, and headings of the same text get ids of their own
// while the automatic cross-references reach the first of them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tolv/compat.h"

namespace {

std::string convert(const char *text, int flags)
{
    char *out = markdown_to_string(text, flags, HTML_FORMAT);
    std::string result = out ? out : "(null)";
    std::free(out);
    return result;
}

TEST(HtmlIds, NoEmptyIdsAndNoLinksThroughEmptyLabels)
{
    const struct {
        const char *input;
        int flags;
        const char *expected;
    } cases[] = {
        {"## 1.2.9\n", 0, "<h2>1.2.9</h2>"},
        {"## 1.2.9\n\nanaconda[23]-5.3.1 and [23][] and [] too\n", FLAG_SMART,
         "<h2>1.2.9</h2>\n\n<p>anaconda[23]&#8211;5.3.1 and [23][] and [] too</p>"},
        {"# Title [42]\n\nsee [42]\n", 0, "<h1>Title</h1>\n\n<p>see [42]</p>"}, // explicit label
        {"| a |\n|---|\n| b |\n[1.2]\n\nsee [1.2]\n", 0, "<caption>1.2</caption>"},
        {"![x][1]\n\n[1]: a.png\n", 0, "<img src=\"a.png\" alt=\"x\" />"},
        // A written label that holds letters still finds its target.
        {"# 1. Intro\n\nsee [1. Intro]\n", 0,
         "<h1 id=\"intro\">1. Intro</h1>\n\n<p>see <a href=\"#intro\">1. Intro</a></p>"},
    };
    for (const auto &c : cases) {
        const std::string html = convert(c.input, c.flags);
        EXPECT_NE(html.find(c.expected), std::string::npos) << c.input << "\n" << html;
        EXPECT_EQ(html.find("id=\"\""), std::string::npos) << html;
        EXPECT_EQ(html.find("href=\"#\""), std::string::npos) << html;
    }
}

TEST(HtmlIds, HeadingsOfTheSameTextGetIdsOfTheirOwn)
{
    const struct {
        const char *input;
        const char *expected;
    } cases[] = {
        {"# Intro\n\n# Intro\n\n# Intro\n\nsee [Intro] and [Intro][]\n",
         "<h1 id=\"intro\">Intro</h1>\n\n<h1 id=\"intro-1\">Intro</h1>\n\n"
         "<h1 id=\"intro-2\">Intro</h1>\n\n"
         "<p>see <a href=\"#intro\">Intro</a> and <a href=\"#intro\">Intro</a></p>"},
        // A later heading whose own id is "intro-1" keeps it; the copy takes the next suffix,
        // and each cross-reference reaches the first heading of its text.
        {"# Intro\n\n# Intro-1\n\n# Intro\n\n[Intro-1]\n",
         "<h1 id=\"intro\">Intro</h1>\n\n<h1 id=\"intro-1\">Intro-1</h1>\n\n"
         "<h1 id=\"intro-2\">Intro</h1>\n\n<p><a href=\"#intro-1\">Intro-1</a></p>"},
        // Headings inside quotes and list items count too; explicit labels the same.
        {"# A [xy]\n\n> # B [xy]\n\n* # xy\n\n[xy]\n",
         "<h1 id=\"xy\">A</h1>\n\n<blockquote>\n<h1 id=\"xy-1\">B</h1>\n</blockquote>\n\n"
         "<ul>\n<li><h1 id=\"xy-2\">xy</h1></li>\n</ul>\n\n<p><a href=\"#xy\">xy</a></p>"},
    };
    for (const auto &c : cases) EXPECT_EQ(convert(c.input, 0), c.expected) << c.input;
}

// An image reference used again, or labelled as a heading is, gives no second element the id:
// the first image (or the heading) keeps it, and a link to it reaches that one.
TEST(HtmlIds, AnImageUsedAgainLeavesItsIdToTheFirstUse)
{
    const struct {
        const char *input;
        const char *expected;
    } cases[] = {
        {"![One][p] and ![Two][p] then [the first](#p)\n\n[p]: a.png\n",
         "<p><img src=\"a.png\" alt=\"One\" id=\"p\" /> and <img src=\"a.png\" alt=\"Two\" /> then "
         "<a href=\"#p\">the first</a></p>"},
        {"![Pic][intro]\n\n# Intro\n\n[intro]: b.png\n",
         "<img src=\"b.png\" alt=\"Pic\" />\n<figcaption>Pic</figcaption></figure>\n\n"
         "<h1 id=\"intro\">Intro</h1>"},
        {"![A][x]\n\n![B][y] ![C][x] ![D][y]\n\n[x]: x.png\n[y]: y.png\n",
         "<p><img src=\"y.png\" alt=\"B\" id=\"y\" /> <img src=\"x.png\" alt=\"C\" /> "
         "<img src=\"y.png\" alt=\"D\" /></p>"},
    };
    for (const auto &c : cases) {
        const std::string html = convert(c.input, 0);
        EXPECT_NE(html.find(c.expected), std::string::npos) << c.input << "\n" << html;
    }
}

} // namespace
