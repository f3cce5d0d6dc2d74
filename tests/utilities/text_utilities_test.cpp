/*
 * Runs tables of short texts through the helpers that make labels, collapse and trim blanks,
 * prepare input and add line ends. Most of them return a new string, which goes through take() to
 * be copied and freed; the trimmers change the caller's buffer instead. pad() also depends on a
 * counter in the scratch pad, so its rows check that counter along with the text.
 */
#include "library/gstring.h"
#include "library/input_bytes.h"
#include "library/parse_utilities.h"
#include "library/records.h"
#include "tolv/compat.h"
#include "writers/writer_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Frees the string it is given, so a result may pass through here once. Null becomes a visible
// text, because a std::string cannot be built from a null pointer.
std::string take(char *text)
{
    if (text == nullptr) return "<null>";
    std::string copy(text);
    std::free(text);
    return copy;
}

struct text_case {
    const char *input;
    const char *expected;
};

TEST(Labels, LabelFromString)
{
    // Everything before the first ASCII letter is dropped, and so are bytes outside ASCII: the
    // first row leaves "ber", "gre" and "co". After that letter digits stay, as do "-", "_", ":"
    // and ".".
    const text_case cases[] = {
        {"2. Über Größe & Co", "bergreco"},
        {"Foo-Bar_baz:1.2", "foo-bar_baz:1.2"},
        {"123", ""},
        {"", ""},
        {"  -.:Hello World!", "helloworld"},
        {"A B\tC\nD", "abcd"},
        {"\xc3\xa9t\xc3\xa9 Caf\xc3\xa9", "tcaf"},
    };
    for (const auto &c : cases) EXPECT_EQ(take(label_from_string(c.input)), c.expected) << c.input;
}

TEST(CleanedText, CollapsesBlankRuns)
{
    // Blanks in front vanish, but a run at the end of a text leaves one space.
    const text_case cases[] = {
        {"  a\t\nb ", "a b "},
        {"a", "a"},
        {"", ""},
        {" \t\r\n", ""},
        {"one  two\r\nthree", "one two three"},
        {"x\xc2\xa0y", "x\xc2\xa0y"}, // only ASCII blanks collapse
    };
    for (const auto &c : cases) EXPECT_EQ(take(clean_string(c.input)), c.expected) << c.input;
    EXPECT_EQ(clean_string(nullptr), nullptr);
}

TEST(CleanedText, FillerBytesAndTrimming)
{
    // The literal is split because "\x02b" would be read as the single byte 0x2B.
    EXPECT_EQ(take(str_without_padding("a\x02\x02"
                                       "b\x02")),
              "ab");
    EXPECT_EQ(str_without_padding(nullptr), nullptr);

    const struct {
        const char *input;
        const char *whitespace;
        const char *newlines;
    } cases[] = {
        {"text \t\r\n \n", "text", "text \t\r\n "},
        {"text\r\n\n", "text", "text"},
        {"  ", "", "  "},
        {"", "", ""},
        {"a b", "a b", "a b"},
    };
    for (const auto &c : cases) {
        // The trimmers shorten the text inside the buffer, and the size of the std::string does
        // not follow, hence the comparison through c_str().
        std::string a = c.input, b = c.input;
        trim_trailing_whitespace(a.data());
        trim_trailing_newlines(b.data());
        EXPECT_STREQ(a.c_str(), c.whitespace) << c.input;
        EXPECT_STREQ(b.c_str(), c.newlines) << c.input;
    }
    trim_trailing_whitespace(nullptr);
    trim_trailing_newlines(nullptr);
}

