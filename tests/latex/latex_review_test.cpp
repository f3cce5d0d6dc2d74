// Review marks as pdflatex sees them: with the changes shown, every variant compiles, the
// changes are marked by their macros, and the marks read as the changes they are. The judge
// is TeX itself: the highlighted document typeset with the deletions (and comments) dropped
// reads as the accepted document does, and with the insertions dropped as the rejected one.
#include "latex_fixture.h"

#include <string>

namespace latex_test {
namespace {

constexpr int kShown = kFlags | FLAG_CRITIC_ACCEPT | FLAG_CRITIC_REJECT;

// Changes inside and across emphasis, links, a paragraph break, a heading, a footnote and a
// table cell, with comments in each place a margin note can and cannot stand.
const std::string kReviewed = "Title: Reviewed\n\n"
                              "# A {--rough--}{++final++} heading\n\n"
                              "Some {++new *words* and [a link](http://example.org)++} "
                              "and {--old\n\nwords--} and {~~this~>that~~} and "
                              "{==a passage==}{>>check it<<} end.[^n]\n\n"
                              "[^n]: In a {++note++}{>>here too<<}.\n\n"
                              "| Name | Value |\n|------|------:|\n| {--before--} | "
                              "{++after++}{>>in a cell<<} |\n";

// The document with the macros of the marks redefined at \begin{document}: TeX drops the
// change `dropped` names ("ins" or "del") and prints the other as plain text.
std::string viewed(const std::string &latex, const std::string &kept, const std::string &dropped)
{
    std::string redefined = "\\AtBeginDocument{";
    for (const std::string &name :
         {kept, kept + "part", std::string("mark"), std::string("markpart")})
        redefined += "\\renewcommand\\tolv" + name + "[1]{#1}";
    for (const std::string &name :
         {dropped, dropped + "part", std::string("comment"), std::string("inlinecomment")})
        redefined += "\\renewcommand\\tolv" + name + "[1]{}";
    return redefined + "}\n" + latex;
}

class ReviewVariant : public ::testing::TestWithParam<int> {};

TEST_P(ReviewVariant, ChangesAreMarkedAndReadAsAcceptedOrRejected)
{
    SKIP_WITHOUT_TEX();
    const int format = GetParam();
    const std::string shown = convert(kReviewed, format, kShown);
    for (const char *marked :
         {"\\tolvdel{rough}", "\\tolvins{final}", "\\emph{\\tolvins{words}}", "\\tolvdel{old}",
          "\\tolvdel{words}", "\\tolvdel{this}", "\\tolvins{that}", "\\tolvmark{passage}",
          "{check it}", "\\tolvins{note}", "{here too}", "\\tolvdel{before}", "\\tolvins{after}",
          "{in a cell}"})
        EXPECT_NE(shown.find(marked), std::string::npos) << marked << "\n" << shown;
    const Compiled highlighted = compile(shown);
    ASSERT_TRUE(highlighted.ok) << first_error(highlighted.log);
    for (const char *word : {"old", "this", "that", "check it", "in a cell"})
        EXPECT_NE(highlighted.text.find(word), std::string::npos) << word;

    const Compiled accepted = compile(convert(kReviewed, format, kFlags | FLAG_CRITIC_ACCEPT));
    const Compiled rejected = compile(convert(kReviewed, format, kFlags | FLAG_CRITIC_REJECT));
    ASSERT_TRUE(accepted.ok && rejected.ok);
    const Compiled as_accepted = compile(viewed(shown, "ins", "del"));
    const Compiled as_rejected = compile(viewed(shown, "del", "ins"));
    ASSERT_TRUE(as_accepted.ok) << first_error(as_accepted.log);
    ASSERT_TRUE(as_rejected.ok) << first_error(as_rejected.log);
    EXPECT_EQ(as_accepted.text, accepted.text);
    EXPECT_EQ(as_rejected.text, rejected.text);
}

INSTANTIATE_TEST_SUITE_P(Variants, ReviewVariant,
                         ::testing::Values(LATEX_FORMAT, MEMOIR_FORMAT, BEAMER_FORMAT),
                         [](const auto &info) {
                             return info.param == LATEX_FORMAT    ? std::string("Report")
                                    : info.param == MEMOIR_FORMAT ? std::string("Memoir")
                                                                  : std::string("Beamer");
                         });

// A snippet goes into someone else's document, which has no review macros: it brings
// stand-ins, and a preamble with ulem gets its strike-out.
TEST(ReviewMarks, ASnippetCompilesInADocumentWithoutTheMacros)
{
    SKIP_WITHOUT_TEX();
    const std::string snippet =
        convert("A {--b--}{++c++} d{>>e<<}.\n\n# {++New++} part\n", LATEX_FORMAT, kShown);
    for (const char *preamble : {"", "\\usepackage[normalem]{ulem}\n"}) {
        const Compiled compiled = compile(std::string("\\documentclass{article}\n") + preamble +
                                          "\\begin{document}\n" + snippet + "\n\\end{document}\n");
        ASSERT_TRUE(compiled.ok) << first_error(compiled.log) << snippet;
        EXPECT_NE(compiled.text.find("New part"), std::string::npos) << compiled.text;
    }
}

} // namespace
} // namespace latex_test
