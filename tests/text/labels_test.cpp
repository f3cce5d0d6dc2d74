// Heading titles and labels, the labels a document defines, and the label around a caret.
#include <gtest/gtest.h>

#include "text/labels.h"

using namespace tolv::text;
using tolv::platform::makeRange;
using tolv::platform::toUTF8;

namespace {

// The answer expected from rangeOfLabelForRange when no label encloses the range.
const Range kNone = makeRange(NotFound, 0);

struct TitleCase {
    const char16_t *text;
    const char16_t *title;
    std::optional<String> custom;
    const char16_t *converted;
};

TEST(Labels, TitlesAndLabelForms)
{
    const TitleCase cases[] = {
        {u"Results [res]", u"Results", u"res", u"res"},
        {u"Results", u"Results", std::nullopt, u"results"},
        {u"2. The Big Title!", u"2. The Big Title!", std::nullopt, u"thebigtitle"},
        {u"A.B:c-d_e", u"A.B:c-d_e", std::nullopt, u"a.b:c-d_e"},
        {u"123", u"123", std::nullopt, u""},
        {u"Overview [OV]", u"Overview", u"OV", u"ov"},
        {u"Caf\u00E9 \U0001F600 Menu", u"Caf\u00E9 \U0001F600 Menu", std::nullopt, u"cafmenu"},
        {u"Empty []", u"Empty []", u"", u""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(titleOnly(c.text), c.title) << toUTF8(c.text);
        EXPECT_EQ(customLabel(c.text), c.custom) << toUTF8(c.text);
        EXPECT_EQ(convertedToLabel(c.text), c.converted) << toUTF8(c.text);
    }
    EXPECT_EQ(rawLabel(u"Results [Res]"), u"Res");
    EXPECT_EQ(rawLabel(u"Big Title"), u"bigtitle");
}

// The headings are the outline's: a lone "#", seven marks and "#" lines of fenced code are
// none, an underlined heading needs no blank line before it.
TEST(Labels, DefinedHeadersAreTheOutlinesHeadings)
{
    const StringView text =
        u"# Intro\n\n## Overview [ov]\n\n# Other [OV]\n\nOverview [OV]\n----\n\n#\nNot a heading\n"
        u"\nUnder\r\n====\r\n```\n#include <x>\n```\n####### seven\ntext\nLast\n----\n";
    const std::vector<String> expected = {u"Intro", u"Last", u"OV", u"ov", u"Under"};
    EXPECT_EQ(definedHeaders(text), expected);
}

TEST(Labels, DefinedReferencesAndTables)
{
    const StringView text = u"[ref]: /notes.html\n[^note]: A note.\n[multi\nline]: no\n\n"
                            u"[Results][tab1]\n| a | b |\n|---|---|\n| 1 | 2 |\n\nText\n\n"
                            u"| x |\n|---|\n| y |\n[Plain]\n";
    const std::vector<String> references = {u"^note", u"Plain", u"ref", u"tab1"};
    EXPECT_EQ(definedReferences(text), references);
    const auto definitions = labelDefinitions(text);
    ASSERT_EQ(definitions.size(), 2u); // "[multi\nline]:" is none
    EXPECT_EQ(definitions[1].label, u"^note");
    EXPECT_EQ(definitions[1].brackets, makeRange(19, 7));
    EXPECT_EQ(definitions[1].line, makeRange(19, 16));
    const std::vector<String> both = {u"a", u"B", u"c"};
    EXPECT_EQ(definedHeadersAndReferences(u"# c\n\n# B\n\n[a]: x\n[c]: y\n"), both);
}

TEST(Labels, ReferencesMatchDefinitions)
{
    const struct {
        const char16_t *written, *defined;
        bool matches;
    } cases[] = {
        {u"^1", u"^1", true},        // the same text, though it has no label form
        {u"^1", u"^2", false},       // both label forms empty: no match
        {u"My Ref", u"myref", true}, // the same label form
        {u"Big Title!", u"big-title", false},
        {u"", u"", false}, // an empty label names nothing
    };
    for (const auto &c : cases)
        EXPECT_EQ(labelsMatch(c.written, c.defined), c.matches) << toUTF8(c.written);
}

struct LabelRangeCase {
    const char16_t *text;
    Range range;
    Range expected;
};

TEST(Labels, LabelAroundARange)
{
    const LabelRangeCase cases[] = {
        {u"see [abc] here", makeRange(6, 0), makeRange(4, 5)},
        {u"[a] [b]", makeRange(3, 0), kNone},      // between two labels
        {u"[a\nb]", makeRange(2, 0), kNone},       // across a line end
        {u"[one\n\ntwo]", makeRange(5, 0), kNone}, // across paragraphs
        {u"[\U0001F600]", makeRange(1, 2), makeRange(0, 4)},
        {u"[x]", makeRange(1, INT64_MAX), kNone},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(rangeOfLabelForRange(c.text, c.range), c.expected) << toUTF8(c.text);
        EXPECT_EQ(rangeInsideLabel(c.text, c.range), c.expected != kNone) << toUTF8(c.text);
    }
}

} // namespace
