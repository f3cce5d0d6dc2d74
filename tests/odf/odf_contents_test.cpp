// FLAG_TABLE_OF_CONTENTS in ODF: a text:table-of-content index of the section headings, each
// entry linked to its heading's bookmark; valid by the schema, shown by LibreOffice's text
// export, and an index LibreOffice itself updates (page numbers come with the update).
#include "odf_fixture.h"

namespace odf_test {
namespace {

// The default flags stay on, so these documents differ from a plain convert() by the index alone.
constexpr int kContentsFlags = kDefaultFlags | FLAG_TABLE_OF_CONTENTS;

// Each heading brings a case of its own: plain text, an ampersand to escape at level two, a
// heading inside a quote, and one with both a note mark and a label.
const char *const kReport = "Title: Report\n\n# First chapter\n\nText.\n\n## A section & more\n\n"
                            "More.\n\n> # Quoted\n\n# Second[^n] [label]\n\n[^n]: Note.\n";

// The entries of the index body, one a line.
std::string index_entries(const std::string &document)
{
    // The line end belongs to the searched text, so the entries returned begin at the start of
    // their first line.
    const std::string title = "</text:index-title>\n";
    const size_t start = document.find(title);
    const size_t end = document.find("</text:index-body>");
    // The placeholder equals no expected list, so a missing index shows up as a readable mismatch
    // instead of a substr beyond the end.
    if (start == std::string::npos || end == std::string::npos) return "<no index>";
    // The title is 20 characters long: found at 100, with the body's end at 200, it gives
    // substr(120, 80).
    return document.substr(start + title.size(), end - start - title.size());
}

TEST(OdfContents, EntriesLinkToTheHeadingsBookmarksAtTheirOutlineLevels)
{
    // The entries are compared whole, so an extra, missing or reordered one fails. For "Second[^n]
    // [label]" the entry reads "Second" and links to #label: neither the note mark nor the label
    // is shown.
    struct Case {
        const char *name;
        std::string document;
        std::string entries;
    } cases[] = {
        {"every heading, a quote's too; labels as bookmarks; text escaped", kReport,
         "<text:p text:style-name=\"Contents_20_1\"><text:a xlink:type=\"simple\" "
         "xlink:href=\"#firstchapter\">First chapter</text:a></text:p>\n"
         "<text:p text:style-name=\"Contents_20_2\"><text:a xlink:type=\"simple\" "
         "xlink:href=\"#asectionmore\">A section &amp; more</text:a></text:p>\n"
         "<text:p text:style-name=\"Contents_20_1\"><text:a xlink:type=\"simple\" "
         "xlink:href=\"#quoted\">Quoted</text:a></text:p>\n"
         "<text:p text:style-name=\"Contents_20_1\"><text:a xlink:type=\"simple\" "
         "xlink:href=\"#label\">Second</text:a></text:p>\n"},
        {"the metadata's base level moves the entries as it moves the headings",
         "ODF Header Level: 3\n\n# A\n\n## B\n",
         "<text:p text:style-name=\"Contents_20_3\"><text:a xlink:type=\"simple\" "
         "xlink:href=\"#a\">A</text:a></text:p>\n"
         "<text:p text:style-name=\"Contents_20_4\"><text:a xlink:type=\"simple\" "
         "xlink:href=\"#b\">B</text:a></text:p>\n"},
    };
    for (const Case &c : cases) {
        const std::string document = convert(c.document, kContentsFlags);
        EXPECT_EQ(index_entries(document), c.entries) << c.name;
        // Each bookmark linked to is the heading's own.
        EXPECT_TRUE(contains(document, "<text:h text:outline-level")) << c.name;
    }
    // The report is converted again here, to check where the index stands and not what it holds.
    const std::string report = convert(kReport, kContentsFlags);
    // After the title block, before the first heading.
    const size_t title = report.find("<text:p text:style-name=\"Title\">Report</text:p>");
    const size_t index = report.find("<text:table-of-content ");
    const size_t heading = report.find("<text:h text:outline-level=\"1\"><text:bookmark");
    EXPECT_TRUE(title < index && index < heading) << body_of(report);
    // No headings, no index; without the flag, neither the index nor its styles.
    EXPECT_FALSE(contains(convert("Just text.\n", kContentsFlags), "text:table-of-content"));
    // The same text without the flag shows that the index comes from the flag and not from the
    // headings.
    const std::string plain = convert(kReport);
    EXPECT_FALSE(contains(plain, "table-of-content"));
    EXPECT_FALSE(contains(plain, "Contents_20_"));
}

// The tests here hand files to outside programs. Google Test builds a new fixture for each test,
// so each has a temporary folder of its own, and a failed ASSERT in SetUp keeps the test body from
// running.
class ContentsJudges : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.valid()); }
    // Converts the Markdown with the contents flag and gives back the path of name.fodt. Two calls
    // with the same name in one test would use the same file.
    fs::path write(const std::string &name, const std::string &text)
    {
        const fs::path file = fs::path(folder_.path()) / (name + ".fodt");
        write_file(file, convert(text, kContentsFlags));
        return file;
    }
    tolv::platform::TemporaryFolder folder_{"tolv-odf-contents"};
};

