// tolv --set KEY=VALUE: a metadata pair added or replaced before the conversion.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using tolv::testing::run_program;

using TolvSetMetadata = tolv::testing::ScratchFolder;

// -t accept writes the source the conversion reads, so it shows the text --set made.
TEST_F(TolvSetMetadata, WritesThePairIntoTheBlockAsTheLibraryReadsIt)
{
    struct Case {
        const char *name;
        std::string document;
        // Applied in this order, each to the text the one before it left: "Title=A" adds a block
        // to "Body", then "Title=B" replaces the line just added, so one Title remains.
        std::vector<std::string> sets;
        // The whole text expected. For "author name=R. Okafor" the key matches "Author  Name"
        // whatever its case and spacing, the block's own spelling stays, and the continuation line
        // goes with the old value. A line that is written has one space after the colon, even
        // where tabs stood, and takes the document's line ends; lines not named keep their bytes.
        std::string source;
    } cases[] = {
        {"no block: one is added", "Body\n", {"Title=Draft 3"}, "Title: Draft 3\n\nBody\n"},
        {"an empty text", "", {"Title=T"}, "Title: T\n\n"},
        {"a first line with a colon but no key is no block",
         "http://example.com\n",
         {"Title=T"},
         "Title: T\n\nhttp://example.com\n"},
        {"the key matched as the library matches it, continuation lines and all",
         "Title: Old\nAuthor  Name: A\n    second line\nDate: d\n\nBody\n",
         {"author name=R. Okafor"},
         "Title: Old\nAuthor  Name: R. Okafor\nDate: d\n\nBody\n"},
        {"a key the block lacks is its last line",
         "Title: Old\n\nBody\n",
         {"Date=today"},
         "Title: Old\nDate: today\n\nBody\n"},
        {"a block that ends the text unterminated",
         "Title: Old",
         {"Date=today", "title=New"},
         "Title: New\nDate: today"},
        {"tabs in the block",
         "Title:\t\t\tOld\nAuthor:\t\t\tA\n\tmore\nDate:\td\n\nBody\n",
         {"date=e", "AUTHOR=B"},
         "Title:\t\t\tOld\nAuthor: B\nDate: e\n\nBody\n"},
        {"the last of two for one key wins",
         "Body\n",
         {"Title=A", "Title=B"},
         "Title: B\n\nBody\n"},
        {"line ends kept",
         "Title: A\r\n\r\nBody\r\n",
         {"Key=v"},
         "Title: A\r\nKey: v\r\n\r\nBody\r\n"},
        {"a byte-order mark stays at the start",
         "\xEF\xBB\xBFTitle: A\n\nBody\n",
         {"Title=B"},
         "Title: B\n\nBody\n"},
        {"an empty value", "Title: A\n\nBody\n", {"Title="}, "Title: \n\nBody\n"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args{"-t", "accept"};
        // Every pair gets a --set of its own, since the option takes one pair at a time.
        for (const std::string &set : c.sets) args.insert(args.end(), {"--set", set});
        auto run = run_program(TOLV_CONVERTER, args, c.document);
        EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
        // The output ends in a line end even if the source has none, so "Title: New\nDate: today"
        // is expected with one more.
        EXPECT_EQ(run.out, c.source + (c.source.ends_with('\n') ? "" : "\n")) << c.name;
    }
}

TEST_F(TolvSetMetadata, ReachesEveryFormatAndTheQueries)
{
    // The old title is in the file, so each run has to replace a value and not just add one.
    const std::string input = file("notes.md", "Title: Old\n\n# Notes\n");
    struct Case {
        std::vector<std::string> options;
        // Only a fragment is looked for, as the rest of each format's output is not this test's
        // concern.
        const char *present;
    } cases[] = {
        {{"--full"}, "<title>Draft 3</title>"},
        {{"-t", "latex"}, "\\def\\mytitle{Draft 3}"},
        {{"-t", "odf"}, "<dc:title>Draft 3</dc:title>"},
        {{"-t", "opml"}, "<title>Draft 3</title>"},
        {{"--metadata", "title"}, "Draft 3\n"},
    };
    for (const Case &c : cases) {
        // A copy, since the case is const and the --set pair and the input are appended to its
        // options.
        auto args = c.options;
        args.insert(args.end(), {"--set", "Title=Draft 3", input});
        auto run = run_program(TOLV_CONVERTER, args);
        EXPECT_EQ(run.status, 0) << c.options[0] << ": " << run.err;
        EXPECT_NE(run.out.find(c.present), std::string::npos) << c.options[0] << ": " << run.out;
    }
    // The services library's formats get the text as --set made it.
    const fs::path book = folder / "notes.epub";
    // No -t is given: the ending of the output file selects ePub.
    auto epub = run_program(TOLV_CONVERTER, {"--set", "Title=Draft 3", input, "-o", book.string()});
    ASSERT_EQ(epub.status, 0) << epub.err;
    // With -p, unzip prints the named member to standard output and writes no file.
    auto package = run_program("/usr/bin/unzip", {"-p", book.string(), "content.opf"});
    EXPECT_NE(package.out.find("<dc:title>Draft 3</dc:title>"), std::string::npos) << package.out;
    // --set changes the text being converted, not the document on disk, even after all the runs
    // above.
    EXPECT_EQ(read(input), "Title: Old\n\n# Notes\n");
}

TEST_F(TolvSetMetadata, RefusesWhatCannotBeAPair)
{
    struct Case {
        std::vector<std::string> args;
        // Part of the message expected. A pair needs an equals sign with a key before it, though
        // "Title=" with an empty value is accepted above. A colon would end the key early and a
        // line break would start another line of the block, so neither could be read back as the
        // pair given.
        const char *message;
    } cases[] = {
        {{"--set", "Title"}, "--set takes KEY=VALUE"},
        {{"--set", "=value"}, "--set takes KEY=VALUE"},
        {{"--set", "a:b=1"}, "'a:b' is no metadata key"},
        {{"--set", "Title=two\nlines"}, "holds a line break"},
        {{"--compatibility", "--set", "Title=T"}, "does not read"},
    };
    for (const Case &c : cases) {
        auto run = run_program(TOLV_CONVERTER, c.args, "Body\n");
        // Refused as a wrong command line, with status 2, though the document itself could be
        // converted.
        EXPECT_EQ(run.status, 2) << c.args[1];
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Nothing may be written, or a script could take the output for a conversion without the
        // pair.
        EXPECT_EQ(run.out, "");
    }
}

} // namespace
