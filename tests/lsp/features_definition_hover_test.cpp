// Go to definition and hover from each kind of reference.
#include <gtest/gtest.h>

#include "tests/lsp/feature_fixture.h"

namespace tolv::cli::lsp {
namespace {

using namespace testing;

// Lines: 0 "# Intro", 2 "## Methods [meth]", 4-7 the table with its caption, 9 "[site]: ...",
// 10-11 "[^fn]: ...", 12 "[#smith]: ...", 13 a second note; 15 the line of each case.
const char *const kDocument = "# Intro\n\n## Methods [meth]\n\n"
                              "[Results]\n| a | b |\n|---|---|\n| 1 | 2 |\n\n"
                              "[site]: http://example.com\n"
                              "[^fn]: A footnote\nover two lines.\n"
                              "[#smith]: Smith, 2001.\n"
                              "[^two]: Second.\n\n";

TEST(Definition, FromEachKindOfReference)
{
    const struct {
        const char *name;
        const char *line;   // appended to the document, the cursor in it
        const char *target; // range, or "" for no answer
    } cases[] = {
        {"link reference", "See [si\u2038te].", "9:0-9:26"},
        {"reference with text and label", "See [the \u2038page][site].", "9:0-9:26"},
        {"cursor on the label of a double reference", "See [the page][s\u2038ite].", "9:0-9:26"},
        {"reference with empty second brackets", "See [si\u2038te][].", "9:0-9:26"},
        {"note reference", "See[^f\u2038n].", "10:0-10:17"},
        {"citation reference", "As [#sm\u2038ith] says.", "12:0-12:22"},
        {"citation with a locator", "As [p. \u20384][#smith] says.", "12:0-12:22"},
        {"cross-reference to a heading by title", "See [In\u2038tro].", "0:0-0:7"},
        {"cross-reference by a heading's label, in other case", "See [ME\u2038TH].", "2:0-2:17"},
        {"cross-reference to a table", "See [Res\u2038ults].", "4:0-7:9"},
        {"the cursor on the opening bracket", "See \u2038[site].", "9:0-9:26"},
        {"a label nothing defines", "See [now\u2038here].", ""},
        {"an explicit link names no label", "See [In\u2038tro](http://x.org).", ""},
        {"not in a bracket", "See \u2038nothing.", ""},
    };
    for (const auto &c : cases) {
        Cursor cursor = cursorIn(std::string(kDocument) + c.line);
        const Json answer = definition(cursor.document, cursor.params);
        // Looks at the first character, because comparing the pointer with "" would compare
        // addresses. A reference without a target must answer null, not an empty object or a range
        // of zero length.
        if (*c.target == '\0') {
            EXPECT_TRUE(answer.is_null()) << c.name << ": " << answer.dump();
            continue;
        }
        // Stops the test here if the answer is null, so that the lookups below have an object to
        // read.
        ASSERT_TRUE(answer.is_object()) << c.name;
        // The answer points back into the same document, so this is the URI the fixture gives it.
        EXPECT_EQ(answer["uri"], "file:///test.md") << c.name;
        EXPECT_EQ(rangeText(answer["range"]), c.target) << c.name;
    }
}

TEST(Hover, ShowsWhatTheReferenceNames)
{
    const struct {
        const char *name;
        const char *line;
        const char *shown; // "" for no answer
    } cases[] = {
        {"note over two lines, cut at the next definition", "See[^f\u2038n].",
         "A footnote\nover two lines."},
        {"citation", "As [#smi\u2038th].", "Smith, 2001."},
        {"the last note of its block", "See[^t\u2038wo].", "Second."},
        // A link reference shows what it names, what that is and where it stands.
        {"a link definition", "See [si\u2038te].",
         "http://example.com\n\nlink definition, line 10"},
        {"a heading by its title", "See [In\u2038tro].", "Intro\n\nheading, line 1"},
        {"a heading by its label", "See [ME\u2038TH][].", "Methods\n\nheading, line 3"},
        {"a table by its caption", "See [the table][Res\u2038ults].",
         "Results\n\ntable, lines 5-8"},
        {"an undefined link label shows nothing", "See [no\u2038where].", ""},
        {"an undefined note shows nothing", "See[^no\u2038ne].", ""},
    };
    for (const auto &c : cases) {
        Cursor cursor = cursorIn(std::string(kDocument) + c.line);
        const Json answer = hover(cursor.document, cursor.params);
        if (*c.shown == '\0') {
            // The dump in the message shows what was answered in place of null.
            EXPECT_TRUE(answer.is_null()) << c.name << ": " << answer.dump();
            continue;
        }
        ASSERT_TRUE(answer.is_object()) << c.name;
        EXPECT_EQ(answer["contents"]["kind"], "markdown") << c.name;
        EXPECT_EQ(answer["contents"]["value"], c.shown) << c.name;
        EXPECT_EQ(answer["range"]["start"]["line"], 15) << c.name; // the reference's bracket
    }
}

} // namespace
} // namespace tolv::cli::lsp
