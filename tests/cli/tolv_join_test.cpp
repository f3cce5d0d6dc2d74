// tolv --join: several inputs converted as one document.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using tolv::testing::run_program;

using TolvJoin = tolv::testing::ScratchFolder;

// Joins several files in one run and checks the result first as plain source text, then as an HTML
// page and an EPUB book. The first test fixes how texts are glued together, case by case. The
// second relies on that joined text reaching the converters as a single document, with one title
// and shared notes. Files come from the fixture, and their order on the command line is their
// order in the result.
TEST_F(TolvJoin, LaterInputsLoseTheirMetadataAndFollowABlankLine)
{
    // -t accept writes the text the conversion reads.
    struct Case {
        const char *name;
        std::vector<std::string> texts;
        // "One" and "Two" without line ends become "One\n\nTwo\n": the missing ends are added and
        // a blank line goes between. A later text that is only metadata becomes empty but still
        // gets its separator, hence the two blank lines before "Three". A colon alone does not
        // make metadata, as the address shows.
        std::string joined;
    } cases[] = {
        {"metadata of the first only",
         {"Title: Book\n\nOne\n", "Title: Other\nAuthor: X\n   more\n\nTwo\n"},
         "Title: Book\n\nOne\n\nTwo\n"},
        {"unterminated texts", {"One", "Two"}, "One\n\nTwo\n"},
        {"a block with line ends of its own", {"One\n", "Key: v\r\n\r\nTwo\r\n"}, "One\n\nTwo\r\n"},
        {"a byte-order mark", {"One\n", "\xEF\xBB\xBFKey: v\n\nTwo\n"}, "One\n\nTwo\n"},
        {"a later text that opens with no block keeps its lines",
         {"One\n", "# Two\nTitle: text\n", "http://example.com\n"},
         "One\n\n# Two\nTitle: text\n\nhttp://example.com\n"},
        {"a later text of metadata only", {"One\n", "Key: v\n", "Three\n"}, "One\n\n\nThree\n"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args{"--join", "-t", "accept"};
        // The index keeps the file names distinct and the arguments in the order of the texts,
        // which decides whose metadata survives.
        for (size_t k = 0; k < c.texts.size(); ++k)
            args.push_back(file("part" + std::to_string(k) + ".md", c.texts[k]));
        auto run = run_program(TOLV_CONVERTER, args);
        EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, c.joined) << c.name;
    }
}

TEST_F(TolvJoin, TheInputsAreOneDocumentInEveryFormat)
{
    // A note referred to in one file and defined in another is one note of one document.
    const std::string a = file("a.md", "Title: Book\n\n# One\n\nSee[^n].\n");
    const std::string b = file("b.md", "Title: Other\n\n# Two\n\n[^n]: The note.\n");
    const fs::path page = folder / "book.html";
    auto html = run_program(TOLV_CONVERTER, {"--join", a, b, "-o", page.string()});
    ASSERT_EQ(html.status, 0) << html.err;
    const std::string text = read(page);
    EXPECT_NE(text.find("<title>Book</title>"), std::string::npos) << text;
    // The second file's title must vanish altogether, and not turn up as ordinary text in the
    // page.
    EXPECT_EQ(text.find("Other"), std::string::npos) << text;
    EXPECT_NE(text.find("<li id=\"fn:1\">"), std::string::npos) << text;
    EXPECT_LT(text.find("id=\"one\""), text.find("id=\"two\""));

    // The services formats take the joined text too.
    const fs::path book = folder / "book.epub";
    auto epub = run_program(TOLV_CONVERTER, {"--join", a, b, "-o", book.string()});
    ASSERT_EQ(epub.status, 0) << epub.err;
    // With -p unzip writes the members' contents to standard output, so the chapters and the notes
    // are searched as one text. The pattern spares the test from knowing the chapter numbers.
    auto chapter =
        run_program("/usr/bin/unzip", {"-p", book.string(), "chapter-*.xhtml", "notes.xhtml"});
    EXPECT_NE(chapter.out.find(">Two<"), std::string::npos) << chapter.out;
    EXPECT_NE(chapter.out.find("The note."), std::string::npos) << chapter.out;

    // Without --join, one output file is still refused for several inputs.
    auto refused = run_program(TOLV_CONVERTER, {a, b, "-o", page.string()});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--join"), std::string::npos) << refused.err;
}

} // namespace
