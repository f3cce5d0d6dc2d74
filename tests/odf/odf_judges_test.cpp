// Whole documents before their real judges: xmllint for well-formed XML, the ODF 1.2 schema
// through jing, and LibreOffice, whose text and PDF conversions must hold all of the text.
#include "hostile_document.h"
#include "odf_fixture.h"

#include <cstdint>
#include <map>

namespace odf_test {
namespace {

// Blocks where LibreOffice drops what the schema allows, or the schema refuses what LibreOffice
// would show: tables in list items and notes, code and quotes in items, notes in notes, in
// framed tables and in an image's caption.
const char *const kBlocksDocument =
    "# Heading Quince[^q]\n\n![Caption Rowan[^r]](pic.png)\n\n"
    "* Item Alder\n\n        code Birch\n\n    | Cedar[^s] | Daphne |\n    |---|---|\n    | Elm | "
    "Fir |\n\n"
    "    > Quoted Gorse\n\n* Tight Hazel\n    * Nested Iris\n\n"
    "Text[^n] Juniper.\n\n[^n]: Note Kale[^inner]\n\n    | Larch | Maple |\n    |---|---|\n    | "
    "Nettle | Oak |\n\n"
    "[^inner]: Inner Pine.\n\n[^q]: Note Sorrel.\n\n[^r]: Note Tansy.\n\n[^s]: Note Umbel.\n";

// A report's front matter and furniture: a title block, captions above and below a table long
// enough to run onto a second page, and footnotes on both pages.
std::string report_document()
{
    std::string text =
        "Title: Report Lighthouse\nAuthor: Ada Rivers\n    Ben Okafor\nDate: 2024-05-01\n\n"
        "# Opening\n\nFirst[^a] and second[^b].\n\n[Upper Caption][up]\n"
        "| Header Zebra | Count |\n|:--|--:|\n";
    for (int row = 1; row <= 70; ++row)
        text += "| row " + std::to_string(row) + " | " + std::to_string(row * 3) + " |\n";
    text += "[Lower Caption]\n\nAfter the table, a third[^c].\n\n[^a]: Note Alpha.\n\n[^b]: Note "
            "Beta.\n\n"
            "[^c]: Note Gamma.\n";
    return text;
}

// The edge cases that matter, each a whole document.
const std::map<std::string, std::string> &edge_documents()
{
    static const std::map<std::string, std::string> documents = {
        {"empty", ""},
        {"only-metadata", "Title: Only a title\nAuthor: Someone\n"},
        {"settings-only-metadata",
         "Base Header Level: 0\nQuotes Language: german\n\n# Heading 'quoted'\n"},
        {"hlc-table", "| A | B |\n|:===|:---:|\n| a | b |\n"},
        {"caption-two-bodies", "[Caption here][cap]\n| A | B |\n|---|---|\n| 1 | 2 |\n\n| 3 | 4 "
                               "|\n[Lower caption]\n\nSee [cap].\n"},
        {"cited-twice", "One [#k] and two [#k] and [p. 3][#k].\n\n[#k]: The entry.\n"},
        {"glossary",
         "A term[^g] and again[^g].\n\n[^g]: glossary: Term (sort)\n    What it means.\n"},
        {"four-deep-lists",
         "* one\n    * two\n        1. three\n            * four\n\n              loose four\n"},
        {"image-half", "![Half][pic]\n\n[pic]: pic.png width=\"50%\"\n\nText ![inline](x.png "
                       "height=2cm) here.\n"},
        {"blocks-in-items", "* item\n\n        code in item\n\n    | a | b |\n    |---|---|\n    | "
                            "1 | 2 |\n\n    > quoted\n* tight\n"},
        {"definitions", "Term\n: First definition.\n\n    Its second paragraph.\n\n: Second.\n"},
        {"blocks-in-lists-and-notes", kBlocksDocument},
        {"note-twice-in-table", "| a[^x] | b[^x] |\n|---|---|\n| c | d |\n\n[^x]: The note.\n"},
    };
    return documents;
}

class Judges : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.valid());
        work_ = folder_.path();
    }
    fs::path write(const std::string &name, const std::string &document)
    {
        fs::path file = work_ / (name + ".fodt");
        write_file(file, document);
        return file;
    }
    std::vector<fs::path> all_documents()
    {
        std::vector<fs::path> files;
        files.push_back(write("every-feature", convert(source_file("examples/every-feature.md"))));
        files.push_back(write("hostile", convert(hostile_document())));
        files.push_back(write("report", convert(report_document())));
        for (const auto &[name, text] : edge_documents())
            files.push_back(write(name, convert(text)));
        return files;
    }
    tolv::platform::TemporaryFolder folder_{"tolv-odf"};
    fs::path work_;
};

TEST_F(Judges, EveryDocumentIsWellFormedXml)
{
    if (!on_path("xmllint"))
        GTEST_SKIP() << "xmllint is not installed (Debian package libxml2-utils)";
    const Verdict verdict = well_formed(all_documents());
    EXPECT_TRUE(verdict.passed) << verdict.message;
}

