// Rule-level checks: single constructs through the whole conversion, and what a few hand-built
// nodes print. Whole documents are judged by pdflatex in latex_compile_test.cpp.
#include "latex_fixture.h"

#include <string>
#include <vector>

namespace latex_test {
namespace {

// Runs Markdown snippets through the whole conversion and looks for fixed pieces of LaTeX in the
// result. A table row names its input, format and flags, and check() converts it and searches the
// output for the pieces that must and must not occur. Matching pieces rather than whole outputs
// lets a row pin one construct while the text around it may change. The last two tests use no
// tables: one prints a hand-linked node list and compares the entire string, the other parses
// metadata and asks which output format it selects.
struct Case {
    const char *name;
    std::string input;
    int format;
    // Usually kFlags alone; two rows in LatexHead add FLAG_SNIPPET or FLAG_COMPLETE to it.
    int flags;
    // Literal substrings, not patterns. Their order in the output is not checked, so text that
    // must be adjacent has to stand in one string.
    std::vector<std::string> present;
    // An empty list checks nothing.
    std::vector<std::string> absent;
};

// The checks are EXPECT, not ASSERT, so a failing row still lets the remaining pieces and rows
// run.
void check(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        // All rows share the two EXPECT lines below, so the row's name in the trace is what tells
        // failures apart.
        SCOPED_TRACE(c.name);
        const std::string out = convert(c.input, c.format, c.flags);
        for (const std::string &part : c.present)
            EXPECT_NE(out.find(part), std::string::npos) << "missing: " << part << "\nin:\n" << out;
        for (const std::string &part : c.absent)
            EXPECT_EQ(out.find(part), std::string::npos) << "unexpected: " << part << "\nin:\n"
                                                         << out;
    }
}

TEST(LatexText, EscapingAndTypography)
{
    // A lone slash becomes \slash, but of a double slash only the second does, so a//b gives
    // a/\slash b. The German quotes are the UTF-8 bytes of the low opening marks. The literal is
    // split after \x9E because the d of "double" is a hex digit and would be read as part of the
    // escape. In the last row the Markdown holds two backslashes before each bracket and the
    // output one.
    check({
        {"specials", "a_b & 100%\n", LATEX_FORMAT, kFlags, {"a\\_b \\& 100\\%"}, {}},
        {"slashes", "a//b and c/d\n", LATEX_FORMAT, kFlags, {"a/\\slash b and c\\slash d"}, {}},
        {"raised text is escaped",
         "x^10%^ and H~a_b~\n",
         LATEX_FORMAT,
         kFlags,
         {"x\\textsuperscript{10\\%}", "H\\textsubscript{a\\_b}"},
         {}},
        {"code", "`a{b}`\n", LATEX_FORMAT, kFlags, {"\\texttt{a\\{b\\}}"}, {}},
        {"german quotes",
         "Quotes Language: german\n\n\"double\" and 'single'\n",
         LATEX_FORMAT,
         kFlags,
         {"\xE2\x80\x9E"
          "double``",
          "\xE2\x80\x9A"
          "single`"},
         {}},
        {"dashes and ellipsis",
         "a -- b --- c...\n",
         LATEX_FORMAT,
         kFlags,
         {"a -- b --- c{\\ldots}"},
         {}},
        {"environment math keeps no dollars",
         "$\\begin{align}x\\end{align}$\n",
         LATEX_FORMAT,
         kFlags,
         {"\\begin{align}x\\end{align}"},
         {"$\\begin"}},
        {"bracket math", "\\\\[x^2\\\\]\n", LATEX_FORMAT, kFlags, {"\\[x^2\\]"}, {}},
    });
}

TEST(LatexHead, MetadataDefinitionsAndCompleteness)
{
    // Base Header Level alone does not count as a reason to write a full document, while a title
    // does. Date-2 needs the \csname form because a TeX control word ends at the first non-letter,
    // and a plain \def\language would overwrite a TeX primitive. The leader's \input comes before
    // the \def lines and the footer's just before \end{document}. A snippet prints no metadata but
    // still obeys it: base level 3 turns # into \section.
    check({
        {"settings alone make no document",
         "Base Header Level: 2\n\n# H\n",
         LATEX_FORMAT,
         kFlags,
         {"\\chapter{H}"},
         {"\\begin{document}", "\\end{document}", "\\def"}},
        {"a title makes a document with the default preamble",
         "Title: T\n\nBody.\n",
         LATEX_FORMAT,
         kFlags,
         {"\\documentclass[11pt]{report}", "\\def\\mytitle{T}", "\\begin{document}",
          "\n\\end{document}"},
         {}},
        {"named macros",
         "Title: T\nAuthor: A\nDate: D\nCopyright: C\nBibTeX: refs \n\nx\n",
         LATEX_FORMAT,
         kFlags,
         {"\\def\\mytitle{T}", "\\def\\myauthor{A}", "\\def\\mydate{D}", "\\def\\mycopyright{C}",
          "\\def\\bibliocommand{\\bibliography{refs}}"},
         {}},
        {"other keys cannot clash",
         "Language: en\nDate-2: x\n\nBody.\n",
         LATEX_FORMAT,
         kFlags,
         {"\\expandafter\\def\\csname tolvmeta@language\\endcsname{en}",
          "\\expandafter\\def\\csname tolvmeta@date-2\\endcsname{x}"},
         {"\\def\\language"}},
        {"a named input replaces the default preamble",
         "LaTeX Input: own-leader\nTitle: T\nLaTeX Footer: own-footer\n\nBody.\n",
         LATEX_FORMAT,
         kFlags,
         {"\\input{own-leader}\n\\def\\mytitle{T}\n", "\\input{own-footer}\n\n\\end{document}"},
         {"\\documentclass"}},
        {"snippet prints no metadata",
         "Title: T\nBase Header Level: 3\n\n# H\n",
         LATEX_FORMAT,
         kFlags | FLAG_SNIPPET,
         {"\\section{H}"},
         {"mytitle", "\\end{document}", "documentclass"}},
        {"complete without metadata",
         "Body.\n",
         LATEX_FORMAT,
         kFlags | FLAG_COMPLETE,
         {"\\documentclass", "\\begin{document}", "Body.", "\\end{document}"},
         {}},
        {"latexmode chooses beamer",
         "Title: T\nLaTeX Mode: Beamer\n\n### Slide\n\nx\n",
         LATEX_FORMAT,
         kFlags,
         {"\\documentclass{beamer}", "\\begin{frame}", "\\frametitle{Slide}", "\\mode<all>"},
         {}},
    });
}

TEST(LatexHeadings, LevelsAndLabels)
{
    // The level is the base plus the number of hashes minus one, with 1 as the default base: base
    // 3 and ## give 3 + 2 - 1 = 4, a \subsection. Base 0 and # give 0, which prints as \part just
    // as level 1 does; the absent piece there catches a stray closing brace before the label. An
    // explicit label replaces the one made from the heading text, lowercased and without its
    // space.
    check({
        {"h2 is a chapter", "## H\n", LATEX_FORMAT, kFlags, {"\\chapter{H}\n\\label{h}"}, {}},
        {"base level 3",
         "Base Header Level: 3\n\n## H\n",
         LATEX_FORMAT,
         kFlags,
         {"\\subsection{H}"},
         {}},
        {"explicit label",
         "# Some Heading [My Label]\n",
         LATEX_FORMAT,
         kFlags,
         {"\\part{Some Heading}\n\\label{mylabel}"},
         {"My Label"}},
        {"levels below 1 are parts",
         "Base Header Level: 0\n\n# H\n",
         LATEX_FORMAT,
         kFlags,
         {"\\part{H}\n\\label{h}"},
         {"}}\n\\label"}},
        {"links in headings get no footnote",
         "# [x](http://a.org)\n",
         LATEX_FORMAT,
         kFlags,
         {"\\href{http://a.org}{x}"},
         {"\\footnote"}},
    });
}

TEST(LatexLinks, DestinationsAndTargets)
{
    // In p%41#f!g the percent and hash signs get a backslash and the exclamation mark stays bare.
    // Braces, backslash and space are percent-encoded first, and the new percent signs are then
    // escaped, so { ends up as \%7B. Slashes become \slash in the visible text but not in the
    // \href destination. A link to a target puts \autoref in parentheses after its text, or prints
    // it bare when the text is empty. The note row stops at an open brace, leaving the note's
    // visible text unchecked.
    check({
        {"text equal to the destination",
         "<http://a.org/x>\n",
         LATEX_FORMAT,
         kFlags,
         {"\\href{http://a.org/x}{http:/\\slash a.org\\slash x}"},
         {"\\footnote"}},
        {"other text shows the destination in a note",
         "[x](http://a.org/p%41#f!g)\n",
         LATEX_FORMAT,
         kFlags,
         {"\\href{http://a.org/p\\%41\\#f!g}{x}\\footnote{\\href{http://a.org/p\\%41\\#f!g}{"},
         {"\\!"}},
        {"destinations LaTeX cannot read are encoded",
         "[x](<http://a.org/{a}\\b c>)\n",
         LATEX_FORMAT,
         kFlags,
         {"\\href{http://a.org/\\%7Ba\\%7D\\%5Cb\\%20c}"},
         {}},
        {"target in the document",
         "[see](#target) and [](#target)\n",
         LATEX_FORMAT,
         kFlags,
         {"see (\\autoref{target})", " \\autoref{target}"},
         {}},
        {"targets are labels",
         "[see](#Odd%Target)\n",
         LATEX_FORMAT,
         kFlags,
         {"\\autoref{oddtarget}"},
         {}},
        {"unresolved reference printed back",
         "[text][nowhere]\n",
         LATEX_FORMAT,
         kFlags,
         {"[text][nowhere]"},
         {}},
    });
}

TEST(LatexImages, OptionsPathsAndPlaces)
{
    // Pixels convert at 72/96 bp each, so 200px is 150bp and 3px is 2.25bp. With only a usable
    // width, the height becomes a limit of 0.75\textheight and keepaspectratio is set; with both
    // sizes given, neither is added. The capped width of 222.22in is about 16060pt, just under
    // TeX's limit, while 1e9em is not taken as a size and falls back. In the path, \csname yields
    // a percent sign that starts no comment, and TeX drops the space after \endcsname, so the file
    // name stays whole.
    check({
        {"half width",
         "![a][p]\n\n[p]: p.png width=\"50%\"\n",
         LATEX_FORMAT,
         kFlags,
         {"keepaspectratio,width=0.5000\\textwidth,height=0.75\\textheight"},
         {}},
        {"pixels are 96 to the inch",
         "![a][p]\n\n[p]: p.png width=200PX height=100px\n",
         LATEX_FORMAT,
         kFlags,
         {"[width=150bp,height=75bp]"},
         {}},
        {"fractions are written plainly",
         "![a][p]\n\n[p]: p.png width=0.5in height=3px\n",
         LATEX_FORMAT,
         kFlags,
         {"[width=0.5in,height=2.25bp]"},
         {}},
        // TeX stops at 16384pt and reads no exponent.
        {"a size past TeX's largest is the largest",
         "![a][p]\n\n[p]: p.png width=99999in height=1e9em\n",
         LATEX_FORMAT,
         kFlags,
         {"[keepaspectratio,width=222.22in,height=0.75\\textheight]"},
         {}},
        {"a bare number is points",
         "![a][p]\n\n[p]: p.png width=50\n",
         LATEX_FORMAT,
         kFlags,
         {"keepaspectratio,width=50pt,height=0.75\\textheight"},
         {}},
        {"a size that is none falls back",
         "![a][p]\n\n[p]: p.png width=wide\n",
         LATEX_FORMAT,
         kFlags,
         {"[keepaspectratio,width=\\textwidth,height=0.75\\textheight]"},
         {}},
        {"percent in a path",
         "![a](my_pic%1.png)\n\nx\n",
         LATEX_FORMAT,
         kFlags,
         {"{my_pic\\csname @percentchar\\endcsname 1.png}"},
         {}},
        {"a remote image is a link",
         "![a](http://a.org/i.png)\n\nx\n",
         LATEX_FORMAT,
         kFlags,
         {"\\href{http://a.org/i.png}{\\texttt{"},
         {"\\includegraphics"}},
        {"block image is a figure",
         "![Alt text](p.png)\n\nx\n",
         LATEX_FORMAT,
         kFlags,
         {"\\begin{figure}[htbp]\n\\centering\n\\includegraphics[",
          "\\caption{Alt text}\n\\end{figure}"},
         {}},
    });
}

TEST(LatexNotes, CitationsGlossaryAndBibliography)
{
    // The tie ~ keeps a citation on the line of the word before it, so it replaces the space
    // there; textual citations, \nocite and a paragraph's start get none. Unsafe key bytes are
    // written as = and two hex digits: the percent sign is 25 and the space 20, so a%b c becomes
    // a=25b=20c. The braces around a locator let it hold a ] without ending the optional argument.
    // The second use of a glossary note prints only \glsadd.
    check({
        {"external citation",
         "A [#key].\n",
         LATEX_FORMAT,
         kFlags,
         {"A~\\citep{key}."},
         {"thebibliography"}},
        {"textual citation", "A [#key;].\n", LATEX_FORMAT, kFlags, {"A \\citet{key}."}, {}},
        {"keys are safe names",
         "A [#a%b c].\n",
         LATEX_FORMAT,
         kFlags,
         {"A~\\citep{a=25b=20c}"},
         {}},
        {"no tie at a paragraph's start",
         "x\n\n[#key] said it.\n",
         LATEX_FORMAT,
         kFlags,
         {"\n\\citep{key} said"},
         {"~\\citep"}},
        {"no tie where nothing is cited",
         "A [Not cited][#key] b.\n",
         LATEX_FORMAT,
         kFlags,
         {"A \\nocite{key} b."},
         {"~"}},
        {"footnotes alone make no bibliography",
         "Title: T\n\nA[^n].\n\n[^n]: Note.\n",
         LATEX_FORMAT,
         kFlags,
         {"\\footnote{Note.}"},
         {"thebibliography"}},
        {"bibliography without metadata",
         "A [#r].\n\n[#r]: Entry.\n",
         LATEX_FORMAT,
         kFlags,
         {"~\\citep{r}", "\\begin{thebibliography}{0}", "\\bibitem{r}\nEntry."},
         {}},
        {"locator braced",
         "A [p. 4][#r].\n\n[#r]: Entry.\n",
         LATEX_FORMAT,
         kFlags,
         {"~\\citep[{p. 4}]{r}"},
         {}},
        {"glossary entry defined once",
         "A[^g] and B[^g].\n\n[^g]: glossary: term\n    Meaning.\n",
         LATEX_FORMAT,
         kFlags,
         {"\\newglossaryentry{term}{name={term},description={Meaning.}}\\glsadd{term} and "
          "B\\glsadd{term}"},
         {}},
    });
}

TEST(LatexBlocks, CodeListsAndTables)
{
    // Verbatim text ends at the first \end{verbatim} and cannot stand inside the argument of
    // \footnote, so both cases fall back to escaped text. LaTeX looks for an optional argument
    // after \item and after a line break, hence the {} before a literal bracket; a break followed
    // by d needs none. A bare ] in a term would close the \item label early. The table's header
    // has two cells but its last row three, so three L columns are declared. In memoir the listing
    // also ends with an extra blank line.
    check({
        {"known language",
         "```python\nx\n```\n",
         LATEX_FORMAT,
         kFlags,
         {"\\begin{lstlisting}[language=Python]\nx\n\\end{lstlisting}"},
         {}},
        {"unknown language",
         "```js\nx\n```\n",
         LATEX_FORMAT,
         kFlags,
         {"\\begin{verbatim}\nx\n\\end{verbatim}"},
         {"lstlisting", "language=js"}},
        {"non-ASCII code is no listing",
         "```python\nprint(\"\xC3\xA9\")\n```\n",
         LATEX_FORMAT,
         kFlags,
         {"\\begin{verbatim}\nprint(\"\xC3\xA9\")\n\\end{verbatim}"},
         {"lstlisting"}},
        {"code holding its own end",
         "```\n\\end{verbatim}\n```\n",
         LATEX_FORMAT,
         kFlags,
         {"\\ttfamily", "\\textbackslash{}end\\{verbatim\\}"},
         {"\\begin{verbatim}"}},
        {"code in a note",
         "A[^n].\n\n[^n]: Note.\n\n        code\n",
         LATEX_FORMAT,
         kFlags,
         {"\\footnote{Note.", "\\mbox{}code"},
         {"\\begin{verbatim}"}},
        {"item text opening a bracket",
         "* [ ] task\n",
         LATEX_FORMAT,
         kFlags,
         {"\\item {}[ ] task"},
         {}},
        {"break before a bracket",
         "a  \n[b]\n\nc  \nd\n",
         LATEX_FORMAT,
         kFlags,
         {"a\\\\{}\n[b]", "c\\\\\nd"},
         {}},
        {"term brackets braced",
         "Term ] x\n: Def.\n",
         LATEX_FORMAT,
         kFlags,
         {"\\item[{Term {]} x}]"},
         {}},
        {"wide rows widen the columns",
         "| a | b |\n|---|---|\n| 1 | 2 | 3 |\n",
         LATEX_FORMAT,
         kFlags,
         {"{@{}LLL@{}}"},
         {}},
        {"memoir indents top-level code",
         "```c\nx\n```\n",
         MEMOIR_FORMAT,
         kFlags,
         {"\\begin{adjustwidth}{2.5em}{2.5em}\n\\begin{lstlisting}[language=C]\nx\n\n\\end{"
          "lstlisting}\n\\end{adjustwidth}"},
         {}},
        {"memoir code in a list item is plain",
         "* item\n\n    ```c\n    x\n    ```\n",
         MEMOIR_FORMAT,
         kFlags,
         {"\\begin{lstlisting}[language=C]"},
         {"adjustwidth"}},
    });
}

TEST(LatexBeamer, SlidesFromSections)
{
    // Beamer needs the fragile option on a frame that holds verbatim text, so a level 3 section
    // gets it only when it contains code. The frame made for loose blocks carries it here even for
    // plain text. A level 4 heading's own text is dropped while its body goes into \mode<article>.
    check({
        {"level 3 with code is fragile",
         "### Slide\n\n```\nx\n```\n",
         BEAMER_FORMAT,
         kFlags,
         {"\\begin{frame}[fragile]\n\n\\frametitle{Slide}\n\\label{slide}"},
         {}},
        {"level 3 without code",
         "### Slide\n\nText.\n",
         BEAMER_FORMAT,
         kFlags,
         {"\\begin{frame}\n\n\\frametitle{Slide}"},
         {"[fragile]"}},
        {"level 4 is for the article",
         "#### Aside\n\nText.\n",
         BEAMER_FORMAT,
         kFlags,
         {"\\mode<article>{\n", "Text.\n\n}\n\n"},
         {"Aside"}},
        {"blocks outside slides get one",
         "# Part\n\nText.\n",
         BEAMER_FORMAT,
         kFlags,
         {"\\part{Part}", "\\begin{frame}[fragile,allowframebreaks]\n\nText.\n\n\\end{frame}"},
         {}},
        {"deeper levels", "##### Deep\n\nText.\n", BEAMER_FORMAT, kFlags, {"\\emph{Deep}"}, {}},
    });
}

// Nodes no conversion builds: an unknown kind is skipped (the rest prints), a stray RAW block
// prints as text, and Critic marks print accepted.
TEST(LatexNodes, UnknownKindsRawAndCritic)
{
    scratch_pad *scratch = mk_scratch_pad(0);
    node *first = mk_str("before ");
    node *unknown = mk_node(STR);
    // No node kind has this key; the number must match the one expected in the error text below.
    unknown->key = 200;
    node *raw = mk_pos_node(RAW, "raw_text", 0, 0);
    node *added = mk_pos_node(CRITICADDITION, "new_", 0, 0);
    node *deleted = mk_pos_node(CRITICDELETION, "old", 0, 0);
    node *comment = mk_pos_node(CRITICCOMMENT, "note", 0, 0);
    node *substitution = mk_node(CRITICSUBSTITUTION);
    // A substitution holds the old text as its first child and the new text as the next; only the
    // new text is expected in print.
    substitution->children = mk_pos_node(CRITICDELETION, "was", 0, 0);
    substitution->children->next = mk_pos_node(CRITICADDITION, "is", 0, 0);
    // The siblings are chained in print order, so the expected string below can be read off from
    // these links.
    first->next = unknown;
    unknown->next = raw;
    raw->next = added;
    added->next = deleted;
    deleted->next = comment;
    comment->next = substitution;
    GString *out = g_string_new(nullptr);
    // Capturing has to start before printing, since the complaint about the unknown key goes to
    // stderr.
    testing::internal::CaptureStderr();
    print_latex_node_tree(out, first, scratch);
    const std::string err = testing::internal::GetCapturedStderr();
    // Comparing the whole string also proves that the unknown node, the deletion and the comment
    // leave nothing behind, not even a space.
    EXPECT_EQ(std::string(out->str), "before raw\\_text\\textit{new\\_}\\textit{is}");
    EXPECT_NE(err.find("unknown node key = 200"), std::string::npos);
    g_string_free(out, true);
    // Only the head of the chain is passed, as for printing. The output and error text were
    // checked before this, so nothing reads the nodes afterwards.
    free_node_tree(first);
    free_scratch_pad(scratch);
}

TEST(LatexModes, FindLatexMode)
{
    // Returns a plain int, so the tree can be freed before the result is compared.
    const auto mode_of = [](const char *text, int format) {
        node *tree = markdown_to_parse_tree(text, 0);
        const int mode = find_latex_mode(format, tree);
        free_node_tree(tree);
        return mode;
    };
    // The key matches with or without its space and capitals, and the value in either case. An
    // unlisted value such as article, or no metadata, keeps the format passed in. The mode is
    // considered only for LaTeX output: HTML stays HTML even when the document asks for Beamer.
    EXPECT_EQ(mode_of("LaTeX Mode: Beamer\n\nx\n", LATEX_FORMAT), BEAMER_FORMAT);
    EXPECT_EQ(mode_of("latexmode: memoir\n\nx\n", LATEX_FORMAT), MEMOIR_FORMAT);
    EXPECT_EQ(mode_of("latexmode: article\n\nx\n", LATEX_FORMAT), LATEX_FORMAT);
    EXPECT_EQ(mode_of("LaTeX Mode: Beamer\n\nx\n", HTML_FORMAT), HTML_FORMAT);
    EXPECT_EQ(mode_of("x\n", LATEX_FORMAT), LATEX_FORMAT);
}

} // namespace
} // namespace latex_test
