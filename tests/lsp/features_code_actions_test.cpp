// Code actions and formatting: which actions the cursor gets, and the text each one's
// workspace edit makes when a client applies it.
#include <gtest/gtest.h>

#include "tests/lsp/feature_fixture.h"

namespace tolv::cli::lsp {
namespace {

using namespace testing;

Json actionParams(const Cursor &cursor, Json only = nullptr)
{
    Json params = {
        {"textDocument", {{"uri", "file:///test.md"}}},
        {"range", {{"start", cursor.params["position"]}, {"end", cursor.params["position"]}}},
        {"context", {{"diagnostics", Json::array()}}}};
    if (!only.is_null()) params["context"]["only"] = only;
    return params;
}

TEST(CodeActions, EachActionMakesItsText)
{
    const struct {
        const char *text;
        const char *title;
        const char *result; // nullptr: the action is not offered
    } cases[] = {
        {"a {++b\u2038++} c {--d--}", "Accept this change (line 1)", "a b c {--d--}"},
        {"a {++b\u2038++} c {--d--}", "Reject this change (line 1)", "a  c {--d--}"},
        // A change that runs far says how far in its title.
        {"x\na {++b\n\n# c\nd\u2038++} e\n", "Reject this change (lines 2-5)", "x\na  e\n"},
        {"x\na {~~b\n\u2038c~>d~~} e\n", "Accept this change (lines 2-3)", "x\na d e\n"},
        {"a {~~x~>y~~}{>>why<<} c {--d--}\u2038", "Accept all changes", "a y c "},
        {"a {~~x~>y~~}{>>why<<} c {--d--}\u2038", "Reject all changes", "a x c d"},
        {"a {++b++} \u2038c", "Accept this change (line 1)", nullptr}, // no change at the cursor
        {"plain \u2038text", "Accept all changes", nullptr},           // no change anywhere
        {"\xF0\x9F\x98\x80 {++\xC3\xA9\u2038++}\r\nx", "Accept this change (line 1)",
         "\xF0\x9F\x98\x80 \xC3\xA9\r\nx"},
        {"| a | bb |\n|---|---|\n| c\u2038cc | d |\n", "Tidy the table",
         "| a   | bb  |\n| --- | --- |\n| ccc | d   |\n"},
        {"| a | b |\n|---|---|\n| c | d |\n\n\u2038after", "Tidy the table", nullptr},
        {"1. a\n3. \u2038b\n7. c\n", "Renumber the list", "1. a\n2. b\n3. c\n"},
        {"Title:   A\nAu\u2038thor:B\n\nText\n", "Clean the metadata block",
         "Title:\tA\nAuthor:\tB\n\nText\n"},
        {"Title:\tA\n\nText \u2038here\n", "Clean the metadata block",
         nullptr}, // cursor past the block
        // Link definitions to the end, sorted without regard to case, an exact duplicate once,
        // a title line kept with its definition, the blank line they leave taken away.
        {"Text [a][b] [c][A].\n\n[b]: http://b\n\nMore\u2038.\n\n[A]: http://a\n  \"T\"\n[b]: "
         "http://b\n",
         "Organise the link definitions",
         "Text [a][b] [c][A].\n\nMore.\n\n[A]: http://a\n  \"T\"\n[b]: http://b\n"},
        {"[z]: http://z\r\n\r\nText\u2038\r\n[y]: http://y", "Organise the link definitions",
         "Text\r\n[y]: http://y\r\n\r\n[z]: http://z\r\n"},
        {"[b]:\n   http://b\n   'T'\n\nText\u2038\n\n[a]: http://a\n",
         "Organise the link definitions",
         "Text\n\n[a]: http://a\n[b]:\n   http://b\n   'T'\n"}, // the destination on the next line
        {"Text\u2038\n\n[a]: http://a\n[b]: http://b\n", "Organise the link definitions",
         nullptr}, // in order
        {"* item\n\n    [x]: http://x\n\nT\u2038\n", "Organise the link definitions",
         nullptr}, // no target there
        // A link becomes a reference, its definition at the end with the title.
        {"See [The S\u2038ite](http://s.example \"S\") now.\n",
         "Extract the link to the definition [thesite]",
         "See [The Site][thesite] now.\n\n[thesite]: http://s.example \"S\"\n"},
        {"![a pic](p.png) [x\u2038](y)\n\n[x]: other\n", "Extract the link to the definition [x-2]",
         "![a pic](p.png) [x][x-2]\n\n[x]: other\n[x-2]: y\n"},
        {"A [link](http://d) and [\u2038again](http://d)\n\n[d]: http://d\n",
         "Extract the link to the definition [d]",
         "A [link](http://d) and [again][d]\n\n[d]: http://d\n"},
        {"[![\u2038i](i.png)](p)", "Extract the link to the definition [i]",
         "[![i][i]](p)\n\n[i]: i.png\n"},
        {"No `[a](b)` l\u2038ink", "Extract the link to the definition [a]", nullptr},
    };
    for (const auto &c : cases) {
        Cursor cursor = cursorIn(c.text);
        const Json actions = codeActions(cursor.document, actionParams(cursor));
        const Json *found = nullptr;
        for (const Json &action : actions)
            if (action["title"] == c.title) found = &action;
        if (!c.result) {
            EXPECT_EQ(found, nullptr) << c.title << " in " << c.text;
            continue;
        }
        ASSERT_NE(found, nullptr) << c.title << " in " << c.text;
        const Json &changes = (*found)["edit"]["changes"];
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(applyTextEdits(cursor.document, changes["file:///test.md"]), c.result)
            << c.title << " in " << c.text;
    }
}

TEST(CodeActions, OnlyTheKindsAsked)
{
    Cursor cursor = cursorIn("1. a\n3. {++b\u2038++}\n");
    auto titles = [&](Json only) {
        std::vector<std::string> found;
        for (const Json &action : codeActions(cursor.document, actionParams(cursor, only)))
            found.push_back(action["title"]);
        return found;
    };
    EXPECT_EQ(titles(nullptr),
              (std::vector<std::string>{"Accept this change (line 2)",
                                        "Reject this change (line 2)", "Accept all changes",
                                        "Reject all changes", "Renumber the list"}));
    EXPECT_EQ(titles(Json::array({"refactor"})), (std::vector<std::string>{"Renumber the list"}));
    EXPECT_EQ(
        titles(Json::array({"quickfix"})),
        (std::vector<std::string>{"Accept this change (line 2)", "Reject this change (line 2)"}));
    EXPECT_THROW(titles(Json("quickfix")), RequestError);
}

Json formattingParams(Json options)
{
    Json params = documentParams();
    if (!options.is_null()) params["options"] = std::move(options);
    return params;
}

TEST(Formatting, TidiesAsTheClientsOptionsAsk)
{
    const Json spaces = {{"tabSize", 4}, {"insertSpaces", true}};
    const Json trimAll = {{"tabSize", 4},
                          {"insertSpaces", false},
                          {"trimTrailingWhitespace", true},
                          {"insertFinalNewline", true},
                          {"trimFinalNewlines", true}};
    const struct {
        const char *text;
        Json options; // null: none sent
        const char *result;
    } cases[] = {
        // Tables aligned (no blanks after a row), metadata cleaned, lists left alone.
        {"Title:  A\n\n| a | bb |\n|---|---|\n| ccc | d |\n\n1. x\n1. y\n", nullptr,
         "Title:\tA\n\n| a   | bb  |\n| --- | --- |\n| ccc | d   |\n\n1. x\n1. y\n"},
        {"Text\r\n\r\n| p | q |\r\n|---|---|\r\n| long cell | r |\r\n", nullptr,
         "Text\r\n\r\n| p         | q   |\r\n| --------- | --- |\r\n| long cell | r   |\r\n"},
        // A right-aligned column is padded before its cells.
        {"| n | x |\n|--:|---|\n| 100 | y |\n", nullptr,
         "|   n | x   |\n| --: | --- |\n| 100 | y   |\n"},
        {"Nothing to do.\n", nullptr, "Nothing to do.\n"},
        // insertSpaces: the tidy's tabs become spaces to the next stop; the text's own stay.
        {"Title:  A\nAuthor: B\n    more\n\ncode\tkept\n", spaces,
         "Title:  A\nAuthor: B\n    more\n\ncode\tkept\n"},
        {"Title:  A\n\nx\n", {{"tabSize", 8}, {"insertSpaces", true}}, "Title:  A\n\nx\n"},
        {"Keys:   A\n\nx\n", {{"tabSize", 2}, {"insertSpaces", true}}, "Keys: A\n\nx\n"},
        {"Title:  A\n\nx\n", {{"tabSize", 4}, {"insertSpaces", false}}, "Title:\tA\n\nx\n"},
        // Trailing blanks go, but not a hard line break's or code's.
        {"one \t\nhard  \nbreak\nlast two  \n\n    code  \n", trimAll,
         "one\nhard  \nbreak\nlast two\n\n    code  \n"},
        // Trailing blanks stay unless asked.
        {"one \n", {{"tabSize", 4}, {"insertSpaces", false}}, "one \n"},
        // Empty lines at the end go; a last line gets its line break.
        {"text\n\n\n  \n", trimAll, "text\n"},
        {"text\n\n",
         {{"tabSize", 4}, {"insertSpaces", true}, {"trimFinalNewlines", true}},
         "text\n"},
        {"a\r\nb", trimAll, "a\r\nb\r\n"},
        {"| a | b |\n|---|---|\n| c | d |", trimAll,
         "| a   | b   |\n| --- | --- |\n| c   | d   |\n"},
        {"text", {{"tabSize", 4}, {"insertSpaces", true}, {"insertFinalNewline", false}}, "text"},
    };
    for (const auto &c : cases) {
        OpenDocument document = documentOf(c.text);
        EXPECT_EQ(applyTextEdits(document, formatting(document, formattingParams(c.options))),
                  c.result)
            << c.text << " with " << c.options.dump();
    }
}

TEST(Formatting, OptionsOfTheWrongTypeAreRefused)
{
    OpenDocument document = documentOf("text\n");
    for (const Json &options : {Json("x"), Json{{"tabSize", 0}}, Json{{"tabSize", "4"}},
                                Json{{"tabSize", 4}, {"insertSpaces", "yes"}}})
        EXPECT_THROW(formatting(document, formattingParams(options)), RequestError)
            << options.dump();
}

} // namespace
} // namespace tolv::cli::lsp
