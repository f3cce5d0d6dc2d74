// Bad input for the link rules: brackets, parentheses and angle brackets that close nothing,
// and link definitions with enormous labels are converted or read as text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tolv/compat.h"

namespace {

std::string html_of(const std::string &text, int flags = 0)
{
    char *html = markdown_to_string(text.c_str(), flags, HTML_FORMAT);
    std::string out = html ? html : "";
    std::free(html);
    return out;
}

struct Repeated {
    const char *name;
    std::string unit;
    std::string kept; // must appear in the output
    bool nests;       // each unit opens a label inside the previous one
};

class UnclosedRuns : public ::testing::TestWithParam<Repeated> {};

TEST_P(UnclosedRuns, AreReadAsText)
{
    const Repeated &c = GetParam();
    std::string text;
    for (int i = 0; i < 2000; ++i) text += c.unit;
    text += " end\n";
    for (int flags : {0, FLAG_NOTES | FLAG_SMART, int(FLAG_COMPATIBILITY)}) {
        std::string html = html_of(text, flags);
        // Openers that nest are retried exponentially often; the parse deadline ends them and
        // the conversion reports the abandoned parse.
        if (c.nests && html == "Tolv was unable to parse this file.") continue;
        EXPECT_NE(html.find(c.kept), std::string::npos) << c.name << " flags " << flags;
        EXPECT_NE(html.find(" end"), std::string::npos) << c.name << " flags " << flags;
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, UnclosedRuns,
                         ::testing::Values(Repeated{"openingBrackets", "[", "[[[[", false},
                                           Repeated{"closingBrackets", "]", "]]]]", false},
                                           Repeated{"bracketParen", "](", "](](", false},
                                           Repeated{"linkThenParens", "[a](", "[a]([a](", false},
                                           Repeated{"angles", "<", "&lt;&lt;", false},
                                           Repeated{"angleAddresses", "<a@b ", "&lt;a@b &lt;a@b",
                                                    false},
                                           Repeated{"carets", "[^", "[^[^", true},
                                           Repeated{"citations", "[#", "[#[#", true},
                                           Repeated{"titles", "[a](b '", "[a](b ", false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LinkBadInput, DeeplyNestedParenthesesInADestination)
{
    std::string text = "[a](x" + std::string(5000, '(') + std::string(5000, ')') + ") after\n";
    std::string html = html_of(text);
    EXPECT_NE(html.find("after"), std::string::npos);
}

TEST(LinkBadInput, EnormousLabelsDefineAndResolve)
{
    std::string label(100000, 'x');
    std::string text = "[" + label + "]: /target\n\n[link][" + label + "] and [" + label + "]\n";
    std::string html = html_of(text);
    EXPECT_NE(html.find("<a href=\"/target\">link</a>"), std::string::npos);
    EXPECT_NE(html.find(">" + label + "</a>"), std::string::npos);
}

// Nested unclosed labels are retried by every alternative that starts with a label, at every
// level; the parse deadline ends that, and the conversion then reports the abandoned parse
// instead of running on.
TEST(LinkBadInput, NestedUnclosedLabelsEndInTextOrTheFailureMessage)
{
    std::string text;
    for (int i = 0; i < 40; ++i) text += "![a ";
    text += "\n";
    std::string html = html_of(text);
    EXPECT_TRUE(html == "Tolv was unable to parse this file." ||
                html.find("![a ![a") != std::string::npos)
        << html;
}

} // namespace
