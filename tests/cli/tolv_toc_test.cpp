// tolv --toc: each format's table of contents from the command line (the formats' own tests
// judge them with their readers; the ePub book is judged with epubcheck in tests/epub).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "run_program.h"
#include "scratch_folder.h"

namespace {

using tolv::testing::run_program;

using TolvToc = tolv::testing::ScratchFolder;

const char *const kChapter = "Title: Thesis\nLaTeX Header Level: 2\n\n# Introduction\n\nText.\n\n"
                             "## Background\n\nMore.\n\n# Method\n\nEnd.\n";

TEST_F(TolvToc, EachFormatHasItsTable)
{
    const std::string input = file("chapter.md", kChapter);
    struct Case {
        const char *output;
        std::string table;
    } cases[] = {
        {"chapter.html", "<nav class=\"contents\">\n<ul>\n<li><a href=\"#introduction\">"},
        {"chapter.tex", "\\maketitle\\fi\n\\ifdefined\\mycopyright\\begin{center}\\mycopyright"
                        "\\end{center}\\fi\n\n\\tableofcontents\n"},
        {"chapter.fodt", "<text:a xlink:type=\"simple\" xlink:href=\"#introduction\">"
                         "Introduction</text:a>"},
    };
    for (const Case &c : cases) {
        const std::string output = (folder / c.output).string();
        auto run = run_program(TOLV_CONVERTER, {"--toc", input, "-o", output});
        ASSERT_EQ(run.status, 0) << c.output << ": " << run.err;
        EXPECT_NE(read(output).find(c.table), std::string::npos) << c.output << ":\n"
                                                                 << read(output);
        // Without --toc, no table.
        run = run_program(TOLV_CONVERTER, {input, "-o", output});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(read(output).find(c.table), std::string::npos) << c.output;
    }
}

// -o x.pdf runs pdflatex as often as the table needs: its entries are in the PDF's text.
TEST_F(TolvToc, ThePdfListsTheHeadings)
{
    if (std::system("command -v pdflatex >/dev/null && command -v pdftotext >/dev/null") != 0)
        GTEST_SKIP() << "pdflatex or pdftotext is not installed";
    const std::string input = file("chapter.md", kChapter);
    const std::string pdf = (folder / "chapter.pdf").string();
    auto run = run_program(TOLV_CONVERTER, {"--toc", input, "-o", pdf});
    ASSERT_EQ(run.status, 0) << run.err;
    auto text = run_program("/usr/bin/pdftotext", {pdf, "-"});
    std::string words;
    for (const char c : text.out)
        if (c != '\n' || (!words.empty() && words.back() != ' ')) words += c == '\n' ? ' ' : c;
    EXPECT_NE(words.find("Contents 1 Introduction 1.1 Background"), std::string::npos) << words;
}

} // namespace
