// tolv-doc as users and scripts run it: subcommands, offsets, JSON, edits and exit statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "run_program.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using tolv::testing::run_program;

using TolvDoc = tolv::testing::ScratchFolder;

// Drives tolv-doc through its subcommands and checks standard output, standard error, the exit
// status and any file it writes. Most tests pass the document on standard input as "-"; those
// about files, modes and names create them through the fixture and read them back. Expected
// offsets are worked out from the literal texts, in UTF-16 units unless --utf8 is given, so
// editing a text means recounting them. Within a test the order can matter, since a later step may
// read the file an earlier one changed.
TEST_F(TolvDoc, ListsChangesWithTheirTextsAndTheUnclosedOnes)
{
    const auto run = run_program(TOLV_DOC, {"changes", "--json", "-"},
                                 "a {~~old~>new~~}{>>why<<} {==key==} {++ open\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    // The comment directly behind the substitution belongs to it instead of being a third change.
    // The substitution takes 14 units and the comment 9, which gives the length of 23; the
    // highlight has no comment behind it, so its field is null.
    ASSERT_EQ(json["changes"].size(), 2u);
    EXPECT_EQ(json["changes"][0]["kind"], "substitution");
    EXPECT_EQ(json["changes"][0]["location"], 2);
    EXPECT_EQ(json["changes"][0]["length"], 23);
    EXPECT_EQ(json["changes"][0]["old"], "old");
    EXPECT_EQ(json["changes"][0]["new"], "new");
    EXPECT_EQ(json["changes"][0]["comment"], "why");
    EXPECT_EQ(json["changes"][1]["kind"], "highlight");
    EXPECT_TRUE(json["changes"][1]["comment"].is_null());
    ASSERT_EQ(json["unclosed"].size(), 1u);
    EXPECT_EQ(json["unclosed"][0]["location"], 36);
}

TEST_F(TolvDoc, OffsetsInUtf16UnitsOrUtf8Bytes)
{
    const std::string text = "\xF0\x9F\x98\x80 \xC3\xA9 {++x++}"; // emoji, é, addition
    // The emoji takes 2 UTF-16 units but 4 bytes, and the accented letter 1 unit but 2 bytes. With
    // the two blanks the addition starts at 2+1+1+1 = 5 in units and 4+1+2+1 = 8 in bytes. The
    // offsets asked for, 6 and 9, lie one past that start. The markup is ASCII, so its length is 7
    // either way.
    auto units = run_program(TOLV_DOC, {"range", "critic", "-", "6"}, text);
    EXPECT_EQ(units.status, 0) << units.err;
    EXPECT_EQ(units.out, "5 7\n");
    auto bytes = run_program(TOLV_DOC, {"range", "critic", "--utf8", "-", "9"}, text);
    EXPECT_EQ(bytes.status, 0) << bytes.err;
    EXPECT_EQ(bytes.out, "8 7\n");
    auto accepted = run_program(TOLV_DOC, {"accept", "-", "--utf8", "--at", "10"}, text);
    EXPECT_EQ(accepted.out, "\xF0\x9F\x98\x80 \xC3\xA9 x");
}

TEST_F(TolvDoc, AcceptsAndRejectsOneOrAll)
{
    const std::string text = "x {++new++} {--old--} y\n";
    // The blanks around a removed change are kept, so two of them meet where "old" or "new" was.
    EXPECT_EQ(run_program(TOLV_DOC, {"accept", "--all", "-"}, text).out, "x new  y\n");
    EXPECT_EQ(run_program(TOLV_DOC, {"reject", "--all", "-"}, text).out, "x  old y\n");
    // The addition runs from 2 to 10, so offset 4, inside its opening marker, selects it and
    // leaves the deletion alone. Offset 0 below touches no change, which gives status 1.
    EXPECT_EQ(run_program(TOLV_DOC, {"reject", "--at", "4", "-"}, text).out, "x  {--old--} y\n");
    const auto none = run_program(TOLV_DOC, {"accept", "--at", "0", "-"}, text);
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no change at offset 0"), std::string::npos) << none.err;
    // Markup that is never closed is no failure: the text passes through unchanged with status 0,
    // and only standard error mentions it.
    const auto unclosed = run_program(TOLV_DOC, {"accept", "--all", "-"}, "a {++b");
    EXPECT_EQ(unclosed.status, 0);
    EXPECT_EQ(unclosed.out, "a {++b");
    EXPECT_NE(unclosed.err.find("unclosed addition at 2 left as it is"), std::string::npos);
}

TEST_F(TolvDoc, InPlaceReplacesTheFileWholeAndKeepsItsMode)
{
    const std::string path = file("doc.md", "a {++b++} c\n");
    // The mode is set explicitly so that the check does not depend on the umask the tests run
    // under.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const auto run = run_program(TOLV_DOC, {"accept", path, "--all", "--in-place"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read(path), "a b c\n");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // The count must come before the run with -o below, which adds a second file to the folder.
    size_t entries = 0;
    for (const auto &entry : fs::directory_iterator(folder)) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1u); // no temporary file left beside it

    const std::string out = (folder / "out.md").string();
    EXPECT_EQ(run_program(TOLV_DOC, {"reject", "--all", "-o", out, "-"}, "{++x++}y").status, 0);
    EXPECT_EQ(read(out), "y");
}