TEST(InputPreparation, TabsExpandToStopsEveryFourBytes)
{
    // A tab gives one to four spaces, up to the next multiple of four: in "abcd\te" it already
    // stands on a stop and gives four. Two line feeds end each result, even that of the empty
    // text.
    const text_case cases[] = {
        {"a\tb", "a   b\n\n"},
        {"abcd\te", "abcd    e\n\n"},
        {"\tx", "    x\n\n"},
        {"abc\t\tz", "abc     z\n\n"},
        {"ab\ncd\te", "ab\ncd  e\n\n"}, // the line feed restarts the columns
        {"abcde\tf", "abcde   f\n\n"},
        {"\xc3\xa9\tx", "\xc3\xa9  x\n\n"}, // columns count bytes
        {"\x01\x02\tx\xff",
         "\xEF\xBF\xBD\xEF\xBF\xBD  x\xEF\xBF\xBD\n\n"}, // reserved bytes, 3 columns each
        {"", "\n\n"},
        // runs are read eight bytes a step: what ends one lies anywhere in a word
        {"0123456789\tx", "0123456789  x\n\n"},
        {"abcdefghij\x01klmnopq\tz", "abcdefghij\xEF\xBF\xBDklmnopq    z\n\n"},
        {"abcdefghijk\nabcdefgh\tz", "abcdefghijk\nabcdefgh    z\n\n"},
        {"abcdefghijklmno\xff", "abcdefghijklmno\xEF\xBF\xBD\n\n"},
        {"abcdefghijklm\x02", "abcdefghijklm\xEF\xBF\xBD\n\n"},
    };
    for (const auto &c : cases) EXPECT_EQ(take(preformat_text(c.input)), c.expected) << c.input;
    // Kept reserved bytes (the Critic pass's element markers) count one column each.
    EXPECT_EQ(take(tolv::preformat("<\x02"
                                   "b\tx\x01\t.",
                                   tolv::ReservedBytes::keep)),
              "<\x02"
              "b x\x01  .\n\n");
    // "<", the marker and eleven letters fill 13 columns, so the tab gives three spaces to reach
    // 16.
    EXPECT_EQ(take(tolv::preformat("<\x02"
                                   "bcdefghijkl\tx",
                                   tolv::ReservedBytes::keep)),
              "<\x02"
              "bcdefghijkl   x\n\n");
}

TEST(InputPreparation, HighlightingAndSyncMapCopies)
{
    // The highlighting copy keeps just the first byte of each character outside ASCII in these
    // rows, while the sync map copy keeps them whole. Tabs stay tabs in both.
    const struct {
        const char *input;
        const char *highlighting;
        const char *sync_map;
    } cases[] = {
        {"\xEF\xBB\xBFplain", "plain\n\n", "plain\n\n"},
        {"caf\xc3\xa9 \xe2\x80\x94!", "caf\xc3 \xe2!\n\n", "caf\xc3\xa9 \xe2\x80\x94!\n\n"},
        {"a\tb", "a\tb\n\n", "a\tb\n\n"},
        {"x\xEF\xBB\xBF", "x\xEF\n\n", "x\xEF\xBB\xBF\n\n"}, // only a leading mark is removed
        {"", "\n\n", "\n\n"},
        {"a\x01"
         "b\x02\xff",
         "a\xEF"
         "b\xEF\xEF\n\n",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD\xEF\xBF\xBD\n\n"}, // reserved bytes become U+FFFD
    };
    for (const auto &c : cases) {
        EXPECT_EQ(take(preformat_text_for_highlighting(c.input)), c.highlighting) << c.input;
        EXPECT_EQ(take(preformat_text_for_sync_map(c.input)), c.sync_map) << c.input;
    }
}

TEST(Pad, AppendsMissingLineEnds)
{
    // pad() adds the line ends that padded lacks to reach count, then leaves padded one below the
    // smaller of the two: {1, 2} adds one and leaves 0. The counter afterwards is therefore not
    // the number of line ends in the buffer.
    const struct {
        int padded;
        int count;
        const char *appended;
        int padded_after;
    } cases[] = {
        {0, 2, "\n\n", -1}, {1, 2, "\n", 0}, {2, 2, "", 1},
        {0, 1, "\n", -1},   {1, 1, "", 0},   {2, 1, "", 0},
    };
    for (const auto &c : cases) {
        scratch_pad *scratch = mk_scratch_pad(0);
        scratch->padded = c.padded;
        GString *out = g_string_new("x");
        pad(out, c.count, scratch);
        EXPECT_EQ(std::string(out->str), std::string("x") + c.appended)
            << c.padded << "/" << c.count;
        EXPECT_EQ(scratch->padded, c.padded_after) << c.padded << "/" << c.count;
        g_string_free(out, true);
        free_scratch_pad(scratch);
    }
}

} // namespace
