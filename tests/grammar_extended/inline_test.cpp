// Smart typography, math, inline Critic marks, superscript and subscript, read as the children
// of a one-line paragraph.
#include <gtest/gtest.h>

#include "extended_fixture.h"

namespace {

using extended_test::contains;
using extended_test::count_of;
using extended_test::tree_of;

constexpr int kSmart = FLAG_SMART;
// The Critic cases run with the other two extensions on as well, so the marks must win over smart
// dashes: the "--" in {--old--} must not turn into ENDASH nodes.
constexpr int kAll = FLAG_SMART | FLAG_NOTES | FLAG_CRITIC;

// One row of a table: a text, its flags and the exact dump expected. Bounds in the dump are
// [start,stop) offsets into the text.
struct InlineCase {
    const char *text;
    int flags;
    const char *dump; // the whole tree of text + "\n"
};

// Compares each row's complete dump, so a changed offset fails a row just as a changed node kind
// does. A mismatch doesn't stop the loop, and the trace names the row's text.
void check_cases(const InlineCase *begin, const InlineCase *end)
{
    for (const InlineCase *c = begin; c != end; ++c) {
        SCOPED_TRACE(c->text);
        // The line end is added here, so rows leave it out; bounds that reach it, such as ELLIPSIS
        // [0,4] for the three characters "...", come from this.
        EXPECT_EQ(tree_of(std::string(c->text) + "\n", c->flags), c->dump);
    }
}

// Each smart form is paired with the nodes it becomes, and the last two rows repeat such
// characters with no flags to show that they stay STR nodes.
TEST(Smart, QuotesApostrophesDashesEllipses)
{
    // Quoted nodes have the bounds [0,0], and so does a paragraph that ends with one; the strings
    // inside keep true offsets, as in STR [1,5] for "word". Dashes are taken from the left,
    // longest first: in "a----b" three hyphens form the EMDASH at [1,4] and the fourth is left as
    // a STR. A single hyphen between digits, as in "4-7", is an ENDASH.
    const InlineCase cases[] = {
        {"\"word\"", kSmart, "PARA [0,0]\n  DOUBLEQUOTED [0,0]\n    STR [1,5] \"word\"\n"},
        {"'single'", kSmart, "PARA [0,0]\n  SINGLEQUOTED [0,0]\n    STR [1,7] \"single\"\n"},
        {"rock 'n' roll", kSmart,
         "PARA [0,13]\n  STR [0,4] \"rock\"\n  SPACE [4,5] \" \"\n  SINGLEQUOTED [0,0]\n"
         "    STR [6,7] \"n\"\n  SPACE [8,9] \" \"\n  STR [9,13] \"roll\"\n"},
        {"the '90s", kSmart,
         "PARA [0,8]\n  STR [0,3] \"the\"\n  SPACE [3,4] \" \"\n  APOSTROPHE [8,8]\n"
         "  STR [5,8] \"90s\"\n"},
        {"\"a 'b' c\"", kSmart,
         "PARA [0,0]\n  DOUBLEQUOTED [0,0]\n    STR [1,2] \"a\"\n    SPACE [2,3] \" \"\n"
         "    SINGLEQUOTED [0,0]\n      STR [4,5] \"b\"\n    SPACE [6,7] \" \"\n"
         "    STR [7,8] \"c\"\n"},
        {"4-7", kSmart, "PARA [0,3]\n  STR [0,1] \"4\"\n  ENDASH [1,2] \"-\"\n  STR [2,3] \"7\"\n"},
        {"a -- b", kSmart,
         "PARA [0,6]\n  STR [0,1] \"a\"\n  SPACE [1,2] \" \"\n  ENDASH [2,4] \"--\"\n"
         "  SPACE [4,5] \" \"\n  STR [5,6] \"b\"\n"},
        {"a----b", kSmart,
         "PARA [0,6]\n  STR [0,1] \"a\"\n  EMDASH [1,4] \"---\"\n  STR [4,5] \"-\"\n"
         "  STR [5,6] \"b\"\n"},
        // an ellipsis has no capture of its own: it takes the bounds recorded last
        {"...", kSmart, "PARA [0,4]\n  ELLIPSIS [0,4]\n"},
        {". . .", kSmart, "PARA [0,6]\n  ELLIPSIS [0,6]\n"},
        // without smart typography the same characters are text
        {"a -- b...", 0,
         "PARA [0,9]\n  STR [0,1] \"a\"\n  SPACE [1,2] \" \"\n  STR [2,4] \"--\"\n"
         "  SPACE [4,5] \" \"\n  STR [5,9] \"b...\"\n"},
        {"'x' \"y\"", 0,
         "PARA [0,7]\n  STR [0,1] \"'\"\n  STR [1,2] \"x\"\n  STR [2,3] \"'\"\n"
         "  SPACE [3,4] \" \"\n  STR [4,5] \"\\\"\"\n  STR [5,6] \"y\"\n  STR [6,7] \"\\\"\"\n"},
    };
    // The end pointer comes from the array's own size, so rows can be added without keeping a
    // count.
    check_cases(std::begin(cases), std::end(cases));
}

// Covers both math notations: which dollars open and close a span, and how far a span may reach.
TEST(Math, DollarAndBackslashForms)
{
    // An opening dollar followed by a space starts no math, and a closing one followed by a letter
    // or digit ends none: "$x$y" is text, while "$x$." is math plus a STR. The backslash forms
    // have two backslashes in the text, so "\\[x\\]" is 7 characters long, and they may run across
    // a blank line. In their dumps the opener shows two backslashes and the closer four.
    const InlineCase cases[] = {
        {"$x^2$", 0, "PARA [0,5]\n  MATH [0,5] \"$x^2$\"\n"},
        {"$ x$", 0, "PARA [0,4]\n  STR [0,1] \"$\"\n  SPACE [1,2] \" \"\n  STR [2,4] \"x$\"\n"},
        {"$5 and $6", 0,
         "PARA [0,9]\n  STR [0,2] \"$5\"\n  SPACE [2,3] \" \"\n  STR [3,6] \"and\"\n"
         "  SPACE [6,7] \" \"\n  STR [7,9] \"$6\"\n"},
        {"$x$y", 0, "PARA [0,4]\n  STR [0,4] \"$x$y\"\n"},
        {"$x$.", 0, "PARA [0,4]\n  MATH [0,3] \"$x$\"\n  STR [3,4] \".\"\n"},
        {"$$E=mc^2$$", 0, "PARA [0,10]\n  MATH [0,10] \"$$E=mc^2$$\"\n"},
        {"\\\\[x\\\\]", 0, "PARA [0,7]\n  MATH [0,7] \"\\\\[x\\\\\\\\]\"\n"},
        {"\\\\(a\n\nb\\\\)", 0, "PARA [0,10]\n  MATH [0,10] \"\\\\(a\\n\\nb\\\\\\\\)\"\n"},
    };
    check_cases(std::begin(cases), std::end(cases));

    // a dollar span stops at a paragraph break; plain-Markdown mode has no math
    EXPECT_EQ(count_of(tree_of("$a\n\nb$\n"), "MATH"), 0);
    // A single line end inside the dollars is allowed, in contrast to the blank line above.
    EXPECT_EQ(count_of(tree_of("$a\nb$\n"), "MATH"), 1);
    EXPECT_EQ(count_of(tree_of("$x$ and \\\\[y\\\\]\n", FLAG_COMPATIBILITY), "MATH"), 0);
}

// Each mark is checked closed, then come the edge cases: a blank line inside, no content, no
// closer, and the Critic flag left off.
TEST(Critic, FiveMarksUnderTheFlag)
{
    // A mark's bounds include its braces while its text leaves them out. In the substitution the
    // two inner nodes cover just their words: "{~~" fills 0 to 3, "old" is [3,6], "~>" fills 6 to
    // 8 and "new" is [8,11]. An unclosed mark falls back to text.
    const InlineCase cases[] = {
        {"{++new++}", kAll, "PARA [0,9]\n  CRITICADDITION [0,9] \"new\"\n"},
        {"{--old--}", kAll, "PARA [0,9]\n  CRITICDELETION [0,9] \"old\"\n"},
        {"{~~old~>new~~}", kAll,
         "PARA [0,14]\n  CRITICSUBSTITUTION [0,14]\n    CRITICDELETION [3,6] \"old\"\n"
         "    CRITICADDITION [8,11] \"new\"\n"},
        {"{==a==}{>>b<<}", kAll,
         "PARA [0,14]\n  CRITICHIGHLIGHT [0,7] \"a\"\n  CRITICCOMMENT [7,14] \"b\"\n"},
        {"{++a\n\nb++}", kAll, "PARA [0,10]\n  CRITICADDITION [0,10] \"a\\n\\nb\"\n"},
        {"{++++}", kAll, "PARA [0,6]\n  CRITICADDITION [0,6] \"\"\n"},
        {"{++open", kAll, "PARA [0,7]\n  STR [0,1] \"{\"\n  STR [1,7] \"++open\"\n"},
        {"{++new++}", kSmart, "PARA [0,9]\n  STR [0,9] \"{++new++}\"\n"},
    };
    check_cases(std::begin(cases), std::end(cases));
}

// Subscripts work without flags, superscripts need FLAG_NOTES, and FLAG_COMPATIBILITY turns the
// subscript form back into text.
TEST(Scripts, SuperscriptAndSubscript)
{
    // The script and the string before it are grouped in a LIST that has the script's bounds,
    // [2,3], although its first child starts at 0. The closing mark is optional for superscripts:
    // "x^2." stops before the period and "x^a b" before the space. A caret after a space has no
    // base and stays text.
    const InlineCase cases[] = {
        {"H~2~O", 0,
         "PARA [0,5]\n  LIST [2,3]\n    STR [0,1] \"H\"\n    SUBSCRIPT [2,3] \"2\"\n"
         "  STR [4,5] \"O\"\n"},
        {"x^2^", FLAG_NOTES,
         "PARA [0,3]\n  LIST [2,3]\n    STR [0,1] \"x\"\n    SUPERSCRIPT [2,3] \"2\"\n"},
        {"x^2.", FLAG_NOTES,
         "PARA [0,4]\n  LIST [2,3]\n    STR [0,1] \"x\"\n    SUPERSCRIPT [2,3] \"2\"\n"
         "  STR [3,4] \".\"\n"},
        {"x^a b", FLAG_NOTES,
         "PARA [0,5]\n  LIST [2,3]\n    STR [0,1] \"x\"\n    SUPERSCRIPT [2,3] \"a\"\n"
         "  SPACE [3,4] \" \"\n  STR [4,5] \"b\"\n"},
        {"a ^b", FLAG_NOTES,
         "PARA [0,4]\n  STR [0,1] \"a\"\n  SPACE [1,2] \" \"\n  STR [2,3] \"^\"\n"
         "  STR [3,4] \"b\"\n"},
        // without notes the caret is an ordinary character; plain Markdown has no scripts
        {"x^2", 0, "PARA [0,3]\n  STR [0,3] \"x^2\"\n"},
        {"H~2~O", FLAG_COMPATIBILITY, "PARA [0,5]\n  STR [0,5] \"H~2~O\"\n"},
    };
    check_cases(std::begin(cases), std::end(cases));
}

} // namespace