TEST_F(TolvDoc, RangesByKind)
{
    const std::string path = file("doc.md", "Intro\n\n- a\n- b\n\n[Results][tab1]\n| a | b |\n"
                                            "|---|---|\n| 1 | 2 |\n\n> quote\n");
    struct Case {
        const char *kind;
        const char *offset;
        const char *expected;
    };
    // Answers are a start and a length, without the final line end: the list "- a\n- b" is 7 units
    // from 7. The item is the bare "b" at 13 and its marker the dash at 11. The table starts at
    // its caption line, at 16, and runs to 61. A caption query prints the label instead of
    // offsets, and a kind not found at the offset prints "none" with status 0.
    const Case cases[] = {
        {"block", "1", "0 5\n"},     {"paragraph", "2", "0 5\n"}, {"list", "8", "7 7\n"},
        {"item", "13", "13 1\n"},    {"marker", "13", "11 1\n"},  {"table", "40", "16 45\n"},
        {"caption", "40", "tab1\n"}, {"quote", "65", "63 7\n"},   {"critic", "3", "none\n"},
    };
    for (const auto &c : cases) {
        const auto run = run_program(TOLV_DOC, {"range", c.kind, path, c.offset});
        EXPECT_EQ(run.status, 0) << c.kind << ": " << run.err;
        EXPECT_EQ(run.out, c.expected) << c.kind;
    }
    const auto json =
        nlohmann::json::parse(run_program(TOLV_DOC, {"range", "--json", "list", path, "8"}).out);
    EXPECT_EQ(json["location"], 7);
    EXPECT_EQ(json["length"], 7);
}

TEST_F(TolvDoc, Labels)
{
    const std::string text = "# Intro\n\n## Overview [ov]\n\n[ref]: /x\n";
    // The bracketed label "ov" replaces the title of its heading. The plain list puts headings and
    // references together, while JSON keeps them apart.
    EXPECT_EQ(run_program(TOLV_DOC, {"labels", "-"}, text).out, "Intro\nov\nref\n");
    const auto json =
        nlohmann::json::parse(run_program(TOLV_DOC, {"labels", "--json", "-"}, text).out);
    EXPECT_EQ(json["headers"], nlohmann::json({"Intro", "ov"}));
    EXPECT_EQ(json["references"], nlohmann::json({"ref"}));
}

TEST_F(TolvDoc, ExitStatuses)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        const char *message;
    };
    // Status 2 stands for a command line that cannot be right whatever the input holds, 1 for a
    // request that fails on the actual input. Offset 99 is a proper number but past the 3 units of
    // "abc", hence 1, while "x1" gives 2.
    const Case cases[] = {
        {{}, 2, "Usage: tolv-doc"},
        {{"frob"}, 2, "unknown subcommand 'frob'"},
        {{"changes"}, 2, "'changes' takes 1 argument, not none"},
        {{"changes", "--at", "3", "-"}, 2, "takes no option --at"},
        {{"accept", "-"}, 2, "needs --at OFFSET or --all"},
        {{"accept", "--all", "--in-place", "-"}, 2, "--in-place needs a file"},
        {{"accept", "--all", "-o", "x", "--in-place", "f"}, 2, "exclude each other"},
        {{"range", "shape", "-", "0"}, 2, "unknown range kind 'shape'"},
        {{"range", "block", "-", "x1"}, 2, "OFFSET must be a number"},
        {{"range", "block", "-", "99"}, 1, "past the end"},
        {{"labels", "/nonexistent/file.md"}, 1, "/nonexistent/file.md"},
        {{"labels", "/"}, 1, "/"},
    };
    for (const auto &c : cases) {
        const auto run = run_program(TOLV_DOC, c.args, "abc");
        EXPECT_EQ(run.status, c.status) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    const auto help = run_program(TOLV_DOC, {"--help"});
    EXPECT_EQ(help.status, 0);
    // The blanks on both sides tie a name to its own entry in the list, so a mention inside a
    // longer word does not count.
    for (const char *name : {"changes", "accept", "reject", "range", "labels"}) {
        EXPECT_NE(help.out.find(std::string("  ") + name + " "), std::string::npos) << name;
    }
    EXPECT_NE(help.out.find("  lsp\n"), std::string::npos) << "a subcommand without arguments";
    EXPECT_EQ(help.out.find(" \n"), std::string::npos) << "no line ends in a blank";
    const auto version = run_program(TOLV_DOC, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("tolv-doc ", 0), 0u);
}

} // namespace