TEST_F(Judges, EveryDocumentIsValidOpenDocument)
{
    if (!on_path("jing")) GTEST_SKIP() << "jing is not installed (Debian package jing)";
    const auto schema = schema_path();
    if (!schema)
        GTEST_SKIP() << "no ODF 1.2 schema: set TOLV_ODF_SCHEMA or put shared/schemas/ beside the "
                        "source tree";
    const Verdict verdict = schema_valid(*schema, all_documents());
    EXPECT_TRUE(verdict.passed) << verdict.message;
}

// The judge must be able to fail: a document with a fault the writer once had.
TEST_F(Judges, TheSchemaRefusesAnOutlineLevelOfZero)
{
    if (!on_path("jing")) GTEST_SKIP() << "jing is not installed (Debian package jing)";
    const auto schema = schema_path();
    if (!schema)
        GTEST_SKIP() << "no ODF 1.2 schema: set TOLV_ODF_SCHEMA or put shared/schemas/ beside the "
                        "source tree";
    std::string document = convert("# Title\n");
    const std::string good = "text:outline-level=\"1\"";
    document.replace(document.find(good), good.size(), "text:outline-level=\"0\"");
    EXPECT_FALSE(schema_valid(*schema, {write("level-zero", document)}).passed);
}

// ---- LibreOffice ------------------------------------------------------------------------------

