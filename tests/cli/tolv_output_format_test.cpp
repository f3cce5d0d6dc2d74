// tolv's choice of the output format: -t, else the extension of -o, else HTML.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using tolv::testing::run_program;

using TolvOutputFormat = tolv::testing::ScratchFolder;

TEST_F(TolvOutputFormat, TheOutputsExtensionNamesTheFormat)
{
    struct Case {
        std::vector<std::string> options;
        const char *output;
        const char *begins; // the start of what is written
    } cases[] = {
        {{}, "page.html", "<h1 id=\"notes\">"},
        {{}, "page.HTM", "<h1 id=\"notes\">"},
        {{}, "paper.tex", "\\part{Notes}"},
        {{}, "doc.fodt", "<?xml"},
        {{}, "outline.opml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<opml"},
        {{}, "letter.rtf", "{\\rtf1"},
        {{}, "book.epub", "PK"},
        {{}, "doc.odt", "PK\x03\x04"},
        {{}, "no-extension", "<h1 id=\"notes\">"},
        // -t wins over the extension, and over one that names no format.
        {{"-t", "opml"}, "page.html", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<opml"},
        {{"--to=html"}, "notes.txt", "<h1 id=\"notes\">"},
        // Memoir and beamer come from the metadata, not the extension.
        {{}, "slides.tex", "\\part{Notes}"},
    };
    const std::string input = file("notes.md", "# Notes\n");
    for (const Case &c : cases) {
        const fs::path out = folder / c.output;
        auto args = c.options;
        args.insert(args.end(), {input, "-o", out.string()});
        auto run = run_program(TOLV_CONVERTER, args);
        EXPECT_EQ(run.status, 0) << c.output << ": " << run.err;
        EXPECT_EQ(read(out).rfind(c.begins, 0), 0u) << c.output << ": " << read(out).substr(0, 80);
    }
}

TEST_F(TolvOutputFormat, AnExtensionThatNamesNoFormatIsRefusedAndNothingWritten)
{
    struct Case {
        std::vector<std::string> options;
        const char *output;
        std::vector<const char *> said;
    } cases[] = {
        {{},
         "chapter.md",
         {"chapter.md' names no format", ".html, .htm, .tex", ".docx", "-t FORMAT"}},
    };
    const std::string input = file("chapter.txt", "# Chapter\n");
    for (const Case &c : cases) {
        const fs::path out = folder / c.output;
        auto args = c.options;
        args.insert(args.end(), {input, "-o", out.string()});
        auto run = run_program(TOLV_CONVERTER, args);
        EXPECT_EQ(run.status, 2) << c.output;
        for (const char *part : c.said) EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(out)) << c.output;
    }
    // A query writes no format: its output file may be named anything.
    auto keys = run_program(TOLV_CONVERTER,
                            {"--metadata-keys", input, "-o", (folder / "keys.list").string()});
    EXPECT_EQ(keys.status, 0) << keys.err;
}

TEST_F(TolvOutputFormat, HelpAndTheFormatListShowOneTable)
{
    const auto list = run_program(TOLV_CONVERTER, {"--list-formats"});
    ASSERT_EQ(list.status, 0);
    const auto help = run_program(TOLV_CONVERTER, {"--help"}).out;
    // Every available format of the list is in the help with its summary; the ones this
    // build lacks are listed as such and left out of the help.
    size_t rows = 0;
    for (size_t start = 0; start < list.out.size(); ++rows) {
        const size_t end = list.out.find('\n', start);
        const std::string line = list.out.substr(start, end - start);
        start = end + 1;
        const size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
        ASSERT_NE(tab2, std::string::npos) << line;
        const std::string name = line.substr(0, tab1);
        const std::string summary = line.substr(tab2 + 1, line.find('\t', tab2 + 1) - tab2 - 1);
        const bool unavailable = line.ends_with("\tunavailable");
        EXPECT_EQ(help.find("  " + name + " ") != std::string::npos, !unavailable) << name;
        if (!unavailable) {
            EXPECT_NE(help.find(summary), std::string::npos) << name;
        }
    }
    EXPECT_GE(rows, 12u);
    EXPECT_NE(list.out.find("text\t\tthe plain text of the metadata\n"), std::string::npos)
        << list.out;
    EXPECT_NE(list.out.find("html\t.html .htm\t"), std::string::npos) << list.out;
}

} // namespace