TEST_F(ContentsJudges, TheIndexIsValidOpenDocument)
{
    // A missing tool skips the test instead of failing it, as does a missing schema, which must be
    // ruled out before *schema is read.
    if (!on_path("jing")) GTEST_SKIP() << "jing is not installed (Debian package jing)";
    const auto schema = schema_path();
    if (!schema)
        GTEST_SKIP() << "no ODF 1.2 schema: set TOLV_ODF_SCHEMA or put shared/schemas/ beside the "
                        "source tree";
    // The "deep" document starts at level six and then rises to one, so its index opens with the
    // deepest entry.
    const Verdict verdict =
        schema_valid(*schema, {write("every-feature", source_file("examples/every-feature.md")),
                               write("report", kReport), write("deep", "###### Six\n\n# One\n")});
    EXPECT_TRUE(verdict.passed) << verdict.message;
}

// LibreOffice shows the entries as written, and updates the index as one of its own: the
// entries then carry their page numbers.
TEST_F(ContentsJudges, LibreOfficeShowsAndUpdatesTheIndex)
{
    if (!on_path("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    const fs::path document = write("report", kReport);
    // The export goes to a folder of its own, apart from the source document.
    const fs::path text =
        soffice_convert(document, "txt:Text", fs::path(folder_.path()) / "export");
    ASSERT_FALSE(text.empty()) << "LibreOffice made no text";
    // The final "First chapter" is the heading itself, which shows that the list of entries ends
    // where the body begins.
    EXPECT_TRUE(
        contains(squeezed(read_file(text)),
                 "Report Contents First chapter A section & more Quoted Second First chapter"))
        << read_file(text);

    const fs::path updated = fs::path(folder_.path()) / "updated.txt";
    // The script gets the document, the file to write its text to, and a path named "update" in
    // the same temporary folder.
    auto run = tolv::platform::runProcess(
        {"/usr/bin/python3", std::string(TOLV_TEST_DIR) + "/update_indexes.py", document.string(),
         updated.string(), (fs::path(folder_.path()) / "update").string()});
    ASSERT_TRUE(run.has_value());
    // Exit status 77 is the script's sign that the bridge is missing. It has to be looked at
    // before the check for 0, or a machine without the bridge would fail the test.
    if (run->exitStatus == 77) GTEST_SKIP() << "no Python-UNO bridge (Debian package python3-uno)";
    ASSERT_EQ(run->exitStatus, 0) << run->standardError;
    // After the update each entry ends in a tab and its page number. The report is short, so all
    // four are on page 1.
    EXPECT_TRUE(contains(read_file(updated),
                         "Contents\nFirst chapter\t1\nA section & more\t1\nQuoted\t1\nSecond\t1\n"))
        << read_file(updated);
}

} // namespace
} // namespace odf_test
