// Documents at the edges, each compiled: what pdflatex must take as it stands (the default
// preamble, or a document's own inputs) and the text that must reach, or stay out of, the PDF.
#include "latex_fixture.h"
#include "writers/latex_resources.h"

#include <string>
#include <vector>

namespace latex_test {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// One row of the table below, filled by position, so the order of the fields matters. The text,
// format and flags go to convert, the files to compile, and the last two lists are checked against
// the PDF's text.
struct Document {
    // Also the last part of the test's name, so GoogleTest needs it to be unique and made of ASCII
    // letters, digits and underscores.
    const char *name;
    std::string text;
    int format;
    int flags;
    // Pairs of file name and bytes. compile writes them beside doc.tex and makes no subfolders, so
    // a name must be a plain one.
    Files files;
    // Sought in the normalised text, where a whitespace run is one space: a hard line break in "A
    // line  \n[bracketed] text." is looked for as "A line [bracketed] text."
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

class Edge : public ::testing::TestWithParam<Document> {};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Document. Without it a failure would print the parameter as raw bytes.
void PrintTo(const Document &document, std::ostream *os)
{
    *os << document.name;
}

TEST_P(Edge, Compiles)
{
    SKIP_WITHOUT_TEX();
    const Document &document = GetParam();
    const std::string source = convert(document.text, document.format, document.flags);
    // The first run writes the citation labels to the .aux file and the second reads them back.
    // After a single run the "[1]" that bibliography_without_metadata expects would still be
    // unresolved.
    const Compiled pdf = compile(source, 2, document.files);
    // This has to stop the test: a failed run leaves the PDF text empty, and the search for absent
    // phrases would then pass without having checked anything.
    ASSERT_TRUE(pdf.ok) << first_error(pdf.log) << "\nsource:\n" << source;
    for (const std::string &part : document.present)
        EXPECT_NE(pdf.text.find(part), std::string::npos) << "missing: " << part << "\n"
                                                          << pdf.text;
    for (const std::string &part : document.absent)
        EXPECT_EQ(pdf.text.find(part), std::string::npos) << "unexpected: " << part;
}

// Rows with metadata get a preamble under kFlags; those without it set FLAG_COMPLETE. Some
// expectations show a choice of the writer: in "unicode" the Greek letter comes out as "?" while
// the accented ones survive, in "beamer_levels" the text under the level-four heading stays off
// the slides, and in "critic_rejected" the insertion goes and the deletion stays, giving "Keep
// deleted this." The notes in "notes_in_notes" refer to each other in a circle, so that conversion
// must also come to an end.
const Document kDocuments[] = {
    {"title_only", "Title: Only a title\n", LATEX_FORMAT, kFlags, {}, {"Only a title"}, {}},
    {"only_metadata",
     "Title: The title\nAuthor: The author\nKeywords: a, b\n",
     MEMOIR_FORMAT,
     kFlags,
     {},
     {"The title", "The author"},
     {}},
    {"no_metadata_full",
     "Just a paragraph.\n",
     BEAMER_FORMAT,
     kFlags | FLAG_COMPLETE,
     {},
     {"Just a paragraph."},
     {}},
    {"base_header_level_0",
     "Base Header Level: 0\nTitle: Levels\n\n# One\n\nText one.\n\n## Two\n\nText two.\n",
     LATEX_FORMAT,
     kFlags,
     {},
     {"One", "Text one.", "Text two."},
     {}},
    {"german_quotes",
     "Title: Quotes\nQuotes Language: german\n\n\"Double\" and 'single' quotes.\n",
     LATEX_FORMAT,
     kFlags,
     {},
     {"\u201EDouble\u201C and \u201Asingle\u2018 quotes."},
     {}},
    {"bibliography_without_metadata",
     "A claim [#Ref1] and [#Ref2;].\n\n[#Ref1]: The entry of the bibliography.\n",
     LATEX_FORMAT,
     kFlags | FLAG_COMPLETE,
     {},
     {"A claim [1]", "[1] The entry of the bibliography."},
     {}},
    {"code",
     "Title: Code\n\n```\nholds \\end{verbatim} inside\n```\n\n"
     "```js\nlet x = {a: 1};\n```\n\n"
     "```\n\\end{lstlisting} and } and %\n```\n\n"
     "A note[^n] with code.\n\n"
     "* an item with code\n\n        inside the item\n\n"
     "[^n]: The note text.\n\n        code in the note\n",
     MEMOIR_FORMAT,
     kFlags,
     {},
     {"holds \\end{verbatim} inside", "let x = {a: 1};", "\\end{lstlisting} and } and %",
      "The note text.", "code in the note", "inside the item"},
     {}},
    {"images",
     "Title: Images\n\n![A local picture][local]\n\n![Half][half]\n\n![A remote "
     "picture](http://example.com/r.png)\n\n"
     "Inline ![odd](we#ird.png) and a note[^n].\n\n"
     "[^n]: A note holding ![an image][local].\n\n"
     "[local]: my_pic%1.png width=20 height=1cm\n[half]: my_pic%1.png width=\"50%\"\n",
     LATEX_FORMAT,
     kFlags,
     {{"my_pic%1.png", tiny_png()}},
     {"A local picture", "A remote picture", "http://example.com/r.png", "we#ird.png",
      "A note holding"},
     {}},
    {"missing_image",
     "Title: Missing\n\n![Not there](nowhere.png)\n\nText after.\n",
     LATEX_FORMAT,
     kFlags,
     {},
     {"nowhere.png", "Text after."},
     {}},
    {"beamer_levels",
     "Title: Slides\n\n# A part\n\nText of the part.\n\n### A slide\n\n```python\nx = 1\n```\n\n"
     "#### Article only\n\nHidden text.\n\n```\nhidden } code\n```\n\n##### Deeper\n\nDeep "
     "text.\n\n"
     "### Skipped a level\n\nSlide text[^n].\n\n[^n]: A note.\n\n    With a second paragraph.\n",
     BEAMER_FORMAT,
     kFlags,
     {},
     {"Text of the part.", "x = 1", "Slide text", "A note.", "With a second paragraph."},
     {"Hidden text", "hidden } code"}},
    {"own_inputs",
     "LaTeX Input: own-leader\nTitle: Own\nLaTeX Input: own-begin\nLaTeX Footer: "
     "own-footer\n\nBody text.\n",
     LATEX_FORMAT,
     kFlags,
     {{"own-leader.tex", "\\documentclass{article}\n"},
      {"own-begin.tex", "\\begin{document}\nTitle is \\mytitle.\n"},
      {"own-footer.tex", "Footer text.\n"}},
     {"Title is Own.", "Body text.", "Footer text."},
     {}},
    {"unicode",
     "Title: Unicode\n\n# Heading \u03C0\n\nGreek \u03C0, arrow \u2192, emoji \U0001F600, accented "
     "\u00E9 \u00DF.\n\n"
     "```python\nprint(\"\u00E9 \u03C0\")\n```\n",
     LATEX_FORMAT,
     kFlags,
     {},
     {"Greek ?", "emoji ?", "accented \u00E9 \u00DF.", "print(\"\u00E9"},
     {}},
    {"brackets_and_depth",
     "Title: Depth\n\n* [ ] a task\n* [note] not a link\n\nA line  \n[bracketed] text.\n\n"
     "* one\n    * two\n        * three\n            * four\n                * five\n"
     "                    1. six\n\n"
     "> > > > > > > Seven quotes deep.\n",
     LATEX_FORMAT,
     kFlags,
     {},
     {"[ ] a task", "[note] not a link", "A line [bracketed] text.", "five", "1. six",
      "Seven quotes deep."},
     {}},
    {"notes_in_notes",
     "Title: Notes\n\nText[^a] and a glossary term[^g].\n\n"
     "[^a]: Note a refers to b[^b] and itself[^a].\n\n[^b]: Note b refers to a[^a].\n\n"
     "[^g]: glossary: term\n    Meaning with itself[^g] and a[^a].\n",
     LATEX_FORMAT,
     kFlags,
     {},
     {"Note a refers to b", "Note b refers to a[", "and itself[", "Meaning with itself"},
     {}},
    {"floats_in_a_note",
     "Title: Floats\n\nText[^t].\n\n[^t]: A note with a table.\n\n    [Note table]\n"
     "    | a | b |\n    |---|---|\n    | 1 | 2 |\n\n    ![Image in note](pic.png)\n\n    After.\n",
     LATEX_FORMAT,
     kFlags,
     {{"pic.png", tiny_png()}},
     {"A note with a table.", "Note table", "Image in note", "After."},
     {}},
    {"critic_rejected",
     "Title: Critic\n\nKeep {++added++}{--deleted--} this.\n",
     LATEX_FORMAT,
     kFlags | FLAG_CRITIC_REJECT,
     {},
     {"Keep deleted this."},
     {"added"}},
};

// The row's name completes the test's name, as in Documents/Edge.Compiles/title_only, which a test
// filter can pick out.
INSTANTIATE_TEST_SUITE_P(Documents, Edge, ::testing::ValuesIn(kDocuments),
                         [](const auto &info) { return std::string(info.param.name); });

// Every fence word the writer maps to a listings language names one listings knows: an
// unknown one stops the compile.
TEST(EdgeListings, EveryMappedLanguageIsKnownToListings)
{
    SKIP_WITHOUT_TEX();
    // Written out by hand: a word newly mapped in the writer is not tested until it is added here.
    static const char *const words[] = {
        "ada",    "awk",  "bash",  "sh",     "shell", "zsh",    "c",      "h",       "cpp",
        "c++",    "cxx",  "hpp",   "cobol",  "csh",   "delphi", "erlang", "fortran", "haskell",
        "hs",     "html", "java",  "latex",  "tex",   "lisp",   "lua",    "make",    "makefile",
        "matlab", "ml",   "ocaml", "pascal", "perl",  "pl",     "php",    "prolog",  "python",
        "py",     "r",    "ruby",  "rb",     "scala", "sql",    "tcl",    "vhdl",    "verilog",
        "xml",    "xslt", "go",    "golang", "swift", "ksh"};
    // The metadata line makes the output a whole document; without it kFlags would give a snippet
    // with no preamble to compile.
    std::string text = "Title: Languages\n\n";
    for (const char *word : words) text += std::string("```") + word + "\nx = 1\n```\n\n";
    const std::string source = convert(text);
    // A word without a mapping falls back to verbatim, which compiles, so the compile below could
    // not reveal it.
    EXPECT_EQ(source.find("\\begin{verbatim}"), std::string::npos) << "a word maps to no language";
    // One run is enough, since an unknown language is an error the first time it is met.
    const Compiled pdf = compile(source, 1);
    EXPECT_TRUE(pdf.ok) << first_error(pdf.log);
}

// An empty complete document compiles.
TEST(EdgeEmpty, EmptyCompleteDocumentCompiles)
{
    SKIP_WITHOUT_TEX();
    const std::string source = convert("", LATEX_FORMAT, kFlags | FLAG_COMPLETE);
    // Also catches a null result, which convert turns into the text "(null)".
    ASSERT_NE(source.find("\\end{document}"), std::string::npos);
    // Success includes pdftotext reading doc.pdf, and pdflatex writes no PDF when there are no
    // pages, so even the empty document has to produce one.
    const Compiled pdf = compile(source, 1);
    EXPECT_TRUE(pdf.ok) << first_error(pdf.log);
}

// Optional arguments that hold ']' (a locator no grammar rule makes, but a tree may hold).
TEST(EdgeArguments, BracketsInLocatorsAndTerms)
{
    SKIP_WITHOUT_TEX();
    scratch_pad *scratch = mk_scratch_pad(0);
    node *citation = mk_node(CITATIONREFERENCE);
    citation->link_data = mk_link_data("k", nullptr, nullptr, nullptr);
    // The children are the locator, and "k" above is the key that ends up in the last braces.
    citation->children = mk_list(LIST, mk_str("p. ]3["));
    GString *out = g_string_new("See ");
    print_latex_node(out, citation, scratch);
    // Copied out before the buffer that holds it is freed.
    const std::string cited = out->str;
    g_string_free(out, true);
    free_node_tree(citation);
    free_scratch_pad(scratch);
    // A bare ] would end the optional argument early, so it gets braces of its own and the whole
    // locator another pair. The space after "See" has become the tie.
    EXPECT_EQ(cited, "See~\\citep[{p. {]}3[}]{k}");
    // The printed node is a fragment, so the default preamble, a bibliography entry for k and the
    // end of the document are put around it by hand.
    const std::string source = std::string(tolv::latex::default_leader(LATEX_FORMAT)) +
                               tolv::latex::default_begin(LATEX_FORMAT) + cited +
                               ".\n\\begin{thebibliography}{0}\n\\bibitem{k} Entry.\n"
                               "\\end{thebibliography}\n\\end{document}\n";
    const Compiled pdf = compile(source);
    ASSERT_TRUE(pdf.ok) << first_error(pdf.log);
    // The tie reads as a space, and the locator's own brackets stand inside the citation's pair.
    EXPECT_NE(pdf.text.find("See [1, p. ]3[]."), std::string::npos) << pdf.text;
}

// What a citation's tie replaces in the text before it: the spaces (never a control space's,
// whose backslash would join the tie), and nothing at a line's start.
TEST(EdgeArguments, CitationJoinsTheTextBefore)
{
    // The text already in the output, and the whole output afterwards. "See \t " loses three
    // characters and gains one tie; "x\n  " loses its two spaces and gets no tie, as a line starts
    // there. One backslash before the space makes a control space, which is kept, but two are a
    // complete command, so the space after them is replaced.
    const struct {
        const char *before;
        const char *expected;
    } cases[] = {
        {"See ", "See~\\citep{k}"},     {"See \t ", "See~\\citep{k}"},
        {"See", "See~\\citep{k}"},      {"", "\\citep{k}"},
        {"x\n  ", "x\n\\citep{k}"},     {"e.g.\\ ", "e.g.\\ \\citep{k}"},
        {"a\\\\ ", "a\\\\~\\citep{k}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.before);
        // A new scratch pad, node and buffer for each case keep one case's state out of the next.
        // Strings alone are compared, so this test also runs where TeX is not installed.
        scratch_pad *scratch = mk_scratch_pad(0);
        node *citation = mk_node(CITATIONREFERENCE);
        // With no children there is no locator, hence no optional argument in the expected text.
        citation->link_data = mk_link_data("k", nullptr, nullptr, nullptr);
        GString *out = g_string_new(c.before);
        print_latex_node(out, citation, scratch);
        EXPECT_EQ(std::string(out->str), c.expected);
        g_string_free(out, true);
        free_node_tree(citation);
        free_scratch_pad(scratch);
    }
}

} // namespace
} // namespace latex_test
