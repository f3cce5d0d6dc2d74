// tolv -o FILE.pdf: the document typeset by pdflatex, judged by the text pdftotext reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using tolv::testing::run_program;

using TolvPdf = tolv::testing::ScratchFolder;

// The text of a PDF, one form feed after each page.
std::string pdf_text(const fs::path &pdf)
{
    // The final "-" sends the text to standard output. The exit status is not looked at, so a
    // failure shows only as text that lacks what a test looks for.
    return run_program("/usr/bin/pdftotext", {"-enc", "UTF-8", pdf.string(), "-"}).out;
}

// Counts occurrences that do not overlap: "aa" is found once in "aaa". The part must not be empty,
// or the search would stay at the same place for ever.
size_t count(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size()))
        ++n;
    return n;
}

TEST_F(TolvPdf, TheEveryFeatureExampleIsReadWhole)
{
    const fs::path pdf = folder / "example.pdf";
    const std::string example = std::string(TOLV_SOURCE_DIR) + "/examples/every-feature.md";
    auto run = run_program(TOLV_CONVERTER, {example, "-o", pdf.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    // A PDF starts with this mark; rfind with position 0 accepts it nowhere else.
    EXPECT_EQ(read(pdf).rfind("%PDF-", 0), 0u);
    const std::string text = pdf_text(pdf);
    // The title block, the first and the last paragraphs, the notes and the bibliography.
    for (const char *part :
         {"A Field Guide to the Tolv Dialect", "Ada Rivers", "This guide shows every feature",
          "A simple footnote.", "Its second paragraph, indented by four spaces.",
          "[2] Donald Knuth, Literate Programming, 1984.",
          "The notes above include a glossary entry"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in:\n" << text;
    EXPECT_EQ(text.find("??"), std::string::npos) << "an unresolved reference:\n" << text;
    // Only the PDF is left: no auxiliary file beside it or the example.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);
}

TEST_F(TolvPdf, AReportOfManyPagesWithReferencesABibliographyAndAnImage)
{
    // A 1x1 grey PNG, found from the document's folder.
    file(
        "dot.png",
        std::string(
            "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\0\0\0\0\x3a\x7e\x9b\x55"
            "\0\0\0\nIDATx\x9c\x63\x60\0\0\0\x02\0\x01\x48\xaf\xa4\x71\0\0\0\0IEND\xae\x42\x60\x82",
            67));
    // The report names this file as "sources", without the ending, and it lies beside the report,
    // as the image does.
    file("sources.bib",
         "@book{knuth84, author = {Donald Knuth}, title = {The {\\TeX}book}, year = 1984,"
         " publisher = {Addison-Wesley}}\n");
    std::string report = "Title: Field Report\nBibTeX: sources\n\n![A dot](dot.png)\n\n";
    // Forty sections of five paragraphs make 200 paragraphs, enough to spread the references over
    // many pages.
    const int sections = 40;
    for (int k = 1; k <= sections; ++k) {
        // The label in brackets gives each heading a fixed name, s1 to s40, for the links to point
        // at.
        report += "# Section " + std::to_string(k) + " [s" + std::to_string(k) + "]\n\n";
        for (int p = 0; p < 5; ++p)
            report +=
                "Paragraph " + std::to_string(p) + " of section " + std::to_string(k) +
                " holds enough words to fill some of the page, and then a few more words again. "
                "It goes on a little longer, so that forty sections take twenty pages or so.\n\n";
        // For the first 39 sections this points forward, to a label LaTeX has not met on its first
        // pass, so the number can be right only after a further one. The citation likewise needs
        // the bibliography to have been made.
        report += "See [the last section][s" + std::to_string(sections) + "] and [#knuth84].\n\n";
    }
    report += "Closing words of report.\n";
    const std::string input = file("report.md", report);
    const fs::path pdf = folder / "report.pdf";
    auto run = run_program(TOLV_CONVERTER, {input, "-o", pdf.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = pdf_text(pdf);
    // pdftotext ends each page with a form feed, so this counts pages. The bound lies below the
    // expected twenty or so, to leave room for other fonts and margins.
    EXPECT_GE(count(text, "\f"), 15u) << text.substr(0, 2000);
    // "Knuth" with a capital appears only in the .bib file, so finding it shows that the
    // bibliography was typeset. "TEXbook" is how the TeX logo in the book's title reads as text.
    for (const std::string part :
         {"Field Report", "Section 1", "Section 40", "Closing words of report", "Knuth", "TEXbook"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    EXPECT_EQ(text.find("??"), std::string::npos) << "an unresolved reference or citation";
    EXPECT_EQ(text.find("dot.png"), std::string::npos) << "the image was not found";
}

TEST_F(TolvPdf, AFailedTypesettingSaysWhyAndWritesNothing)
{
    const fs::path pdf = folder / "out.pdf";
    // The text inside the HTML comment reaches LaTeX as it stands, which is how a Markdown
    // document can provoke a TeX error.
    const std::string failing =
        file("failing.md", "Text <!-- \\undefinedcontrolsequence --> here.\n");
    // A file already at the output path shows that a failed run leaves the old one alone, not
    // merely that it creates none.
    file("out.pdf", "kept\n");
    auto run = run_program(TOLV_CONVERTER, {failing, "-o", pdf.string()});
    EXPECT_EQ(run.status, 1);
    // TeX's own error line must be passed on, not just the news that it failed.
    EXPECT_NE(run.err.find("! Undefined control sequence"), std::string::npos) << run.err;
    EXPECT_EQ(read(pdf), "kept\n");

    // Without pdflatex on the search path.
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", folder.c_str(), 1);
    // The search path now holds only the scratch folder, where there is no pdflatex. The variable
    // belongs to the whole test process, so it is put back before any check is made.
    auto missing = run_program(TOLV_CONVERTER, {file("fine.md", "Fine.\n"), "-o", pdf.string()});
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("needs pdflatex"), std::string::npos) << missing.err;
    EXPECT_EQ(read(pdf), "kept\n");
}

} // namespace
