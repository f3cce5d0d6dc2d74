// The Critic pre-pass as the driver runs it: the conversion of a text with Critic flags equals
// the conversion, without them, of the text the pre-pass should have produced.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tolv/compat.h"

namespace {

std::string convert(const std::string &text, int flags, int format)
{
    char *out = markdown_to_string(text.c_str(), flags, format);
    std::string result = out ? out : "(null)";
    std::free(out);
    return result;
}

struct PrepassCase {
    const char *name;
    std::string input;
    int flags;
    int format;
    std::string equivalent; // converted with no Critic flags
};

class CriticPrepass : public ::testing::TestWithParam<PrepassCase> {};

TEST_P(CriticPrepass, ConvertsThePrepassOutput)
{
    const PrepassCase &c = GetParam();
    const std::string expected = convert(c.equivalent, 0, c.format);
    ASSERT_NE(expected, "");
    EXPECT_EQ(convert(c.input, c.flags, c.format), expected);
}

constexpr int kBoth = FLAG_CRITIC_ACCEPT | FLAG_CRITIC_REJECT;

INSTANTIATE_TEST_SUITE_P(
    Cases, CriticPrepass,
    ::testing::Values(
        PrepassCase{"Accept", "a {~~old~>new~~} b{>>why<<}\n", FLAG_CRITIC_ACCEPT, HTML_FORMAT,
                    "a new b\n"},
        PrepassCase{"Reject", "a {~~old~>new~~} b{++ more++}\n", FLAG_CRITIC_REJECT, HTML_FORMAT,
                    "a old b\n"},
        // Both flags highlight for HTML, and reject for any other format.
        PrepassCase{"HighlightForHtml", "a {~~old~>new~~} b\n", kBoth, HTML_FORMAT,
                    "a <del>old</del><ins>new</ins> b\n"},
        PrepassCase{"RejectForOtherFormats", "# {~~Old~>New~~} title\n\nline\n", kBoth, OPML_FORMAT,
                    "# Old title\n\nline\n"},
        // A mark may span blocks; the pre-pass works on the raw text before any block exists.
        PrepassCase{"MarkAcrossParagraphs", "one{++\n\ntwo++}\n", FLAG_CRITIC_ACCEPT, HTML_FORMAT,
                    "one\n\ntwo\n"},
        // One opening sequence that begins no complete mark: the text is converted as it is
        // (complete marks elsewhere in it included) instead of as an empty text.
        PrepassCase{"StrayOpeningKeepsTheText", "Keep {++this\n\nand {==that==}.\n",
                    FLAG_CRITIC_ACCEPT, HTML_FORMAT, "Keep {++this\n\nand {==that==}.\n"},
        PrepassCase{"StrayOpeningHighlighted", "# Notes\n\nx {>>never closed\n", kBoth, HTML_FORMAT,
                    "# Notes\n\nx {>>never closed\n"},
        PrepassCase{"StrayOpeningRejected", "# Notes {--\n\ntext\n", FLAG_CRITIC_REJECT,
                    OPML_FORMAT, "# Notes {--\n\ntext\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// The HTML filter drops the document's own raw HTML, never the elements the highlight pass
// makes: deleted text must still read as deleted. Each input converts, filtered, as the
// equivalent does unfiltered and without Critic flags.
TEST(CriticPrepass, HighlightElementsSurviveTheHtmlFilter)
{
    const struct {
        const char *input;
        const char *equivalent;
    } cases[] = {
        {"a {++new++} b {--old--} c\n", "a <ins>new</ins> b <del>old</del> c\n"},
        {"a {==x==} <b>raw</b> <ins>typed</ins>\n", "a <mark>x</mark> raw typed\n"},
        {"* {~~a~>b~~}\n\n> {--q--}\n", "* <del>a</del><ins>b</ins>\n\n> <del>q</del>\n"},
        {"`{++c++}`\n", "`<ins>c</ins>`\n"},
        // The marker of the converter's elements cannot be typed: it becomes U+FFFD.
        {"a <\x02ins>x<\x02/ins>\n", "a <\xEF\xBF\xBDins>x<\xEF\xBF\xBD/ins>\n"},
    };
    const int filtered = kBoth | FLAG_FILTER_HTML;
    for (const auto &c : cases) {
        const std::string expected = convert(c.equivalent, 0, HTML_FORMAT);
        EXPECT_EQ(convert(c.input, filtered, HTML_FORMAT), expected) << c.input;
        syncmap *map = markdown_to_sync_map(c.input, filtered, HTML_FORMAT);
        EXPECT_STREQ(map->text, expected.c_str()) << c.input;
        free_syncmap(map);
    }
    EXPECT_EQ(convert("a {++new++} b {--old--} c\n", filtered, HTML_FORMAT),
              "<p>a <ins>new</ins> b <del>old</del> c</p>");
    // A heading's id is the same filtered or not, made of its text and no mark's name.
    EXPECT_EQ(convert("# a {++x++} b\n", filtered, HTML_FORMAT),
              "<h1 id=\"axb\">a <ins>x</ins> b</h1>");
    EXPECT_EQ(convert("# a {++x++} b\n", kBoth, HTML_FORMAT),
              "<h1 id=\"axb\">a <ins>x</ins> b</h1>");
}

// A reviewer's comment is shown beside the mark it follows, as its plain text: no Markdown
// inside it reaches out (a backtick, an asterisk, a ">" that would end its token), and a line
// end in it cannot end the paragraph.
TEST(CriticPrepass, CommentsStandBesideTheirMarks)
{
    const struct {
        const char *input;
        const char *expected;
    } cases[] = {
        {"{==x==}{>>note<<}\n", "<p><mark>x</mark><span class=\"critic comment\">note</span></p>"},
        {"a{>>1 > 0 & `c` *e* %41<<}b `d`\n", "<p>a<span class=\"critic comment\">1 &gt; 0 &amp; "
                                              "`c` *e* %41</span>b <code>d</code></p>"},
        {"a {>>two\n\nlines<<} b\n", "<p>a <span class=\"critic comment\">two  lines</span> b</p>"},
        {"{>>caf\xC3\xA9<<}\n", "<p><span class=\"critic comment\">caf\xC3\xA9</span></p>"},
        // A typed token is no comment: its marker byte becomes U+FFFD.
        {"<\x02"
         "comment x>\n",
         "<p>&lt;\xEF\xBF\xBD"
         "comment x&gt;</p>"},
    };
    for (const auto &c : cases)
        for (int filter : {0, int(FLAG_FILTER_HTML)})
            EXPECT_EQ(convert(c.input, kBoth | filter, HTML_FORMAT), c.expected) << c.input;
}

TEST(CriticPrepass, StrayOpeningSequenceStaysInTheOutput)
{
    const std::string html = convert("A typo {++here\n", FLAG_CRITIC_ACCEPT, HTML_FORMAT);
    EXPECT_NE(html.find("A typo {++here"), std::string::npos) << html;
}

TEST(CriticPrepass, EmptyTextStaysEmpty)
{
    EXPECT_EQ(convert("", kBoth, HTML_FORMAT), "");
}

} // namespace

namespace {

// The output-tracking conversion runs the same pre-pass.
TEST(CriticPrepass, SyncMapKeepsTheTextOfAStrayOpening)
{
    for (const char *text : {"Keep {++this\n\nand more\n", "a {~~old~>new~~} b\n"}) {
        syncmap *with = markdown_to_sync_map(text, FLAG_CRITIC_REJECT, HTML_FORMAT);
        const std::string rejected = std::string(text).find("{~~") != std::string::npos
                                         ? std::string("a old b\n")
                                         : std::string(text);
        syncmap *plain = markdown_to_sync_map(rejected.c_str(), 0, HTML_FORMAT);
        ASSERT_NE(with->text, nullptr);
        ASSERT_NE(plain->text, nullptr);
        EXPECT_STRNE(with->text, "");
        EXPECT_STREQ(with->text, plain->text) << text;
        free_syncmap(with);
        free_syncmap(plain);
    }
}

} // namespace