namespace {

TEST_F(TolvDoc, JsonNamesAFileWhoseNameIsNotUtf8)
{
    // The byte E9 followed by a dot is not valid UTF-8, though a file name may hold it. JSON text
    // must be UTF-8, so the name cannot be copied into the output byte for byte.
    const std::string path = file("caf\xE9.md", "{++a++}");
    const auto run =
        run_program(TOLV_DOC, {"accept", "--all", "--json", "-o", path + ".out", path});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(nlohmann::json::accept(run.out)) << run.out;
}

} // namespace

namespace {

TEST_F(TolvDoc, MetadataKeysValuesAndEditsInPlace)
{
    const std::string path = file("meta.md", "Title:   A Book\nTags: x\n\nBody\n");
    auto keys = run_program(TOLV_DOC, {"meta", path}, "");
    ASSERT_EQ(keys.status, 0) << keys.err;
    // Keys are listed in lower case whatever the file's spelling, and the lookup of "TITLE" below
    // ignores case too.
    EXPECT_EQ(keys.out, "title\ntags\n");
    EXPECT_EQ(run_program(TOLV_DOC, {"meta", path, "TITLE"}, "").out, "A Book\n");
    EXPECT_EQ(run_program(TOLV_DOC, {"meta", path, "missing"}, "").status, 1);

    auto set = run_program(TOLV_DOC, {"meta-set", "--in-place", path, "title", "New"}, "");
    ASSERT_EQ(set.status, 0) << set.err;
    // Setting a key rewrites its line with the key as given and a tab, while the Tags line keeps
    // its blank. The refused key ":::" must then leave this text as it is.
    EXPECT_EQ(read(path), "title:\tNew\nTags: x\n\nBody\n");
    EXPECT_EQ(run_program(TOLV_DOC, {"meta-set", path, ":::", "v"}, "").status, 2);
    EXPECT_EQ(read(path), "title:\tNew\nTags: x\n\nBody\n");

    const std::string out = (folder / "clean.md").string();
    ASSERT_EQ(run_program(TOLV_DOC, {"meta-clean", path, "-o", out}, "").status, 0);
    // Cleaning reads the file as edited above and brings the Tags line to the tab form too,
    // keeping the key's capital.
    EXPECT_EQ(read(out), "title:\tNew\nTags:\tx\n\nBody\n");
}

// Each transformation is a subcommand; --json lists edits that give the printed text, in the
// offsets the user chose.
TEST_F(TolvDoc, TransformationsPrintTheirTextAndEdits)
{
    const std::string text = "\xC3\xA9\n\n1. a\n1. b\n\nText\n\n1. c\n1. d\n";
    auto whole = run_program(TOLV_DOC, {"lists", "-"}, text);
    ASSERT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(whole.out, "\xC3\xA9\n\n1. a\n2. b\n\nText\n\n1. c\n2. d\n");

    // In UTF-8 bytes the second list starts at offset 21.
    auto ranged =
        run_program(TOLV_DOC, {"lists", "--utf8", "--json", "--range", "21:0", "-"}, text);
    ASSERT_EQ(ranged.status, 0) << ranged.err;
    const auto json = nlohmann::json::parse(ranged.out);
    EXPECT_EQ(json["text"], "\xC3\xA9\n\n1. a\n1. b\n\nText\n\n1. c\n2. d\n");
    // The zero-length range selects the whole second list and leaves the first alone. Its first
    // item is already 1, so the one edit is the digit of "1. d" at byte 26, five after the list's
    // start at 21. In UTF-16 units it would be 25.
    ASSERT_EQ(json["edits"].size(), 1u);
    EXPECT_EQ(json["edits"][0]["location"], 26);
    EXPECT_EQ(json["edits"][0]["replacement"], "2");

    EXPECT_EQ(run_program(TOLV_DOC, {"unwrap", "-"}, "a\nb\n\n- c\n- d\n").out,
              "a b\n\n- c\n- d\n");
    // A range that cannot be read gives 2, one that reaches past the end of the text gives 1.
    EXPECT_EQ(run_program(TOLV_DOC, {"lists", "--range", "x", "-"}, text).status, 2);
    EXPECT_EQ(run_program(TOLV_DOC, {"lists", "--range", "1:99", "-"}, text).status, 1);
    // The range 0:1 is well formed and inside the text, unlike the two above, yet shift-left still
    // answers 2.
    EXPECT_EQ(run_program(TOLV_DOC, {"shift-left", "--range", "0:1", "-"}, text).status, 2);
}

} // namespace
