// FLAG_TABLE_OF_CONTENTS in LaTeX: \tableofcontents where the body begins, and the table as
// pdflatex makes it after two runs (pdftotext reads its entries before the text).
#include "latex_fixture.h"

namespace {

using latex_test::convert;
using latex_test::kFlags;

constexpr int kContents = kFlags | FLAG_TABLE_OF_CONTENTS;

const char *const kThesis = "Title: Thesis\nLaTeX Header Level: 2\n\n# Introduction\n\nText.\n\n"
                            "## Background\n\nMore.\n\n# Method\n\nEnd.\n";

TEST(LatexContents, StandsWhereTheBodyBegins)
{
    struct Case {
        const char *name;
        std::string document;
        int format, flags;
        std::string before, table, after; // in this order in the output
    } cases[] = {
        {"after the title of the default beginning", kThesis, LATEX_FORMAT, kContents,
         "\\ifdefined\\mytitle\\maketitle\\fi", "\n\\tableofcontents\n", "\\chapter{Introduction}"},
        {"memoir's starred form, which does not list itself", kThesis, MEMOIR_FORMAT, kContents,
         "\\begin{document}", "\n\\tableofcontents*\n", "\\chapter{Introduction}"},
        {"a frame of its own in Beamer", kThesis, BEAMER_FORMAT, kContents, "\\titlepage",
         "\\begin{frame}\n\\frametitle{\\contentsname}\n\\tableofcontents\n\\end{frame}",
         "\\section{Introduction}"},
        {"a snippet: first", "# A\n\nText.\n", LATEX_FORMAT, kContents, "", "\\tableofcontents\n",
         "\\part{A}"},
    };
    for (const Case &c : cases) {
        const std::string tex = convert(c.document, c.format, c.flags);
        const size_t before = tex.find(c.before), table = tex.find(c.table),
                     after = tex.find(c.after);
        EXPECT_TRUE(before != std::string::npos && table != std::string::npos &&
                    after != std::string::npos && before <= table && table < after)
            << c.name << ":\n"
            << tex;
        EXPECT_EQ(tex.find("tableofcontents", table + c.table.size()), std::string::npos) << c.name;
    }
    // No headings, no table; without the flag, none either.
    EXPECT_EQ(convert("Title: T\n\nText.\n", LATEX_FORMAT, kContents).find("tableofcontents"),
              std::string::npos);
    EXPECT_EQ(convert(kThesis).find("tableofcontents"), std::string::npos);
}

TEST(LatexContents, PdflatexListsTheHeadingsAfterTwoRuns)
{
    SKIP_WITHOUT_TEX();
    struct Case {
        int format;
        std::string listed; // the table's text as pdftotext reads it
    } cases[] = {
        {LATEX_FORMAT, "Contents 1 Introduction 1.1 Background"},
        {MEMOIR_FORMAT, "Contents 1 Introduction 1.1 Background"},
        {BEAMER_FORMAT, "Contents Introduction Method"},
    };
    for (const Case &c : cases) {
        const latex_test::Compiled compiled =
            latex_test::compile(convert(kThesis, c.format, kContents));
        ASSERT_TRUE(compiled.ok) << c.format << ": " << latex_test::first_error(compiled.log);
        const size_t listed = compiled.text.find(c.listed);
        EXPECT_NE(listed, std::string::npos) << c.format << ": " << compiled.text;
        // The table comes before the text it lists.
        EXPECT_LT(listed, compiled.text.find("Text.")) << c.format;
        // Memoir's table does not list itself.
        EXPECT_EQ(compiled.text.find("Contents", listed + 1), std::string::npos) << c.format;
    }
    // One run only gathers the headings: the table is still empty.
    const latex_test::Compiled once =
        latex_test::compile(convert(kThesis, LATEX_FORMAT, kContents), 1);
    ASSERT_TRUE(once.ok);
    EXPECT_EQ(once.text.find("Contents 1 Introduction"), std::string::npos) << once.text;
}

} // namespace
