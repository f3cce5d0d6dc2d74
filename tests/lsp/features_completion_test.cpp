// Completion inside "[", "[^" and "[#": what each opener offers, and the edit that replaces the
// label typed so far.
#include <gtest/gtest.h>

#include "tests/lsp/feature_fixture.h"

namespace tolv::cli::lsp {
namespace {

using namespace testing;

// Runs completion on small texts that carry a cursor mark and checks the items offered, the text
// an item's edit makes and the error for a bad position. cursorIn turns a marked text into a
// document and request params; completion answers from those two, and offered flattens the answer
// so that whole lists can be compared. The first test appends each of its lines to this document,
// so a definition added here also changes the expected lists of its kind. The other two tests
// bring their own texts.
const char *const kDocument = "# Introduction\n\n## Methods [meth]\n\n"
                              "[Results]\n| a | b |\n|---|---|\n| 1 | 2 |\n\n"
                              "[site]: http://example.com\n"
                              "[^fn]: A footnote.\n"
                              "[^term]: glossary: Term\n    Its meaning.\n"
                              "[#smith]: Smith, 2001.\n\n";

// Joins each item as "label (detail)", for example "fn (note)", and keeps the answer's order, so
// comparing the result also catches a missing, extra or moved item.
std::vector<std::string> offered(const Json &answer)
{
    std::vector<std::string> labels;
    for (const Json &item : answer["items"])
        labels.push_back(item["label"].get<std::string>() + " (" +
                         item["detail"].get<std::string>() + ")");
    return labels;
}

TEST(Completion, WhatEachOpenerOffers)
{
    const struct {
        const char *name;
        const char *line; // appended to the document, the cursor in it
        // A heading with a label of its own is listed by that label, not its title: "## Methods
        // [meth]" gives "meth". A glossary entry shares the "[^" opener with the notes.
        std::vector<std::string> labels;
    } cases[] = {
        {"after [",
         "See [\u2038",
         {"Introduction (heading)", "meth (heading)", "Results (table)", "site (link definition)"}},
        {"after [^", "See [^\u2038", {"fn (note)", "term (glossary entry)"}},
        {"after [#", "See [#\u2038", {"smith (citation)"}},
        {"the second bracket of a reference",
         "See [text][\u2038",
         {"Introduction (heading)", "meth (heading)", "Results (table)", "site (link definition)"}},
        {"not inside a bracket", "See [done] \u2038", {}},
        {"nothing before the cursor", "\u2038", {}},
    };
    for (const auto &c : cases) {
        Cursor cursor = cursorIn(std::string(kDocument) + c.line);
        EXPECT_EQ(offered(completion(cursor.document, cursor.params)), c.labels) << c.name;
    }
}

// The edit has to supply the closing "]" when there is none and must not double one that is there.
// In the last case the emoji takes two UTF-16 units, so the typed label spans columns 4 to 5;
// counted in UTF-8 bytes the cursor would be at 8.
TEST(Completion, ItemsReplaceThePartialLabel)
{
    const struct {
        const char *text;
        const char *chosen;
        const char *result;
    } cases[] = {
        {"[^fn]: x\n\nSee [^f\u2038", "fn", "[^fn]: x\n\nSee [^fn]"},
        {"[^fn]: x\n\nSee [^f\u2038] more", "fn", "[^fn]: x\n\nSee [^fn] more"}, // closed already
        {"# \xC3\xA9t\xC3\xA9\n\n\xF0\x9F\x98\x80 [\xC3\xA9\u2038", "\xC3\xA9t\xC3\xA9",
         "# \xC3\xA9t\xC3\xA9\n\n\xF0\x9F\x98\x80 [\xC3\xA9t\xC3\xA9]"}, // UTF-16 columns
    };
    for (const auto &c : cases) {
        Cursor cursor = cursorIn(c.text);
        const Json answer = completion(cursor.document, cursor.params);
        // Points into answer, which is a named value so that the item outlives the loop.
        const Json *chosen = nullptr;
        for (const Json &item : answer["items"])
            if (item["label"] == c.chosen) chosen = &item;
        // Ends the test when the label was not offered, since the pointer is dereferenced next.
        ASSERT_NE(chosen, nullptr) << c.text;
        EXPECT_EQ(applyTextEdits(cursor.document, Json::array({(*chosen)["textEdit"]})), c.result)
            << c.text;
    }
}

TEST(Completion, APositionOutsideTheTextIsInvalidParams)
{
    OpenDocument document = documentOf("one line");
    for (const Json &params : {paramsAt(3, 0), documentParams()}) {
        try {
            completion(document, params);
            // Reached only when completion returned instead of throwing.
            ADD_FAILURE() << params.dump();
        } catch (const RequestError &error) {
            EXPECT_EQ(error.code(), kInvalidParams);
        }
    }
}

} // namespace
} // namespace tolv::cli::lsp
