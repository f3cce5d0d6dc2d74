// Find references, prepareRename and rename for each kind of target, within a document and
// across the workspace's files (links to headings by their id, merge companions' labels).
#include <gtest/gtest.h>

#include "tests/lsp/workspace_fixture.h"

namespace tolv::cli::lsp {
namespace {

using namespace testing;

// Line 4 references each kind of target; line 5 links to a heading by its id and names the
// labelled heading by its title.
const std::string kDocument = "# Introduction\n"    // 0
                              "\n"                  // 1
                              "## Methods [meth]\n" // 2
                              "\n"                  // 3
                              "See [Introduction], [the methods][meth], [site][], "
                              "note[^n1], [#smith], [^term].\n"              // 4
                              "Also [intro](#introduction) and [Methods].\n" // 5
                              "\n"                                           // 6
                              "[site]: http://example.com\n"                 // 7
                              "[^n1]: A note.\n"                             // 8
                              "[#smith]: Smith, 2001.\n"                     // 9
                              "[^term]: glossary: A term.\n";                // 10
// Another file links to two headings of the document; its own "[Introduction]" names nothing
// of the document (labels stay within a document).
const std::string kOther = "# Other\n"
                           "\n"
                           "Back to [the intro](doc.md#introduction) and [meth](doc.md#meth).\n"
                           "Here [Introduction] is a label of this file.\n";

// The document opened with the cursor at `marker` (its first occurrence on the given line).
std::string marked(const std::string &text, const std::string &before)
{
    // Works on a copy, since callers pass the shared constants and also need them unmarked to
    // build the expected text.
    std::string out = text;
    out.insert(out.find(before) + before.size(), "\u2038");
    return out;
}

// Writes each location as its file and range and leaves them in the order answered, so the tests
// also fix that order.
std::vector<std::string> placesOf(WorkspaceFixture &fixture, const Json &locations)
{
    std::vector<std::string> places;
    for (const Json &location : locations) places.push_back(fixture.where(location));
    return places;
}

TEST(References, OfEachKindOfTargetAcrossTheWorkspace)
{
    // A place covers only the text that names the target, without brackets, path or "#". In "Also
    // [intro](#introduction)" the "#" is at column 13, so the id spans 14 to 26.
    const std::vector<std::string> introduction = {"doc.md 0:2-0:14", "doc.md 4:5-4:17",
                                                   "doc.md 5:14-5:26", "other.md 2:27-2:39"};
    const struct {
        const char *name;
        const char *file;   // the file the cursor is in
        const char *before; // the cursor stands after the first occurrence of this text
        // An empty list means that the cursor names no target or one without places, and the
        // request still succeeds.
        std::vector<std::string> places;
    } cases[] = {
        {"a heading, from its line", "doc.md", "# Intro", introduction},
        {"a heading, from a reference by its title", "doc.md", "See [Intro", introduction},
        {"a heading, from another file's link to its id", "other.md", "doc.md#intro", introduction},
        {"a heading, from a link to it in the document", "doc.md", "(#intro", introduction},
        {"a labelled heading: its label, the title reaches it too",
         "doc.md",
         "## Methods [me",
         {"doc.md 2:12-2:16", "doc.md 4:34-4:38", "doc.md 5:33-5:40", "other.md 2:59-2:63"}},
        {"a link definition, from a reference",
         "doc.md",
         "[si",
         {"doc.md 7:1-7:5", "doc.md 4:42-4:46"}},
        {"a note, from a reference", "doc.md", "[^n", {"doc.md 8:2-8:4", "doc.md 4:57-4:59"}},
        {"a citation", "doc.md", "[#smi", {"doc.md 9:2-9:7", "doc.md 4:64-4:69"}},
        {"a glossary entry", "doc.md", "[^te", {"doc.md 10:2-10:6", "doc.md 4:74-4:78"}},
        {"another file's label of the same text is another target", "other.md", "Here [Intro", {}},
        {"plain text names nothing", "doc.md", "Al", {}},
    };
    for (const auto &c : cases) {
        // A new workspace for each case, so that no file opened by an earlier case is still open.
        WorkspaceFixture fixture({{"doc.md", kDocument}, {"other.md", kOther}});
        fixture.index();
        // Opens the file under the cursor with marked text and gets the request params back. The
        // name is compared as a std::string, because two char pointers would be compared by
        // address.
        const Json params = fixture.open(
            c.file, marked(std::string(c.file) == "doc.md" ? kDocument : kOther, c.before));
        // These params carry no context, and the declaration is then among the places.
        EXPECT_EQ(placesOf(fixture, references(fixture.workspace(), params)), c.places) << c.name;
    }
}

TEST(References, LeaveOutTheDeclarationWhenAsked)
{
    WorkspaceFixture fixture({{"doc.md", kDocument}, {"other.md", kOther}});
    fixture.index();
    Json params = fixture.open("doc.md", marked(kDocument, "[si"));
    params["context"] = {{"includeDeclaration", false}};
    EXPECT_EQ(placesOf(fixture, references(fixture.workspace(), params)),
              std::vector<std::string>{"doc.md 4:42-4:46"});
}

// Compares the complete text of both files after the edit, so a change in the wrong place fails
// too: the link texts "[intro]" and "[the intro]" and the other file's own "[Introduction]" must
// stay as they are.
TEST(Rename, UpdatesEveryReferenceInEveryFile)
{
    const struct {
        const char *name;
        const char *before;
        const char *newName;
        std::vector<std::pair<std::string, std::string>> changed; // in doc.md / other.md
    } cases[] = {
        {"a heading by its title: the title, references and ids",
         "# Intro",
         "Getting Started",
         {{"# Introduction\n", "# Getting Started\n"},
          {"See [Introduction]", "See [Getting Started]"},
          {"(#introduction)", "(#gettingstarted)"},
          {"(doc.md#introduction)", "(doc.md#gettingstarted)"}}},
        {"a heading's own label: the title and references by it stay",
         "[the methods][me",
         "approach",
         {{"[meth]\n", "[approach]\n"},
          {"[the methods][meth]", "[the methods][approach]"},
          {"(doc.md#meth)", "(doc.md#approach)"}}},
        {"a link definition",
         "[site]: ht",
         "home",
         {{"[site]: ", "[home]: "}, {"[site][]", "[home][]"}}},
        {"a note", "note[^n", "first", {{"[^n1]: ", "[^first]: "}, {"note[^n1]", "note[^first]"}}},
        {"a citation",
         "[#smi",
         "knuth",
         {{"[#smith]: ", "[#knuth]: "}, {", [#smith]", ", [#knuth]"}}},
    };
    for (const auto &c : cases) {
        WorkspaceFixture fixture({{"doc.md", kDocument}, {"other.md", kOther}});
        fixture.index();
        Json params = fixture.open("doc.md", marked(kDocument, c.before));
        params["newName"] = c.newName;
        const Json edit = rename(fixture.workspace(), params);
        // The expected texts start as copies of the originals and take the listed changes one by
        // one.
        std::string doc = kDocument, other = kOther;
        for (const auto &[from, to] : c.changed) {
            // A pair belongs to doc.md if its old text occurs there, otherwise to other.md. A
            // change meant for other.md therefore needs text that doc.md lacks, such as
            // "(doc.md#meth)".
            std::string &text = doc.find(from) != std::string::npos ? doc : other;
            // Catches a pair that matches neither file before replace would be called with npos.
            ASSERT_NE(text.find(from), std::string::npos) << c.name << ": " << from;
            // Replaces the first match only, in a text that already holds the earlier changes of
            // the same case.
            text.replace(text.find(from), from.size(), to);
        }
        EXPECT_EQ(fixture.edited("doc.md", edit), doc) << c.name << "\n" << edit.dump(1);
        // Also checked when no pair touches other.md: the edit must then leave it unchanged.
        EXPECT_EQ(fixture.edited("other.md", edit), other) << c.name;
    }
}

// The range is the text to be replaced and the placeholder the name to start from, and the two can
// differ: a link's fragment spans the id "introduction" at 2:27-2:39 but offers the title
// "Introduction".
TEST(PrepareRename, GivesTheLabelOrRefusesWithAReason)
{
    const struct {
        const char *name;
        const char *text;
        const char *before;
        // Empty marks a refusal, and the next field then holds part of the error message instead
        // of a placeholder.
        const char *range; // "" when refused
        const char *placeholderOrReason;
    } cases[] = {
        {"a reference's label", kDocument.c_str(), "[the methods][me", "4:34-4:38", "meth"},
        {"a heading's title", kDocument.c_str(), "# In", "0:2-0:14", "Introduction"},
        {"a link's fragment, named as its heading", kOther.c_str(), "doc.md#in", "2:27-2:39",
         "Introduction"},
        {"plain text", kDocument.c_str(), "Al", "", "nothing here has a label"},
        {"a label nothing defines", "See [nowhere].\n", "[no", "",
         "nothing defines the label \"nowhere\""},
        {"a link to a file", "See [it](other.md).\n", "[i", "", "rename the file itself"},
        {"a fragment no heading has", "See [it](other.md#none).\n", "#no", "",
         "has the id \"none\""},
    };
    for (const auto &c : cases) {
        WorkspaceFixture fixture({{"doc.md", kDocument}, {"other.md", kOther}});
        fixture.index();
        // Each text is opened as other.md, even the one that equals doc.md, so "other.md#none" in
        // the last case points into the open file itself.
        const Json params = fixture.open("other.md", marked(c.text, c.before));
        if (*c.range == '\0') {
            try {
                prepareRename(fixture.workspace(), params);
                // Reached only if nothing was thrown; the continue below then moves on to the next
                // case.
                ADD_FAILURE() << c.name << ": not refused";
            } catch (const RequestError &error) {
                EXPECT_EQ(error.code(), kRequestFailed) << c.name;
                // Looks for a part of the message, so the wording around the reason may change
                // freely.
                EXPECT_NE(std::string(error.what()).find(c.placeholderOrReason), std::string::npos)
                    << c.name << ": " << error.what();
            }
            continue;
        }
        const Json answer = prepareRename(fixture.workspace(), params);
        EXPECT_EQ(rangeText(answer["range"]), c.range) << c.name;
        EXPECT_EQ(answer["placeholder"], c.placeholderOrReason) << c.name;
    }
}

// The new name is checked against the kind of target: two words are refused for a note, although a
// heading takes "Getting Started" in the test above. A heading also needs a letter for its id,
// which "1.2" does not have. A name of spaces alone counts as empty.
TEST(Rename, RefusesANameThatCouldBeNoLabel)
{
    const struct {
        const char *name;
        const char *before;
        const char *newName;
        const char *reason;
    } cases[] = {
        {"empty", "[si", "  ", "empty"},
        {"a bracket", "[si", "a]b", "no bracket"},
        {"a line break", "[si", "a\nb", "no line break"},
        {"no letter for a heading's id", "# In", "1.2", "no letter"},
        {"two words for a note", "note[^n", "two words", "one word"},
    };
    for (const auto &c : cases) {
        WorkspaceFixture fixture({{"doc.md", kDocument}});
        fixture.index();
        Json params = fixture.open("doc.md", marked(kDocument, c.before));
        params["newName"] = c.newName;
        try {
            // The result is dropped because only the refusal matters.
            rename(fixture.workspace(), params);
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const RequestError &error) {
            // The code is that of a failed request, not of invalid params: the request is well
            // formed, but the name cannot be used.
            EXPECT_EQ(error.code(), kRequestFailed) << c.name;
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos)
                << c.name << ": " << error.what();
        }
    }
}

// A heading's "[label]" is also read as a bare reference to itself: one place, one edit.
TEST(Rename, AHeadingsOwnLabelIsOnePlace)
{
    WorkspaceFixture fixture(std::map<std::string, std::string>{{"doc.md", "# [x]\n\nSee [x].\n"}});
    fixture.index();
    Json params = fixture.open("doc.md", "# [\u2038x]\n\nSee [x].\n");
    // Both places are the bare "x". A second entry for 0:3-0:4 would mean that the heading's label
    // had been counted once as a declaration and once as a reference.
    EXPECT_EQ(placesOf(fixture, references(fixture.workspace(), params)),
              (std::vector<std::string>{"doc.md 0:3-0:4", "doc.md 2:5-2:6"}));
    params["newName"] = "y";
    // The params of the references request serve again with newName added, so both requests start
    // from the same cursor.
    EXPECT_EQ(fixture.edited("doc.md", rename(fixture.workspace(), params)), "# [y]\n\nSee [y].\n");
}

// The files a merge index takes are one document for their labels: a note of one chapter is
// referenced from the next, and renamed in both; a file outside the index is not.
TEST(References, TheFilesOfAMergeIndexShareTheirLabels)
{
    const std::string chapterOne = "# One\n\nText.[^shared]\n\n[^shared]: In the first chapter.\n";
    // Neither the note "shared" nor a heading "One" is defined in this chapter, so both references
    // can be resolved only through the first one.
    const std::string chapterTwo = "# Two\n\nMore.[^shared] And [One].\n";
    // The index lists the chapters below a comment line, the second one indented. loose.md uses
    // the same label but is not listed.
    WorkspaceFixture fixture({{"book.txt", "# the chapters\nch1.md\n    ch2.md\n"},
                              {"ch1.md", chapterOne},
                              {"ch2.md", chapterTwo},
                              {"loose.md", "Alone.[^shared]\n"}});
    fixture.index();
    Json params = fixture.open("ch2.md", marked(chapterTwo, "More.[^sh"));
    // Asked from the second chapter, the answer starts with the declaration in the first, then
    // gives the references in chapter order. Nothing from loose.md may appear.
    EXPECT_EQ(placesOf(fixture, references(fixture.workspace(), params)),
              (std::vector<std::string>{"ch1.md 4:2-4:8", "ch1.md 2:7-2:13", "ch2.md 2:7-2:13"}));
    params["newName"] = "common";
    const Json edit = rename(fixture.workspace(), params);
    EXPECT_EQ(fixture.edited("ch1.md", edit),
              "# One\n\nText.[^common]\n\n[^common]: In the first chapter.\n");
    EXPECT_EQ(fixture.edited("ch2.md", edit), "# Two\n\nMore.[^common] And [One].\n");
    // The unlisted file keeps its label although the text is the same.
    EXPECT_EQ(fixture.edited("loose.md", edit), "Alone.[^shared]\n");

    // Definition across the chapters; the loose file's reference stays unresolved.
    const Json heading =
        workspaceDefinition(fixture.workspace(), fixture.open("ch2.md", marked(chapterTwo, "[On")));
    // Definition gives the whole heading line, 0:0 to 0:5, and not just the title after "# ".
    EXPECT_EQ(fixture.where(heading), "ch1.md 0:0-0:5");
    const Json loose = fixture.open("loose.md", "Alone.[^sh\u2038ared]\n");
    // The file is now open and asked from its own reference, and the note in the first chapter
    // must still not be found.
    EXPECT_TRUE(references(fixture.workspace(), loose).empty());
}

} // namespace
} // namespace tolv::cli::lsp