std::string utf8_of(uint32_t code)
{
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

std::string decoded(const std::string &xml_text)
{
    std::string out;
    for (size_t i = 0; i < xml_text.size(); ++i) {
        if (xml_text[i] != '&') {
            out += xml_text[i];
            continue;
        }
        const size_t end = xml_text.find(';', i);
        const std::string entity = xml_text.substr(i + 1, end - i - 1);
        if (entity == "lt")
            out += '<';
        else if (entity == "gt")
            out += '>';
        else if (entity == "amp")
            out += '&';
        else if (entity == "quot")
            out += '"';
        else if (!entity.empty() && entity[0] == '#')
            out += utf8_of(static_cast<uint32_t>(std::stoul(entity.substr(1))));
        i = end;
    }
    return out;
}

// The words the document's body shows, as LibreOffice should show them: tags become breaks
// between words, and what the application computes itself (note marks, sequence numbers) is
// left out. With `in_notes_and_frames` false, the text of notes and frames is left out too,
// since the text export does not carry it.
std::vector<std::string> shown_words(const std::string &document, bool in_notes_and_frames)
{
    std::string text = body_of(document);
    for (const char *computed : {"text:note-citation", "text:note-ref", "text:sequence"})
        text = without_elements(text, computed);
    if (!in_notes_and_frames) {
        text = without_elements(text, "text:note-body");
        text = without_elements(text, "draw:frame");
    }
    // Every element is a word break: a span's text may stand apart in a PDF's text (a subscript),
    // and each word is looked for as a piece of the converted text.
    text = without_tags(text);
    std::vector<std::string> words;
    std::stringstream stream(decoded(text));
    std::string word;
    while (stream >> word) words.push_back(word);
    return words;
}

std::string missing_words(const std::vector<std::string> &words, const std::string &shown)
{
    std::string missing;
    for (const std::string &word : words)
        if (!contains(shown, word)) missing += "[" + word + "] ";
    return missing;
}

class LibreOffice : public Judges {
protected:
    void SetUp() override
    {
        Judges::SetUp();
        if (!on_path("soffice"))
            GTEST_SKIP()
                << "LibreOffice is not installed (Debian package libreoffice-writer-nogui)";
    }
    // The document converted by LibreOffice, in a work folder of its own per conversion.
    std::string converted(const std::string &name, const std::string &document,
                          const std::string &format)
    {
        const fs::path file = write(name, document);
        const fs::path result =
            soffice_convert(file, format, work_ / (name + "-" + format.substr(0, 3)));
        EXPECT_FALSE(result.empty()) << "LibreOffice wrote no " << format << " for " << name;
        if (result.empty()) return "";
        raw_text_ = format == "pdf" ? pdf_text(result) : read_file(result);
        return squeezed(raw_text_);
    }
    std::string raw_text_; // the last conversion as LibreOffice wrote it
};

// What the source says, in the words a reader must find: checks the writer's own choices
// (a locator, the second paragraph of a note, a definition, code, a spanning cell) beside
// LibreOffice's reading of them.
TEST_F(LibreOffice, TheEveryFeatureExampleConvertsToTextWhole)
{
    const std::string document = convert(source_file("examples/every-feature.md"));
    const std::string text = converted("every-feature", document, "txt:Text");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(missing_words(shown_words(document, false), text), "");
    EXPECT_TRUE(contains(raw_text_, "indented code keeps    its spacing")) << "spaces of code kept";
    EXPECT_TRUE(contains(raw_text_, "\n    return f\"Hello, {name}!\""))
        << "indentation of code kept";
    for (const char *phrase :
         {"This guide shows every feature of Tolv in one document.", "a hard break", "Weekly total",
          "two columns span", "baked daily", "Also the Norwegian word for twelve.", "[p. 42]",
          "It may even hold another quote.", "a tight list item"}) {
        EXPECT_TRUE(contains(text, phrase)) << phrase;
    }
}

TEST_F(LibreOffice, TheEveryFeatureExampleConvertsToPdfWithItsNotes)
{
    if (!on_path("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed (Debian package poppler-utils)";
    const std::string document = convert(source_file("examples/every-feature.md"));
    const std::string text = converted("every-feature", document, "pdf");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(missing_words(shown_words(document, true), text), "");
    for (const char *phrase :
         {"A simple footnote.", "The first paragraph of a longer note.",
          "Its second paragraph, indented by four spaces.", "John Gruber, Markdown, 2004.",
          "Donald Knuth, Literate Programming, 1984.", "Bibliography",
          "The key and value lines at the very start of a document.",
          "Figure 1: A lighthouse at dusk", "Table 1: Prices in 2024"}) {
        EXPECT_TRUE(contains(text, phrase)) << phrase;
    }
    // A note used twice is printed once.
    EXPECT_EQ(count_of(text, "A simple footnote."), 1u);
}

TEST_F(LibreOffice, TheHostileDocumentConvertsToTextWhole)
{
    const std::string document = convert(hostile_document());
    const std::string text = converted("hostile", document, "txt:Text");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(missing_words(shown_words(document, false), text), "");
    EXPECT_TRUE(contains(raw_text_, "second   line")) << "spaces of code kept";
    for (const char *phrase :
         {"Heading <&>", "Sable", "Plain words <&>", "between marks", "link <&>", "in Umber.",
          "in Sepia.", "a<b & c>d", "said <b> & fed", "[p. 4 & 5 <]", "#key<&>", "in Mauve.",
          "Head <&>", "a < b & y", "Coral", "in Amber.", "block <&>"}) {
        EXPECT_TRUE(contains(text, phrase)) << phrase;
    }
}

TEST_F(LibreOffice, BlocksInListsAndNotesKeepTheirText)
{
    if (!on_path("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed (Debian package poppler-utils)";
    const std::string document = convert(kBlocksDocument);
    const std::string text = converted("blocks", document, "pdf");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(missing_words(shown_words(document, true), text), "");
    for (const char *word : {"Alder", "Birch", "Cedar",   "Daphne", "Elm",    "Fir",   "Gorse",
                             "Hazel", "Iris",  "Juniper", "Kale",   "Larch",  "Maple", "Nettle",
                             "Oak",   "Pine",  "Quince",  "Rowan",  "Sorrel", "Tansy", "Umbel"})
        EXPECT_TRUE(contains(text, word)) << word;
}

// The title block is the first text LibreOffice shows, and both captions are there.
TEST_F(LibreOffice, TheTitleBlockComesFirstAndBothCaptionsAreKept)
{
    const std::string text = converted("report", convert(report_document()), "txt:Text");
    ASSERT_FALSE(text.empty());
    const size_t title = text.find("Report Lighthouse"),
                 authors = text.find("Ada Rivers Ben Okafor"), date = text.find("2024-05-01"),
                 heading = text.find("Opening");
    EXPECT_TRUE(title < authors && authors < date && date < heading && heading != std::string::npos)
        << text;
    const size_t upper = text.find("Upper Caption"), first_row = text.find("row 1 "),
                 lower = text.find("Lower Caption");
    EXPECT_TRUE(upper < first_row && first_row < lower && lower != std::string::npos) << text;
}

// Footnotes run 1, 2, 3 across pages; the head row stands on each page of the table; the
// author is the document's author (LibreOffice gives it to the PDF).
TEST_F(LibreOffice, NotesRunThroughTheDocumentAndTheHeadRepeatsOnEachPage)
{
    if (!on_path("pdftotext") || !on_path("pdfinfo"))
        GTEST_SKIP() << "poppler-utils is not installed";
    const fs::path file = write("report", convert(report_document()));
    const fs::path pdf = soffice_convert(file, "pdf", work_ / "report-pdf");
    ASSERT_FALSE(pdf.empty());
    const std::string raw = pdf_text(pdf);
    const size_t second_page = raw.find('\f');
    ASSERT_NE(second_page, std::string::npos) << "the table runs onto a second page";
    const std::string first = squeezed(raw.substr(0, second_page)),
                      rest = squeezed(raw.substr(second_page));
    EXPECT_TRUE(contains(first, "1 Note Alpha.")) << first;
    EXPECT_TRUE(contains(first, "2 Note Beta.")) << first;
    EXPECT_TRUE(contains(rest, "3 Note Gamma.")) << rest;
    EXPECT_TRUE(contains(first, "Header Zebra")) << first;
    EXPECT_TRUE(contains(rest, "Header Zebra")) << "the head row repeats: " << rest;
    auto info = tolv::platform::runProcess({"pdfinfo", pdf.string()});
    ASSERT_TRUE(info.has_value());
    EXPECT_TRUE(contains(info->standardOutput, "Author:          Ada Rivers; Ben Okafor"))
        << info->standardOutput;
    EXPECT_TRUE(contains(info->standardOutput, "Title:           Report Lighthouse"))
        << info->standardOutput;
}

} // namespace
} // namespace odf_test
