// Whole documents as pdflatex sees them: what the writer prints (with the default preamble of a
// complete document) compiles, and the PDF holds the text of every block.
#include "latex_fixture.h"

#include <fstream>
#include <string>
#include <vector>

namespace latex_test {
namespace {

std::string example(const char *name)
{
    return read_file(std::string(TOLV_SOURCE_DIR) + "/examples/" + name);
}

std::string test_document(const char *name)
{
    return read_file(std::string(TOLV_TEST_DIR) + "/" + name);
}

void expect_text(const Compiled &pdf, const std::vector<std::string> &phrases)
{
    for (const std::string &phrase : phrases)
        EXPECT_NE(pdf.text.find(phrase), std::string::npos) << "missing from the PDF: " << phrase;
}

// Words of every body block of the example: paragraphs, list items, quotes, code, table
// cells, definitions, math text, the Critic section (accepted) and the bibliography.
const std::vector<std::string> kEveryFeatureBody = {
    "This guide shows every feature of Tolv in one document",
    "as the saying goes",
    "three dots into an ellipsis",
    "Text may be emphasised",
    "right here. Water is H",
    "Links come in several forms",
    "First, read the introduction.",
    "a tight list item",
    "Finally, write your own.",
    "A block quote may hold inline markup and more than one line.",
    "It may even hold another quote.",
    "indented code keeps",
    "def greet(name):",
    "loose leaf",
    "baked daily",
    "Weekly total",
    "A fruit that grows on trees.",
    "Also the Norwegian word for twelve.",
    "Inline math such as",
    "The bracket forms work too",
    "An editor may add text, , replace a word, highlight a passage.",
    "Footnotes are numbered in order of use",
    "A citation may carry a locator",
    "The notes above include a glossary entry",
    "John Gruber, Markdown, 2004.",
    "Donald Knuth, Literate Programming, 1984.",
};

// Footnotes and the glossary.
const std::vector<std::string> kEveryFeatureNotes = {
    "A simple footnote.",
    "Its second paragraph, indented by four spaces.",
    "The key and value lines at the very start of a document.",
};

struct Variant {
    const char *name;
    int format;
};

void PrintTo(const Variant &variant, std::ostream *os)
{
    *os << variant.name;
}

class EveryFeature : public ::testing::TestWithParam<Variant> {};

TEST_P(EveryFeature, CompilesAndHoldsEveryBlock)
{
    SKIP_WITHOUT_TEX();
    const Variant &variant = GetParam();
    const std::string source =
        convert(example("every-feature.md"), variant.format, kFlags | FLAG_CRITIC);
    const Compiled pdf = compile(source);
    ASSERT_TRUE(pdf.ok) << first_error(pdf.log);
    expect_text(pdf, kEveryFeatureBody);
    expect_text(pdf, kEveryFeatureNotes);
    // Deleted and commented text is gone once the changes are accepted.
    EXPECT_EQ(pdf.text.find("remove text"), std::string::npos);
    EXPECT_EQ(pdf.text.find("comment on it"), std::string::npos);
    EXPECT_NE(pdf.urls.find("http://example.com/docs"), std::string::npos);
}

// The example's picture is an SVG, which pdflatex cannot read: beside it alone, the run goes on
// with the name in a box; with a PNG of the same name, that is included instead.
TEST_P(EveryFeature, AnSvgImageNeverStopsTheRun)
{
    SKIP_WITHOUT_TEX();
    const std::string source =
        convert(example("every-feature.md"), GetParam().format, kFlags | FLAG_CRITIC);
    const std::pair<std::string, std::string> svg{"lighthouse.svg", example("lighthouse.svg")};
    const Compiled boxed = compile(source, 1, {svg});
    ASSERT_TRUE(boxed.ok) << first_error(boxed.log);
    EXPECT_NE(boxed.text.find("lighthouse.svg"), std::string::npos);
    EXPECT_EQ(boxed.log.find("Overfull"), std::string::npos) << boxed.log;
    const Compiled included = compile(source, 1, {svg, {"lighthouse.png", tiny_png()}});
    ASSERT_TRUE(included.ok) << first_error(included.log);
    EXPECT_NE(included.log.find("lighthouse.png"), std::string::npos) << included.log;
    EXPECT_EQ(included.text.find("lighthouse.svg"), std::string::npos);
    EXPECT_EQ(included.log.find("Overfull"), std::string::npos) << included.log;
}

// Sizes past the page: a wide image is brought to the line,
// a tall one to the page or the frame, and a missing one shows its name as written.
TEST_P(EveryFeature, ImagesStayOnThePage)
{
    SKIP_WITHOUT_TEX();
    const std::string document =
        "Title: Sizes\n\n### Slide\n\n![Tall][t]\n\n### Wide\n\n![Wide][w]\n\n"
        "### Inline\n\nText ![missing](my%20pic_1\xC3\xB8.png) text.\n\n"
        "[t]: p.png width=100px height=3000px\n"
        "[w]: p.png width=2000px height=10px\n";
    const Compiled pdf = compile(convert(document, GetParam().format), 1, {{"p.png", tiny_png()}});
    ASSERT_TRUE(pdf.ok) << first_error(pdf.log);
    EXPECT_EQ(pdf.log.find("Overfull"), std::string::npos) << pdf.log;
    EXPECT_EQ(pdf.log.find("Float too large"), std::string::npos) << pdf.log;
    EXPECT_NE(pdf.text.find("my%20pic_1\xC3\xB8.png"), std::string::npos) << pdf.text;
}

INSTANTIATE_TEST_SUITE_P(Variants, EveryFeature,
                         ::testing::Values(Variant{"report", LATEX_FORMAT},
                                           Variant{"memoir", MEMOIR_FORMAT},
                                           Variant{"beamer", BEAMER_FORMAT}),
                         [](const auto &info) { return std::string(info.param.name); });

// The ten TeX specials in metadata (title, copyright, a "Language" key), a heading and a
// cross-reference to it, text, super- and subscript, link text and destination (in emphasis,
// a footnote and a table cell), a footnote, a glossary entry, a table cell, a definition term
// with brackets and a citation key.
TEST(Hostile, EveryTexSpecialCompilesAndReadsBack)
{
    SKIP_WITHOUT_TEX();
    const Compiled pdf = compile(convert(test_document("hostile.md")));
    ASSERT_TRUE(pdf.ok) << first_error(pdf.log);
    // pdftotext reads \sim and \^{} as these characters.
    const std::string specials = "# $ % & \u223C _ \u02C6 \\ { }";
    expect_text(pdf, {
                         "Specials " + specials + " in the title",
                         "Specials " + specials + " in the copyright",
                         "Heading # $ % & \u223C _ \u02C6 \\ {",
                         "Text with " + specials + " in the middle, Ha%b and x10% too.",
                         "A link " + specials + " text",
                         "Footnote " + specials + " with a link",
                         "Cell # $ % &",
                         "Cell \u223C _ \u02C6",
                         // A destination's note inside a footnote or a table cell, where \footnote
                         // would lose its text, stands in parentheses.
                         "Cell \\ { } cell link (http://example.com/c%25#t&u)",
                         "with a link (http://example.com/n%25#f).",
                         "A glossary entry, a cross-reference to the heading (Part I), a footnote",
                         "Term " + specials + " Glossary text " + specials + " here.",
                         "Term with ] and [ and " + specials + " Its definition.",
                         "a citation [1] and again with a locator [1, p. 7] here.",
                         "[1] Entry " + specials + " of the bibliography.",
                     });
    for (const char *url :
         {"http://example.com/a%20b?x=1&y=2#frag!bang", "http://example.com/p%41#x",
          "http://example.com/n%25#f", "http://example.com/c%25#t&u"})
        EXPECT_NE(pdf.urls.find(url), std::string::npos) << url;
}

// The command line: a file that names no preamble, converted with --full, is a document
// pdflatex compiles as it stands.
TEST(Command, FullOutputCompilesAsItStands)
{
    SKIP_WITHOUT_TEX();
    tolv::platform::TemporaryFolder folder("tolv-latex-cli");
    ASSERT_TRUE(folder.valid());
    const std::string input = folder.path() + "/plain.md";
    std::ofstream(input) << "# A heading\n\nA paragraph with a [link](http://example.com/x) and a "
                            "note[^n].\n\n[^n]: The note.\n";
    for (const char *format : {"latex", "memoir", "beamer"}) {
        SCOPED_TRACE(format);
        auto run = tolv::platform::runProcess({TOLV_CONVERTER, "--full", "-t", format, input});
        ASSERT_TRUE(run && run->succeeded()) << (run ? run->standardError : "tolv did not start");
        const Compiled pdf = compile(run->standardOutput, 1);
        ASSERT_TRUE(pdf.ok) << first_error(pdf.log);
        expect_text(pdf, {"A paragraph with a link", "The note."});
    }
}

} // namespace
} // namespace latex_test
