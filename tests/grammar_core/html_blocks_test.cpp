// HTML blocks: nesting and non-nesting tags, the blank line after a block, comments, style
// blocks, the markdown attribute and the three HTML flags.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "rule_cases.h"

namespace {

using tolv::testing::expect_rule_case;
using tolv::testing::RuleCase;
using tolv::testing::run_rule;

class HtmlBlockRules : public ::testing::TestWithParam<RuleCase> {};
TEST_P(HtmlBlockRules, ConsumeAndBuild)
{
    expect_rule_case(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Elements, HtmlBlockRules,
    ::testing::Values(
        // A nested element of the same tag is matched recursively: both closing tags are kept.
        RuleCase{"HtmlBlock", "<div>\n<div>x</div>\n</div>\n\n", 0, 27,
                 "HTMLBLOCK [0,25] \"<div>\\n<div>x</div>\\n</div>\"\n"},
        RuleCase{"HtmlBlock", "<DIV class=\"a\">x</DIV>\n\n\n", 0, 25,
                 "HTMLBLOCK [0,22] \"<DIV class=\\\"a\\\">x</DIV>\"\n"},
        RuleCase{"HtmlBlock", "<div\nclass=\"a\">x</div>\n\n", 0, 24, ""},
        // The end of the closing tag's own line counts as the blank line after the block.
        RuleCase{"HtmlBlock", "<div>x</div>\ntext\n\n", 0, 13,
                 "HTMLBLOCK [0,12] \"<div>x</div>\"\n"},
        RuleCase{"HtmlBlock", "<div>x</div>text\n\n", 0, -1, ""},
        RuleCase{"HtmlBlock", " <div>x</div>\n\n", 0, -1, ""},
        RuleCase{"HtmlBlock", "<Div>x</Div>\n\n", 0, -1, ""},
        RuleCase{"HtmlBlock", "<div>\nunclosed\n\n", 0, -1, ""},
        // The p alternative, tried before pre, reads "re" as an attribute.
        RuleCase{"HtmlBlock", "<pre>x</p>\n\n", 0, 12, "HTMLBLOCK [0,10] \"<pre>x</p>\"\n"},
        RuleCase{"HtmlBlock", "<pre>x</pre>\n\n", 0, 14, "HTMLBLOCK [0,12] \"<pre>x</pre>\"\n"},
        // script, head, main and nav run to their first closing tag.
        RuleCase{"HtmlBlock", "<script>a<div></script>\n\n", 0, 25,
                 "HTMLBLOCK [0,23] \"<script>a<div></script>\"\n"},
        RuleCase{"HtmlBlock", "<nav><nav>x</nav></nav>\n\n", 0, -1, ""},
        RuleCase{"HtmlBlock", "<main>a</main>\n\n", 0, 16, ""},
        RuleCase{"HtmlBlock", "<video><video>x</video></video>\n\n", 0, 33, ""},
        RuleCase{"HtmlBlock", "<hr/>\n\n", 0, 7, "HTMLBLOCK [0,5] \"<hr/>\"\n"},
        RuleCase{"HtmlBlock", "<HR class=x />\n\n", 0, 16, ""},
        // Self-closing forms exist only for the listed block types.
        RuleCase{"HtmlBlock", "<article/>\n\n", 0, -1, ""},
        RuleCase{"HtmlBlock", "<!-- a - b -->\n\n", 0, 16, "HTMLBLOCK [0,14] \"<!-- a - b -->\"\n"},
        RuleCase{"HtmlBlock", "<!-- a -- b -->\n\n", 0, -1, ""},
        // Tags outside the list of block tags are no block.
        RuleCase{"HtmlBlock", "<span>x</span>\n\n", 0, -1, ""}));

// Elements whose tags share a first letter, where the earlier of two tags also matches a
// longer one (th reads "ead" as an attribute) or must give way to a later one (header, then
// head), and the space or line end a tag may have after its "<".
INSTANTIATE_TEST_SUITE_P(
    SharedLetters, HtmlBlockRules,
    ::testing::Values(
        RuleCase{"HtmlBlock", "<thead>x</th>\n\n", 0, 15, "HTMLBLOCK [0,13] \"<thead>x</th>\"\n"},
        RuleCase{"HtmlBlock", "<thead>x</thead>\n\n", 0, 18, ""},
        RuleCase{"HtmlBlock", "<head>x</head>\n\n", 0, 16, "HTMLBLOCK [0,14] \"<head>x</head>\"\n"},
        RuleCase{"HtmlBlock", "<header>x</header>\n\n", 0, 20, ""},
        RuleCase{"HtmlBlock", "<h6>x</h6>\n\n", 0, 12, ""},
        RuleCase{"HtmlBlock", "<dt>x</dt>\n\n", 0, 12, ""},
        RuleCase{"HtmlBlock", "<DD>x</DD>\n\n", 0, 12, ""},
        RuleCase{"HtmlBlock", "<frameset>x</frameset>\n\n", 0, 24, ""},
        RuleCase{"HtmlBlock", "<tfoot>x</tfoot>\n\n", 0, 18, ""},
        RuleCase{"HtmlBlock", "<Tr>x</Tr>\n\n", 0, -1, ""},
        RuleCase{"HtmlBlock", "<x>a</x>\n\n", 0, -1, ""},
        RuleCase{"HtmlBlock", "< div>x</div>\n\n", 0, 15, "HTMLBLOCK [0,13] \"< div>x</div>\"\n"},
        RuleCase{"HtmlBlock", "<\nLI>x</LI>\n\n", 0, 13, "HTMLBLOCK [0,11] \"<\\nLI>x</LI>\"\n"},
        RuleCase{"HtmlBlock", "<VIDEO>x</VIDEO>\n\n", 0, 18, ""}));

INSTANTIATE_TEST_SUITE_P(
    Flags, HtmlBlockRules,
    ::testing::Values(
        RuleCase{"HtmlBlock", "<div>x</div>\n\n", FLAG_FILTER_HTML, 14, "LIST [0,0]\n"},
        RuleCase{"HtmlBlock", "<div>x</div>\n\n", FLAG_PROCESS_HTML, 14,
                 "RAW [0,12] \"<div>x</div>\"\n"},
        RuleCase{"HtmlBlock", "<div>x</div>\n\n", FLAG_FILTER_HTML | FLAG_PROCESS_HTML, 14,
                 "LIST [0,0]\n"},
        RuleCase{"HtmlBlock", "<div>x</div>\n\n", FLAG_FILTER_STYLES, 14,
                 "HTMLBLOCK [0,12] \"<div>x</div>\"\n"},
        // A style block needs no blank line after it; its text has no source offsets.
        RuleCase{"StyleBlock", "<style>x</style>text", 0, 16,
                 "HTMLBLOCK [0,0] \"<style>x</style>\"\n"},
        RuleCase{"StyleBlock", "<STYLE type=\"t\">x</STYLE>\n\n\n", 0, 28, ""},
        RuleCase{"StyleBlock", "<style>x</style>text", FLAG_FILTER_STYLES, 16, "LIST [0,0]\n"},
        RuleCase{"StyleBlock", "<style>x</style>text", FLAG_FILTER_HTML, 16, ""},
        RuleCase{"StyleBlock", "<style>x", 0, -1, ""}));

INSTANTIATE_TEST_SUITE_P(
    MarkdownAttribute, HtmlBlockRules,
    ::testing::Values(RuleCase{"HtmlBlock", "<div markdown=\"1\">*a*</div>\n\n", 0, -1, ""},
                      RuleCase{"MarkdownHtmlBlock", "<div markdown=\"1\">*a*</div>\n\n", 0, 29,
                               "RAW [0,27] \"<div markdown=\\\"1\\\">*a*</div>\"\n"},
                      RuleCase{"MarkdownHtmlBlock", "<div>*a*</div>\n\n", 0, -1, ""},
                      // section is no HtmlBlockType, so its markdown attribute means nothing.
                      RuleCase{"HtmlBlock", "<section markdown=\"1\">*a*</section>\n\n", 0, 37,
                               "HTMLBLOCK [0,35] \"<section markdown=\\\"1\\\">*a*</section>\"\n"},
                      // The rebuilt tag keeps the other attributes in order, each after one space
                      // and with the spaces that followed it.
                      RuleCase{"MarkdownHtmlTagOpen", "<div id=\"a\" markdown=\"1\" class=x>rest",
                               0, 33, "RAWHTML [0,33] \"<div id=\\\"a\\\"  class=x>\"\n"},
                      RuleCase{"MarkdownHtmlTagOpen", "<DIV MARKDOWN=1>", 0, 16,
                               "RAWHTML [0,16] \"<DIV>\"\n"},
                      RuleCase{"MarkdownHtmlTagOpen", "<div\nmarkdown = \" 1 \" >", 0, 23,
                               "RAWHTML [0,23] \"<div>\"\n"},
                      RuleCase{"MarkdownHtmlTagOpen", "<div markdown=\"0\">", 0, -1, ""},
                      RuleCase{"MarkdownHtmlTagOpen", "<div class=x>", 0, -1, ""},
                      RuleCase{"Inline", "<p markdown=1>", 0, 14, "RAWHTML [0,14] \"<p>\"\n"}));

std::string to_html(const std::string &text, int flags)
{
    char *out = markdown_to_string(text.c_str(), flags, HTML_FORMAT);
    std::string html = out ? out : "";
    std::free(out);
    return html;
}

// Through the driver: the markdown element's text is parsed again, its opening tag printed
// without the attribute and its content converted.
TEST(HtmlBlocksEndToEnd, MarkdownAttributeContentIsConverted)
{
    const std::string html = to_html("<div class=\"x\" markdown=\"1\">*a*</div>\n", 0);
    // The attribute keeps the space that followed it in the source.
    EXPECT_NE(html.find("<div class=\"x\" ><em>a</em></div>"), std::string::npos) << html;
    EXPECT_EQ(html.find("markdown"), std::string::npos) << html;
}

TEST(HtmlBlocksEndToEnd, FlagsDropOrProcessBlocks)
{
    const std::string text = "<div>*a*</div>\n\n<style>p {}</style>\n\ntext\n";
    const std::string plain = to_html(text, 0);
    EXPECT_NE(plain.find("<div>*a*</div>"), std::string::npos) << plain;
    EXPECT_NE(plain.find("<style>p {}</style>"), std::string::npos) << plain;

    const std::string filtered = to_html(text, FLAG_FILTER_HTML | FLAG_FILTER_STYLES);
    EXPECT_EQ(filtered.find("div"), std::string::npos) << filtered;
    EXPECT_EQ(filtered.find("style"), std::string::npos) << filtered;
    EXPECT_NE(filtered.find("text"), std::string::npos) << filtered;

    const std::string processed = to_html(text, FLAG_PROCESS_HTML);
    EXPECT_NE(processed.find("<div><em>a</em></div>"), std::string::npos) << processed;
}

} // namespace
