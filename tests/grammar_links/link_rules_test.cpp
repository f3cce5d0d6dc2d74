// Links, images, note references, citations and explicit labels, rule by rule: the nodes and
// link data each builds, and the text that makes no link.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/rule_runner.h"

namespace {

using tolv::testing::run_rule;

// Each row names one grammar rule, an input and the flags, and states how far the rule must read
// and which nodes it must build. Three groups of rows go through the same test body, which runs
// the rule by itself through run_rule and stops early for rows that must not match. The last test
// runs the Doc rule instead, because it is about labels met while larger alternatives are tried
// and given up.
struct Built {
    const char *rule;
    std::string input;
    // The flags can change which rule accepts a text. "[^a]" is a reference link for Link with
    // flags 0, but no link with FLAG_NOTES, and NoteReference refuses it with flags 0.
    int flags;
    int consumed;     // -1: the rule does not match
    std::string dump; // value register; for AutoLabel followed by the labels list
};

class LinkRuleTree : public ::testing::TestWithParam<Built> {};

TEST_P(LinkRuleTree, BuildsNodes)
{
    const Built &c = GetParam();
    auto run = run_rule(c.rule, c.input, c.flags);
    // This has to stop the test on a mismatch, since the consumed length and the dump compared
    // below only mean something after a match.
    ASSERT_EQ(run.matched, c.consumed >= 0) << c.rule << " on \"" << c.input << "\"";
    if (c.consumed < 0) return;
    EXPECT_EQ(run.consumed, c.consumed) << c.rule << " on \"" << c.input << "\"";
    // The labels are joined to the value for every rule, not just AutoLabel. Rows of the other
    // rules expect no LINKREFERENCE line, so a link or citation that registered a target by
    // mistake would fail here.
    EXPECT_EQ(run.value + run.labels, c.dump) << c.rule << " on \"" << c.input << "\"";
}

// Offsets count from the start of the input and exclude the end. In "[text](dest 'a title')" the
// label with its brackets is [0,6], its text [1,5], and the closing parenthesis at 21 makes 22
// consumed. A row that consumes 3 of a longer input, such as "[t](<a b>)", means that only "[t]"
// became the link and the parentheses are left for the text after it.
INSTANTIATE_TEST_SUITE_P(
    Links, LinkRuleTree,
    ::testing::Values(
        Built{"Link", "[text](dest 'a title')", 0, 22,
              "LINK [0,22] {url=\"dest\", title=\"a title\"}\n"
              "  LIST [0,6]\n"
              "    STR [1,5] \"text\"\n"},
        // No title gives the empty title, not none.
        Built{"Link", "[t](<dest>)", 0, 11,
              "LINK [0,11] {url=\"dest\", title=\"\"}\n"
              "  LIST [0,3]\n"
              "    STR [1,2] \"t\"\n"},
        Built{"Link", "[t](dest(1))", 0, 12,
              "LINK [0,12] {url=\"dest(1)\", title=\"\"}\n"
              "  LIST [0,3]\n"
              "    STR [1,2] \"t\"\n"},
        // Only a quote before ')' closes the title.
        Built{"Link", "[t](d 'It's here')", 0, 18,
              "LINK [0,18] {url=\"d\", title=\"It's here\"}\n"
              "  LIST [0,3]\n"
              "    STR [1,2] \"t\"\n"},
        // Spaces in a destination, or unbalanced parentheses, leave a reference link.
        Built{"Link", "[t](<a b>)", 0, 3,
              "LINK [0,3] \"\" {}\n"
              "  LIST [0,3]\n"
              "    STR [1,2] \"t\"\n"},
        Built{"Link", "[t](dest(1)", 0, 3,
              "LINK [0,3] \"\" {}\n"
              "  LIST [0,3]\n"
              "    STR [1,2] \"t\"\n"},
        Built{"Link", "[t] []", 0, 6,
              "LINK [0,6] \" []\" {}\n"
              "  LIST [0,3]\n"
              "    STR [1,2] \"t\"\n"},
        // The second label's raw text is the reference; one line end may stand between.
        Built{"Link", "[t]\n[My *Ref*]", 0, 14,
              "LINK [0,14] {label=\"My Ref\"}\n"
              "  LIST [0,3]\n"
              "    STR [1,2] \"t\"\n"},
        Built{"Link", "[a [b](c)](d)", 0, 13,
              "LINK [0,13] {url=\"d\", title=\"\"}\n"
              "  LIST [0,10]\n"
              "    STR [1,2] \"a\"\n"
              "    SPACE [2,3] \" \"\n"
              "    LINK [3,9] {url=\"c\", title=\"\"}\n"
              "      LIST [3,6]\n"
              "        STR [4,5] \"b\"\n"},
        Built{"Link", "[[x]]", 0, -1, ""}, Built{"Link", "[unclosed", 0, -1, ""},
        Built{"Link", "<http://x.org/a?b=c>", 0, 20,
              "LINK [0,20] {url=\"http://x.org/a?b=c\"}\n"
              "  STR [1,19] \"http://x.org/a?b=c\"\n"},
        Built{"Link", "<ftp:/x>", 0, -1, ""}, Built{"Link", "<http://x.org", 0, -1, ""},
        // A written mailto: is never doubled.
        Built{"Link", "<mailto:a@b.c>", 0, 14,
              "LINK [0,14] {url=\"mailto:a@b.c\"}\n"
              "  STR [8,13] \"a@b.c\"\n"},
        Built{"Link", "<a.b+c@d.e>", 0, 11,
              "LINK [0,11] {url=\"mailto:a.b+c@d.e\"}\n"
              "  STR [1,10] \"a.b+c@d.e\"\n"},
        Built{"Link", "<a,b@c>", 0, -1, ""}));

// An image node starts at 1 because the "!" is consumed but lies outside the node: 17 characters
// read, node [1,17]. The RAW text of a note gets two line ends that its range [2,11] does not
// count. For citations, the text in a first bracket, as in "[p. 4][#key]", becomes a LIST child,
// while the empty bracket of "[][#key]" adds none.
INSTANTIATE_TEST_SUITE_P(
    ImagesNotesCitations, LinkRuleTree,
    ::testing::Values(
        Built{"Image", "![alt](i.png \"T\")", 0, 17,
              "IMAGE [1,17] {url=\"i.png\", title=\"T\"}\n"
              "  LIST [1,6]\n"
              "    STR [2,5] \"alt\"\n"},
        Built{"Image", "![alt][ref]", 0, 11,
              "IMAGE [1,11] {label=\"ref\"}\n"
              "  LIST [1,6]\n"
              "    STR [2,5] \"alt\"\n"},
        Built{"Image", "!<http://x.org>", 0, -1, ""},
        Built{"NoteReference", "[^note\ntext]", FLAG_NOTES, 12,
              "NOTEREFERENCE [0,12] \"note\\ntext\"\n"
              "  NOTE [2,11] \"\"\n"
              "    RAW [2,11] \"note\\ntext\\n\\n\"\n"},
        Built{"NoteReference", "[^a\n\nb]", FLAG_NOTES, -1, ""},
        Built{"NoteReference", "[^a]", 0, -1, ""},
        // Without notes the same text is a reference link, and the caret is plain text.
        Built{"Link", "[^a]", 0, 4,
              "LINK [0,4] \"\" {}\n"
              "  LIST [0,4]\n"
              "    STR [1,3] \"^a\"\n"},
        Built{"Link", "[^a]", FLAG_NOTES, -1, ""},
        Built{"CitationReference", "[#key]", 0, 6, "CITATIONREFERENCE [0,6] {label=\"key\"}\n"},
        Built{"CitationReference", "[#key] []", 0, 9, "CITATIONREFERENCE [0,9] {label=\"key\"}\n"},
        Built{"CitationReference", "[][#key]", 0, 8, "CITATIONREFERENCE [0,8] {label=\"key\"}\n"},
        Built{"CitationReference", "[p. 4][#key]", 0, 12,
              "CITATIONREFERENCE [0,12] {label=\"key\"}\n"
              "  LIST [0,6]\n"
              "    STR [1,3] \"p.\"\n"
              "    SPACE [3,4] \" \"\n"
              "    STR [4,5] \"4\"\n"},
        Built{"CitationReference", "[Not Cited] [#key]", 0, 18,
              "NOTCITED [0,18] {label=\"key\"}\n"
              "  LIST [0,11]\n"
              "    STR [1,4] \"Not\"\n"
              "    SPACE [4,5] \" \"\n"
              "    STR [5,10] \"Cited\"\n"},
        Built{"CitationReference", "[#]", 0, -1, ""}));

// The one matching row expects two lines, the node and then the registered target, whose label is
// lower-cased and loses its space: "My Label" becomes "mylabel". The others show what rules a
// label out: a single character, a leading "^" or "#", a line end inside, or a following "(x)" or
// "[c]" that makes it a link.
INSTANTIATE_TEST_SUITE_P(
    ExplicitLabels, LinkRuleTree,
    ::testing::Values(Built{"AutoLabel", "[My Label]", 0, 10,
                            "AUTOLABEL [0,10] \"My Label\"\n"
                            "LINKREFERENCE [0,0] {label=\"mylabel\", url=\"#mylabel\"}\n"},
                      Built{"AutoLabel", "[a]", 0, -1, ""}, Built{"AutoLabel", "[^ab]", 0, -1, ""},
                      Built{"AutoLabel", "[#ab]", 0, -1, ""},
                      Built{"AutoLabel", "[ab\ncd]", 0, -1, ""},
                      Built{"AutoLabel", "[ab] (x)", 0, -1, ""},
                      Built{"AutoLabel", "[ab][c]", 0, -1, ""}));

// An explicit label that an abandoned alternative matched registers no target.
TEST(LinkRules, LabelInsideFailedLookaheadRegistersNothing)
{
    // The comparison is with the whole labels list, so a target registered a second time by an
    // abandoned attempt at this heading would show up as another line. The hyphen of "x-y" stays
    // in the label.
    auto run = run_rule("Doc", "Title [x-y]\n=====\n\n");
    ASSERT_TRUE(run.matched);
    EXPECT_EQ(run.labels, "LINKREFERENCE [0,0] {label=\"x-y\", url=\"#x-y\"}\n");
}

} // namespace
