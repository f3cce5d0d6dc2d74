// The server reads a document's references, definitions, headings and tables chunk by chunk
// and reuses the chunks an edit leaves alone; what it reads must be what one reading of the
// whole text gives, for every document the tests hold, before and after edits.
#include <gtest/gtest.h>

#include <string>

#include "document/reference_places.h"
#include "lsp/document_facts.h"
#include "tests/differential/test_documents.h"
#include "text/heading_lines.h"
#include "text/table_ranges.h"

namespace {

using tolv::cli::lsp::DocumentFacts;
using tolv::cli::lsp::DocumentFactsReader;
using tolv::platform::String;
namespace references = tolv::references;

// The facts as one reading of the whole text gives them, printed for comparison.
std::string printed(const String &text, const std::optional<references::DocumentReferences> &found,
                    const std::vector<tolv::text::ScannedHeading> &headings,
                    const std::vector<String> &titles,
                    const std::vector<tolv::text::CaptionedTable> &tables)
{
    std::string out;
    auto range = [&](tolv::platform::Range r) {
        out += std::to_string(r.location) + "+" + std::to_string(r.length) + " ";
    };
    if (!found) {
        out += "gave up\n";
    } else {
        for (const auto &place : found->references) {
            out += "ref" + std::to_string(static_cast<int>(place.kind)) + " " +
                   tolv::platform::toUTF8(place.label) + " ";
            range(place.range);
        }
        out += "\n";
        for (const auto &place : found->definitions) {
            out += "def" + std::to_string(static_cast<int>(place.kind)) + " " +
                   tolv::platform::toUTF8(place.label) + " ";
            range(place.range);
        }
        out += "\n";
        for (const auto &r : found->inlineLinks) range(r);
        out += "\n";
        for (const auto &place : found->bareLinks) {
            out += tolv::platform::toUTF8(place.label) + " ";
            range(place.range);
        }
        out += "\n";
    }
    for (size_t h = 0; h < headings.size(); ++h)
        out +=
            "h" + std::to_string(headings[h].level) + " " + std::to_string(headings[h].location) +
            "+" + std::to_string(headings[h].matchLength) + ".." +
            std::to_string(headings[h].sectionEnd) + " " + tolv::platform::toUTF8(titles[h]) + "\n";
    for (const auto &table : tables) {
        range(table.range);
        out += (table.caption ? tolv::platform::toUTF8(*table.caption) : "-") + "\n";
    }
    (void)text;
    return out;
}

std::string wholeReading(const String &text)
{
    std::vector<String> titles;
    const auto headings = tolv::text::scanHeadings(text);
    for (const auto &heading : headings) titles.push_back(tolv::text::headingTitle(text, heading));
    return printed(text, references::documentReferences(text), headings, titles,
                   tolv::text::captionedTablesInRange(
                       text, tolv::platform::makeRange(0, static_cast<int64_t>(text.size()))));
}

std::string chunkedReading(DocumentFactsReader &reader, const String &text)
{
    const DocumentFacts facts = reader.read(text);
    return printed(text, facts.references, facts.headings, facts.headingTitles, facts.tables);
}

TEST(LspDocumentFacts, ChunkByChunkIsTheWholeTextsReadingBeforeAndAfterEdits)
{
    const auto docs = tolv::testing::test_documents(TOLV_SOURCE_DIR, 0);
    ASSERT_GT(docs.size(), 20u);
    for (const auto &doc : docs) {
        SCOPED_TRACE(doc.name);
        String text = tolv::platform::fromUTF8(doc.text);
        DocumentFactsReader reader;
        ASSERT_EQ(chunkedReading(reader, text), wholeReading(text));
        // Edits that the chunks must follow: a word typed in the middle, a blank line that
        // splits a block, a heading line, and the start of the text given a new first line.
        const size_t middle = text.size() / 2;
        const std::pair<String, size_t> edits[] = {{u"x", middle},
                                                   {u"\n\n", middle},
                                                   {u"\n# Inserted\n", middle},
                                                   {u"[^n]: a note\n\n", 0}};
        for (const auto &[typed, at] : edits) {
            String edited = text;
            edited.insert(at, typed);
            SCOPED_TRACE(tolv::platform::toUTF8(typed));
            EXPECT_EQ(chunkedReading(reader, edited), wholeReading(edited));
        }
    }
}

} // namespace
