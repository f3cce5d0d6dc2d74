// tolv --css, --embed-css, --math and --highlight: what they add to the page's head, how they find
// the preview's style sheet, MathJax and highlight.js, and the pages as the Nu HTML checker reads
// them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/nu_checker.h"
#include "previewpage/code_highlighting.h"
#include "previewpage/preview_math.h"
#include "run_program.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using tolv::testing::run_program;

using TolvPage = tolv::testing::ScratchFolder;

// added_head searches for these exact bytes and also skips their length, so the tab, the
// self-closing slash and the line end must match what the library writes.
const std::string kCharsetLine = "\t<meta charset=\"utf-8\"/>\n";

// What the command put between the library's charset line and the document's own head.
std::string added_head(const std::string &page, const std::string &own_head_start)
{
    // Both landmarks are looked up from the top of the page, so the first occurrence of each
    // counts.
    const size_t start = page.find(kCharsetLine);
    const size_t end = page.find(own_head_start);
    if (start == std::string::npos || end == std::string::npos || end < start) return "<none>";
    return page.substr(start + kCharsetLine.size(), end - start - kCharsetLine.size());
}

// Read in binary, so the bytes can be compared with the embedded sheet. A file that cannot be
// opened gives an empty string, which the caller has to check for.
std::string style_sheet_source()
{
    std::ifstream in(fs::path(TOLV_SOURCE_DIR) / "resources" / "tolv.css", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(TolvPage, LinksAndLoadersInTheirOrderEscapedBeforeTheDocumentsOwnHead)
{
    struct Case {
        const char *name;
        std::vector<std::string> options;
        // The exact bytes expected between the two landmarks. In "my styles/a b.css?v=1&w=2" the
        // spaces become %20 and the ampersand becomes &amp;, while the slash, the question mark
        // and the equals signs stay. Single quotes may stay as well, since the attribute is in
        // double quotes.
        std::string added;
    } cases[] = {
        {"style sheets in the order given",
         {"--css", "b.css", "--css", "a.css"},
         "\t<link rel=\"stylesheet\" href=\"b.css\"/>\n\t<link rel=\"stylesheet\" "
         "href=\"a.css\"/>\n"},
        {"markup in a URL stays inside the attribute",
         {"--css", "x\"><script>alert(1)</script>"},
         "\t<link rel=\"stylesheet\" href=\"x%22%3E%3Cscript%3Ealert(1)%3C/script%3E\"/>\n"},
        {"spaces, ampersands and a query",
         {"--css", "my styles/a b.css?v=1&w=2"},
         "\t<link rel=\"stylesheet\" href=\"my%20styles/a%20b.css?v=1&amp;w=2\"/>\n"},
        {"a MathJax of the user's choice, after the links",
         {"--math=https://example.org/MathJax.js?config=TeX&x='1'", "--css", "s.css"},
         "\t<link rel=\"stylesheet\" href=\"s.css\"/>\n\t<script "
         "src=\"https://example.org/MathJax.js?config=TeX&amp;x='1'\"></script>\n"},
    };
    // The document's own style sheet comes after the command's, so it wins where they differ;
    // the page is complete without --full.
    const std::string document = "Title: T\nCSS: own.css\n\n# H\n";
    for (const Case &c : cases) {
        auto run = run_program(TOLV_CONVERTER, c.options, document);
        EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
        EXPECT_TRUE(run.out.starts_with("<!DOCTYPE html>")) << c.name;
        EXPECT_EQ(added_head(run.out, "\t<title>T</title>\n\t<link type=\"text/css\" "
                                      "rel=\"stylesheet\" href=\"own.css\"/>\n"),
                  c.added)
            << c.name;
    }
    // Without the options the page is the library's own.
    auto plain = run_program(TOLV_CONVERTER, {"--full"}, document);
    // An empty result is stricter than it looks: the title must follow the charset line directly.
    EXPECT_EQ(added_head(plain.out, "\t<title>T</title>"), "");
}

TEST_F(TolvPage, EmbedsThePreviewsStyleSheetFirst)
{
    // --css is given first on purpose: the expected head has the embedded sheet before the link,
    // so the order does not follow the command line here and a user's sheet can override the
    // embedded one.
    auto run = run_program(TOLV_CONVERTER, {"--css", "mine.css", "--embed-css"}, "# H\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::string css = style_sheet_source();
    ASSERT_FALSE(css.empty());
    // The program writes "</" in a sheet as "<\/", as FindsTheStyleSheetFromItsOwnFolder shows. A
    // sheet holding it would differ from the raw file and break the comparison below.
    ASSERT_EQ(css.find("</"), std::string::npos) << "the shipped sheet needs no guard";
    // The closing tag is expected on a line of its own, so a line end is added only if the sheet
    // lacks one.
    if (!css.ends_with('\n')) css += '\n';
    EXPECT_EQ(added_head(run.out, "\t<title>"),
              "\t<style>\n" + css + "\t</style>\n\t<link rel=\"stylesheet\" href=\"mine.css\"/>\n");
}

// --math loads the MathJax the preview loads, by the same address.
TEST_F(TolvPage, MathLoadsThePreviewsLocalMathJax)
{
    const auto address = tolv::preview::localMathJaxAddress();
    if (!address) GTEST_SKIP() << "MathJax is not installed (Debian package libjs-mathjax)";
    // --math stands without a value here, which selects the local copy; a value after an equals
    // sign names another address.
    auto run = run_program(TOLV_CONVERTER, {"--math"}, "# Math\n\nThe square $x^2$.\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // The address is put into the expected text as it is, so this holds as long as it has no
    // character that the attribute would need escaped.
    EXPECT_EQ(added_head(run.out, "\t<title>"), "\t<script src=\"" + *address + "\"></script>\n");
}

// --highlight loads the highlight.js the preview loads, by the same address, with the themes
// the preview uses: the light one, and the dark one for the dark scheme.
TEST_F(TolvPage, HighlightLoadsThePreviewsLocalHighlighter)
{
    const auto highlighter = tolv::preview::localHighlighter();
    if (!highlighter) GTEST_SKIP() << "highlight.js is not installed (libjs-highlight.js)";
    auto run = run_program(TOLV_CONVERTER, {"--highlight"}, "# Code\n\n```c\nint x;\n```\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // The theme links are built from the folder, while the script's address is taken whole from
    // the highlighter found above.
    const std::string folder = "file://" + std::string(tolv::preview::kLocalHighlighterFolder);
    const std::string added = added_head(run.out, "\t<title>");
    // rfind with position 0 can match only at the very start, so this is a prefix test. It ends at
    // the opening tag of the inline script, whose text is left free but for the one call checked
    // next.
    EXPECT_EQ(added.rfind("\t<link rel=\"stylesheet\" href=\"" + folder +
                              "/styles/a11y-light.css\"/>\n\t<link rel=\"stylesheet\" "
                              "media=\"(prefers-color-scheme: dark)\" href=\"" +
                              folder + "/styles/a11y-dark.css\"/>\n\t<script src=\"" +
                              highlighter->scriptAddress + "\"></script>\n\t<script>",
                          0),
              0u)
        << added;
    EXPECT_NE(added.find("hljs.highlightBlock(block)"), std::string::npos) << added;
    EXPECT_NE(run.out.find("<pre><code class=\"c\">"), std::string::npos) << run.out;
}

TEST_F(TolvPage, RefusesWhatWouldBeLost)
{
    // The first six ask for something in the page's head while the output has none: another
    // format, chosen by -t or by the ending of the -o file, or a snippet. The last two give an
    // empty value, which is not the same as --math with no value.
    const std::vector<std::vector<std::string>> cases = {
        {"--css", "s.css", "-t", "latex"},
        {"--embed-css", "-o", "x.fodt"},
        {"--math", "-t", "epub"},
        {"--math", "--snippet"},
        {"--highlight", "-t", "latex"},
        {"--highlight", "--snippet"},
        {"--css="},
        {"--math="},
    };
    for (const auto &options : cases) {
        auto run = run_program(TOLV_CONVERTER, options, "# H\n");
        // Status 2 marks a command line that is refused, against 1 for a run that fails later, as
        // with the missing style sheet below.
        EXPECT_EQ(run.status, 2) << options[0] << " " << options.back();
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("tolv: "), std::string::npos) << run.err;
    }
}

// The program finds the bundle's style sheet from where it is, and fails plainly without one.
// A sheet that holds "</style" cannot end its element early.
TEST_F(TolvPage, FindsTheStyleSheetFromItsOwnFolder)
{
    fs::create_directories(folder / "bin");
    const fs::path program = folder / "bin" / "tolv";
    // The copy is run from a folder of its own, so the sheet in the source tree is not beside it.
    fs::copy_file(TOLV_CONVERTER, program);
    const std::string output = (folder / "page.html").string();
    // This run must come before the Resources folder is made, since the same program is run again
    // once the sheet exists.
    auto missing = run_program(program.string(), {"--embed-css", "-o", output}, "# H\n");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("--embed-css cannot read the preview's style sheet"),
              std::string::npos)
        << missing.err;
    EXPECT_FALSE(fs::exists(output));

    // Seen from bin/tolv, the bundle lies next to the bin folder, one level up.
    const fs::path resources = folder / "Tolv.qlgenerator" / "Contents" / "Resources";
    fs::create_directories(resources);
    file((resources / "tolv.css").string(),
         "p::after { content: '</style><script>alert(1)</script>'; }\n");
    auto found = run_program(program.string(), {"--embed-css"}, "# H\n");
    ASSERT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out.find("</style><script>"), std::string::npos) << found.out;
    // Each "</" gains a backslash. In a CSS string an escaped slash is still a slash, so the style
    // means the same, but the HTML parser no longer sees an end tag.
    EXPECT_NE(found.out.find("content: '<\\/style><script>alert(1)<\\/script>'"), std::string::npos)
        << found.out;
}

TEST_F(TolvPage, PagesPassTheNuChecker)
{
    std::vector<std::string> checker = tolv::testing::nu_checker_command();
    if (checker.empty()) GTEST_SKIP() << tolv::testing::kNuCheckerMissing;
    // Without a local MathJax an address is given instead, so the checker still sees a script
    // element in the head.
    const std::string math =
        tolv::preview::localMathJaxAddress() ? "--math" : "--math=https://example.org/m.js";
    // The first set puts everything into one head, with a space, angle brackets and an ampersand
    // in the addresses; the second is a page with a single link.
    std::vector<std::vector<std::string>> option_sets = {
        {"--embed-css", math, "--toc", "--css", "my style.css", "--css", "b.css?x=<1>&y"},
        {"--css", "s.css"},
    };
    if (tolv::preview::localHighlighter()) option_sets[0].push_back("--highlight");
    // Counted across both loops, so that two documents with two option sets give page1.html to
    // page4.html and none overwrites another.
    int page = 0;
    for (const std::string document : {"examples/every-feature.md", "tests/browser/features.md"}) {
        // Taken by value, because the output and input paths are appended below and must not
        // remain in the set for the next document.
        for (std::vector<std::string> options : option_sets) {
            const std::string output =
                (folder / ("page" + std::to_string(++page) + ".html")).string();
            options.insert(options.end(),
                           {"-o", output, std::string(TOLV_SOURCE_DIR) + "/" + document});
            auto run = run_program(TOLV_CONVERTER, options);
            ASSERT_EQ(run.status, 0) << document << ": " << run.err;
            checker.push_back(output);
        }
    }
    // The command's first element is the program and the rest are its arguments, now followed by
    // the pages. run_program takes the two apart.
    const std::string java = checker.front();
    checker.erase(checker.begin());
    // One run judges all the pages, and any message it prints fails the test, even if the status
    // is 0.
    auto judged = run_program(java, checker);
    EXPECT_EQ(judged.out, "");
    EXPECT_EQ(judged.err, "");
    EXPECT_EQ(judged.status, 0);
}

} // namespace
