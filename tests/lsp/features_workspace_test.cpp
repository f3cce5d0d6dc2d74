// The workspace: its files indexed within the limits, workspace symbols, and links to other
// files and their headings resolved, completed and checked.
#include <gtest/gtest.h>

#include <filesystem>

#include "lsp/diagnostics.h"
#include "tests/lsp/workspace_fixture.h"

namespace tolv::cli::lsp {
namespace {

using namespace testing;

// Paths relative to the fixture's folder, with their contents. The tests expect three of these
// files in the index, with 42 bytes (intro.md), 44 (guide/usage.md) and 24 (notes.txt) and six
// headings between them. The limits in the FileIndex test are chosen from these sizes, so a
// changed text here can change the counts there.
const std::map<std::string, std::string> kFiles = {
    {"intro.md", "# Introduction\n\n## Getting started\n\nText.\n"},
    {"guide/usage.md", "# Usage\n\n## In two rooms\n\n## Options [opts]\n"},
    {"notes.txt", "Plain notes\n===========\n"},
    {".git/HEAD.md", "# Hidden from the index\n"},
    {"picture.png", "not Markdown"},
};

std::vector<std::string> symbolNames(const Json &symbols)
{
    std::vector<std::string> names;
    for (const Json &symbol : symbols) names.push_back(symbol["name"]);
    return names;
}

TEST(WorkspaceSymbols, HeadingsOfEveryFileFuzzyMatched)
{
    WorkspaceFixture fixture(kFiles);
    fixture.index();
    // Letters of the query need only occur in order, whatever their case: `intro` is found in "In
    // two rooms" as I, n, t, r, o, but ranks behind "Introduction", which starts with it.
    // "Options" is listed without its label `[opts]`, and "Plain notes" shows that an underlined
    // heading in a .txt file counts too.
    const struct {
        const char *query;
        std::vector<std::string> names; // the closest match first
    } cases[] = {
        {"intro", {"Introduction", "In two rooms"}},
        {"GETST", {"Getting started"}},
        {"rooms", {"In two rooms"}},
        {"options", {"Options"}},
        {"plain", {"Plain notes"}},
        {"hidden", {}},
        {"xyz", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(symbolNames(workspaceSymbols(fixture.workspace(), {{"query", c.query}})), c.names)
            << c.query;
    // An empty query lists every heading; each names its file and place.
    const Json all = workspaceSymbols(fixture.workspace(), {{"query", ""}});
    // Two headings come from intro.md, three from guide/usage.md and one from notes.txt; the one
    // under .git is not among them.
    EXPECT_EQ(all.size(), 6u) << all.dump(1);
    const Json usage = workspaceSymbols(fixture.workspace(), {{"query", "usage"}});
    ASSERT_EQ(usage.size(), 1u);
    EXPECT_EQ(fixture.where(usage[0]["location"]), "guide/usage.md 0:0-0:7");
}

// An open document is read from its buffer, not from its file.
TEST(WorkspaceSymbols, AnOpenDocumentByItsBuffer)
{
    WorkspaceFixture fixture(kFiles);
    fixture.index();
    // Opened after indexing, so the index has already read "Introduction" from the file, which
    // stays unchanged on disk. The buffer's heading must replace the file's headings, not join
    // them.
    fixture.open("intro.md", "# Preface\n");
    EXPECT_EQ(symbolNames(workspaceSymbols(fixture.workspace(), {{"query", "pref"}})),
              std::vector<std::string>{"Preface"});
    EXPECT_TRUE(workspaceSymbols(fixture.workspace(), {{"query", "introduction"}}).empty());
}

TEST(WorkspaceDefinition, LinksToFilesAndTheirHeadings)
{
    const struct {
        const char *name;
        const char *line; // in guide/page.md, the cursor in it
        const char *target;
    } cases[] = {
        {"a file", "See [it](../intro\u2038.md).", "intro.md 0:0-0:0"},
        {"a heading of a file by its id", "See [it](../intro.md#getting\u2038started).",
         "intro.md 2:0-2:18"},
        {"a heading by its label, from the link text", "See [i\u2038t](usage.md#opts).",
         "guide/usage.md 4:0-4:17"},
        {"a heading of this document", "# Top\n\nSee [it](#t\u2038op).", "guide/page.md 0:0-0:5"},
        {"a link definition's destination", "[ref]: usage.md#in\u2038tworooms",
         "guide/usage.md 2:0-2:15"},
        {"a file that does not exist", "See [it](mis\u2038sing.md).", ""},
        {"a heading that does not exist: the file", "See [it](usage.md#no\u2038ne).",
         "guide/usage.md 0:0-0:0"},
    };
    for (const auto &c : cases) {
        WorkspaceFixture fixture(kFiles);
        fixture.index();
        const Json answer =
            workspaceDefinition(fixture.workspace(), fixture.open("guide/page.md", c.line));
        if (*c.target == '\0')
            EXPECT_TRUE(answer.is_null()) << c.name << ": " << answer.dump();
        else
            EXPECT_EQ(answer.is_object() ? fixture.where(answer) : answer.dump(), c.target)
                << c.name;
    }
}

std::vector<std::string> completionLabels(const Json &list)
{
    std::vector<std::string> labels;
    for (const Json &item : list["items"]) labels.push_back(item["label"]);
    // Sorting makes the comparison independent of the order in which items are offered. Expected
    // lists must therefore be in byte order, with capitals before small letters: "One", "Two",
    // "site".
    std::sort(labels.begin(), labels.end());
    return labels;
}

TEST(WorkspaceCompletion, FilesThenHeadingIdsInALinkDestination)
{
    WorkspaceFixture fixture(kFiles);
    fixture.index();
    // The document being edited is not offered as a target, nor is picture.png. For a heading with
    // a label the label is offered in place of the id, `opts` and not `options`.
    const struct {
        const char *name;
        const char *line; // in guide/page.md
        std::vector<std::string> labels;
    } cases[] = {
        {"the files, relative to the document",
         "See [it](\u2038",
         {"../intro.md", "../notes.txt", "usage.md"}},
        {"the headings of a file", "See [it](usage.md#\u2038", {"intworooms", "opts", "usage"}},
        {"the headings of this document", "## Here and now\nSee [it](#h\u2038", {"hereandnow"}},
        {"no file, no headings", "See [it](missing.md#\u2038", {}},
        // Outside a destination, the labels of the document as before.
        {"a label", "# Top\nSee [T\u2038", {"Top"}},
    };
    for (const auto &c : cases) {
        // The same path is opened again for each case, and the labels must come from the newest
        // text alone.
        const Json params = fixture.open("guide/page.md", c.line);
        EXPECT_EQ(completionLabels(workspaceCompletion(fixture.workspace(), params)), c.labels)
            << c.name;
    }
    // An item replaces what was typed of the destination.
    const Json params = fixture.open("guide/page.md", "See [it](usa\u2038");
    const Json items = workspaceCompletion(fixture.workspace(), params)["items"];
    for (const Json &item : items) {
        if (item["label"] == "usage.md") {
            // `See [it](` takes columns 0 to 8, so the typed `usa` is 9-12.
            EXPECT_EQ(rangeText(item["textEdit"]["range"]), "0:9-0:12");
        }
    }
}

std::vector<std::string> codesOf(const Json &diagnostics)
{
    std::vector<std::string> codes;
    // Joins code and range, as in "missing-file 2:0-2:12", so that one comparison checks the kind,
    // the place and the order.
    for (const Json &d : diagnostics)
        codes.push_back(d["code"].get<std::string>() + " " + rangeText(d["range"]));
    return codes;
}

TEST(WorkspaceDiagnostics, LinksToMissingFilesAndHeadings)
{
    WorkspaceFixture fixture(kFiles);
    fixture.index();
    fixture.open("guide/page.md",
                 "# Here\n"
                 "[a](usage.md) [b](usage.md#opts) [c](../picture.png) [d](#here)\n"
                 "[e](gone.md) [f](usage.md#gone) [g](#gone) [h](https://x.org/y)\n"
                 "\n"
                 "[ref]: ../intro.md#nothing\n");
    // findDocument gives a pointer, so the document must first be open under this URI.
    OpenDocument &document = *fixture.workspace().findDocument(fixture.uri("guide/page.md"));
    EXPECT_EQ(codesOf(workspaceDiagnostics(fixture.workspace(), document)),
              (std::vector<std::string>{"missing-file 2:0-2:12", "missing-heading 2:26-2:30",
                                        "missing-heading 2:37-2:41", "missing-heading 4:19-4:26"}));
}

// A merge companion's labels resolve: what the conversion of the merged text resolves.
TEST(WorkspaceDiagnostics, AMergeCompanionsLabelsResolve)
{
    // book.md lists the two chapters that are merged, which makes them companions. ch2.md is empty
    // on disk; its text comes from the buffer opened below.
    WorkspaceFixture fixture({{"book.md", "ch1.md\nch2.md\n"},
                              {"ch1.md", "# One\n\n[^n]: A note.\n\n[site]: http://x.org\n"},
                              {"ch2.md", ""}});
    fixture.index();
    fixture.open("ch2.md", "See[^n], [the site][site], [One][] and [^none].\n");
    OpenDocument &document = *fixture.workspace().findDocument(fixture.uri("ch2.md"));
    // Taken alone, the document has four unresolved references. ch1.md supplies the note, the link
    // definition and the heading "One", which leaves only `[^none]` at columns 39-46.
    EXPECT_EQ(codesOf(documentDiagnostics(document)).size(), 4u);
    EXPECT_EQ(codesOf(workspaceDiagnostics(fixture.workspace(), document)),
              std::vector<std::string>{"unresolved-reference 0:39-0:46"});
}

// Completion offers the labels a merge companion defines, of the opener's kind.
TEST(WorkspaceCompletion, TheLabelsOfAMergeCompanion)
{
    WorkspaceFixture fixture(
        {{"book.md", "ch1.md\nch2.md\n"},
         {"ch1.md", "# One\n\n[^n]: A note.\n\n[#key]: A book.\n\n[site]: http://x.org\n"},
         {"ch2.md", ""}});
    fixture.index();
    // After a plain `[` come the document's own heading, the companion's heading and its link
    // definition. `[^` gives only the note and `[#` only the key.
    const struct {
        const char *line;
        std::vector<std::string> labels;
    } cases[] = {
        {"# Two\nSee [\u2038", {"One", "Two", "site"}},
        {"See [^\u2038", {"n"}},
        {"See [#\u2038", {"key"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(completionLabels(
                      workspaceCompletion(fixture.workspace(), fixture.open("ch2.md", c.line))),
                  c.labels)
            << c.line;
}

TEST(FileIndex, TakesMarkdownFilesWithinItsLimits)
{
    {
        WorkspaceFixture fixture(kFiles);
        fixture.index();
        std::vector<std::string> indexed;
        // Paths are made relative to the fixture's folder, since that folder's own place is not
        // part of what is tested. The comparison also fixes the snapshot's order.
        for (const auto &[path, summary] : fixture.workspace().index().snapshot())
            indexed.push_back(std::filesystem::path(path).lexically_relative(fixture.folder()));
        EXPECT_EQ(indexed, (std::vector<std::string>{"guide/usage.md", "intro.md", "notes.txt"}));
    }
    // Each case tightens one limit: the number of files, the bytes of all files, the bytes of one
    // file. With 60 bytes in all one file fits, as even the two smallest make 42 + 24 = 66. With
    // 43 bytes per file guide/usage.md (44) is left out and the other two stay. The text "0 MiB"
    // is the 60 bytes in whole mebibytes.
    const struct {
        const char *name;
        workspace::IndexLimits limits;
        size_t indexed;
        const char *warning;
    } cases[] = {
        {"the number of files",
         {2, workspace::kMaxIndexedBytes, workspace::kMaxIndexedFileBytes},
         2,
         "more than 2 Markdown files"},
        {"the bytes of all files", {100, 60, workspace::kMaxIndexedFileBytes}, 1, "or 0 MiB"},
        {"the bytes of one file", {100, workspace::kMaxIndexedBytes, 43}, 2, "is larger than"},
    };
    for (const auto &c : cases) {
        WorkspaceFixture fixture(kFiles, c.limits);
        std::string warned;
        fixture.index([&](const std::string &message) { warned += message; });
        EXPECT_EQ(fixture.workspace().index().snapshot().size(), c.indexed) << c.name;
        EXPECT_NE(warned.find(c.warning), std::string::npos) << c.name << ": " << warned;
    }
}

TEST(FileIndex, ReadsAChangedFileAgainAndForgetsARemovedOne)
{
    WorkspaceFixture fixture(kFiles);
    fixture.index();
    workspace::FileIndex &index = fixture.workspace().index();
    // Read before the changes, so that the comparison below shows that they moved the counter on.
    const uint64_t before = index.generation();
    fixture.write("intro.md", "# Changed\n");
    // The file is written or removed first and reported afterwards, so that the index finds the
    // new state when it looks. Changed, removed and new files are reported by the same call.
    fixture.workspace().fileChanged(fixture.uri("intro.md"));
    std::filesystem::remove(fixture.path("notes.txt"));
    fixture.workspace().fileChanged(fixture.uri("notes.txt"));
    fixture.write("new.md", "# New\n");
    fixture.workspace().fileChanged(fixture.uri("new.md"));
    // The checks must wait until the index has dealt with the reported changes.
    index.waitUntilIdle();
    EXPECT_GT(index.generation(), before);
    // Headings come file by file in path order, and within a file in text order: guide/usage.md,
    // intro.md, new.md.
    EXPECT_EQ(symbolNames(workspaceSymbols(fixture.workspace(), {{"query", ""}})),
              (std::vector<std::string>{"Usage", "In two rooms", "Options", "Changed", "New"}));
    EXPECT_EQ(index.find(fixture.path("notes.txt")), nullptr);
}

} // namespace
} // namespace tolv::cli::lsp
