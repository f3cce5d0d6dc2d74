// Plain Markdown: with FLAG_COMPATIBILITY alone the dialect is classic Markdown, and every case
// in cases/ must convert to its expected HTML (format and comparison in compatibility_case.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "library/records.h"
#include "tests/compatibility/compatibility_case.h"
#include "tolv/compat.h"

namespace {

namespace fs = std::filesystem;
using tolv::testing::normalise_block_spacing;

std::vector<std::string> case_names()
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(fs::path(TOLV_TEST_DIR) / "cases"))
        if (entry.path().extension() == ".text") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string convert(const std::string &text)
{
    char *html = markdown_to_string(text.c_str(), FLAG_COMPATIBILITY, HTML_FORMAT);
    std::string out = html != nullptr ? html : "";
    std::free(html);
    return out;
}

class ClassicMarkdown : public ::testing::TestWithParam<std::string> {};

TEST_P(ClassicMarkdown, ConvertsToExpectedHtml)
{
    const fs::path path = fs::path(TOLV_TEST_DIR) / "cases" / (GetParam() + ".text");
    const auto c = tolv::testing::read_compatibility_case(path.string());
    ASSERT_TRUE(c.has_separator) << path << " has no separator line";
    ASSERT_FALSE(c.input.empty()) << path;
    const std::string actual = convert(c.input);
    EXPECT_EQ(normalise_block_spacing(actual), normalise_block_spacing(c.expected))
        << "raw output:\n"
        << actual;
}

INSTANTIATE_TEST_SUITE_P(Cases, ClassicMarkdown, ::testing::ValuesIn(case_names()),
                         [](const auto &info) { return info.param; });

// The comparison forgives the spacing of blocks and nothing else.
TEST(BlockSpacing, ForgivesOnlyLineEndsAroundBlockTags)
{
    struct Row {
        const char *a;
        const char *b;
        bool same;
    };
    const Row rows[] = {
        {"<p>a</p>\n\n<p>b</p>\n", "<p>a</p>\n<p>b</p>", true},
        {"<blockquote>\n  <p>a</p>\n</blockquote>", "<blockquote>\n<p>a</p>\n</blockquote>", true},
        {"<li>a\n<ul>", "<li>a\n\n<ul>", true},
        {"<ul><li>a</li></ul>", "<ul>\n<li>a</li>\n</ul>\n", true},
        {"<li>a<ul>", "<li>a\n<ul>", false},  // text run on into a nested block
        {"<p>a</p>", "<p>a\n</p>", false},    // a stray line end inside a block
        {"<p>a b</p>", "<p>a\nb</p>", false}, // soft break kept as written
        {"<p>a <em>b</em></p>", "<p>a<em>b</em></p>", false},
        {"<pre><code>x\n\n</code></pre>", "<pre><code>x\n</code></pre>", false},
        {"<pre><code>  x</code></pre>", "<pre><code>x</code></pre>", false},
        {"<p>x </p>", "<p>x</p>", false},
    };
    for (const Row &row : rows)
        EXPECT_EQ(normalise_block_spacing(row.a) == normalise_block_spacing(row.b), row.same)
            << row.a << " | " << row.b;
}

} // namespace
