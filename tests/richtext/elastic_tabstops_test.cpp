// Elastic tab stops, measured by the monospace stand-in (0.6 em a character: 7.2 points at
// 12 points) so that every stop can be worked out by hand.
#include <gtest/gtest.h>

#include "richtext/elastic_tabstops.h"
#include "richtext/syntax_styling.h"

namespace tolv::richtext {
namespace {

using platform::makeRange;

constexpr double kChar = 7.2; // one character of the default 12-point font

TabStopOptions on()
{
    static const MonospaceMeasurer measurer;
    TabStopOptions options;
    options.useElasticTabstops = true;
    options.measurer = &measurer;
    return options;
}

std::vector<double> stopsAt(const AttributedString &text, int64_t index)
{
    const AttributeValue *value = text.attributeAtIndex(AttributeKey::ParagraphStyle, index);
    return value ? std::get<ParagraphStyle>(*value).tabStops : std::vector<double>{};
}

TEST(ElasticTabStops, ColumnsStopAfterTheirWidestCell)
{
    AttributedString text(u"a\tbb\tc\naaaa\tb\tc\n");
    alignTabStops(text, on());
    const std::vector<double> expected = {4 * kChar + 15, 4 * kChar + 15 + 2 * kChar + 15};
    for (int64_t line : {0, 7}) {
        const auto stops = stopsAt(text, line);
        ASSERT_EQ(stops.size(), 2u) << line;
        EXPECT_DOUBLE_EQ(stops[0], expected[0]);
        EXPECT_DOUBLE_EQ(stops[1], expected[1]);
    }
}

TEST(ElasticTabStops, ALineWithoutTabsSplitsTheBlocks)
{
    AttributedString text(u"a\tx\nplain line\naaaaaa\tx\n");
    alignTabStops(text, on());
    EXPECT_DOUBLE_EQ(stopsAt(text, 0)[0], 1 * kChar + 15);
    EXPECT_TRUE(stopsAt(text, 4).empty());
    EXPECT_DOUBLE_EQ(stopsAt(text, 15)[0], 6 * kChar + 15);
}

// A font change inside a block splits its runs but not its paragraph style: the line feeds
// inside the block carry the block's stops whichever run they end.
TEST(ElasticTabStops, RunsOfOtherAttributesDoNotCutTheStops)
{
    struct Case {
        const char *name;
        platform::Range bold;
    };
    const Case cases[] = {
        {"from the second line on", makeRange(4, 4)},
        {"the first line feed alone", makeRange(3, 1)},
        {"inside the first cell", makeRange(0, 1)},
    };
    for (const Case &c : cases) {
        AttributedString text(u"a\tb\nc\td\n");
        text.addAttribute(AttributeKey::Font, Font{"DejaVu Sans", 12, FontBold}, c.bold);
        alignTabStops(text, on());
        const std::vector<double> expected = {1 * kChar + 15};
        for (int64_t index : {0, 3, 4})
            EXPECT_EQ(stopsAt(text, index), expected) << c.name << " at " << index;
        EXPECT_TRUE(stopsAt(text, 7).empty()) << c.name << ": the last line feed ends the block";
    }
}

// Of the two readings of an empty column (a 15-point least width plus the 15-point gap, or the
// gap alone) the gap alone holds: an empty column is 15 points wide.
TEST(ElasticTabStops, AnEmptyColumnIsFifteenPointsWide)
{
    AttributedString text(u"\tx\n\ty\n");
    alignTabStops(text, on());
    EXPECT_EQ(stopsAt(text, 0), std::vector<double>{15});
    AttributedString second(u"ab\t\tz\n");
    alignTabStops(second, on());
    EXPECT_EQ(stopsAt(second, 0), (std::vector<double>{2 * kChar + 15, 2 * kChar + 30}));
}

TEST(ElasticTabStops, StopsAreReplacedAndNothingHappensWhenOff)
{
    ParagraphStyle old;
    old.tabStops = {100, 200, 300};
    old.headIndent = 8;
    AttributedString text(u"ab\tc\n", {{AttributeKey::ParagraphStyle, old}});
    const AttributedString before = text;
    alignTabStops(text, TabStopOptions{});
    EXPECT_EQ(text, before) << "with useElasticTabstops off nothing changes";
    alignTabStops(text, on());
    const ParagraphStyle now =
        std::get<ParagraphStyle>(*text.attributeAtIndex(AttributeKey::ParagraphStyle, 0));
    EXPECT_EQ(now.tabStops, std::vector<double>{2 * kChar + 15});
    EXPECT_EQ(now.headIndent, 8) << "only the stops change";
    EXPECT_EQ(text.string(), before.string());
}

// A line of thousands of tabs is worked by a loop up to the column cap, not a call per column.
TEST(ElasticTabStops, ManyColumnsStopAtTheCap)
{
    platform::String line;
    for (int i = 0; i < 3 * kMaxTabColumns; ++i) line += u"x\t";
    AttributedString text(line + u"\n" + line + u"\n");
    alignTabStops(text, on());
    const auto stops = stopsAt(text, 0);
    ASSERT_EQ(stops.size(), static_cast<size_t>(kMaxTabColumns));
    EXPECT_NEAR(stops.back(), kMaxTabColumns * (kChar + 15), 1e-6);
}

TEST(ElasticTabStops, CellsAreMeasuredInTheirOwnFonts)
{
    AttributedString text(u"ab\tc\nab\tc\n");
    text.addAttribute(AttributeKey::Font, Font{"DejaVu Sans", 24, 0}, makeRange(5, 2));
    alignTabStops(text, on());
    EXPECT_DOUBLE_EQ(stopsAt(text, 0)[0], 2 * 0.6 * 24 + 15);
}

// The fonts' own advances: a wider letter measures wider, a larger size larger, and a bold
// face no narrower.
TEST(FontMeasurement, RealAdvancesOrderAsExpected)
{
    const TextMeasurer &measurer = standardTextMeasurer();
    auto width = [&](const char16_t *text, Font font) {
        AttributedString string(text, {{AttributeKey::Font, font}});
        return measurer.widthOfRange(string, makeRange(0, string.length()));
    };
    const Font regular{"DejaVu Sans", 12, 0};
    EXPECT_GT(width(u"WWWW", regular), width(u"iiii", regular));
    EXPECT_NEAR(width(u"abc", Font{"DejaVu Sans", 24, 0}), 2 * width(u"abc", regular), 0.5);
    EXPECT_GE(width(u"abc", Font{"DejaVu Sans", 12, FontBold}), width(u"abc", regular));
    const Font mono{"DejaVu Sans Mono", 12, FontFixedPitch};
    EXPECT_NEAR(width(u"WWWW", mono), width(u"iiii", mono), 0.01);
    EXPECT_EQ(width(u"", regular), 0);
}

// The styling realigns the stops last, over what it styled.
TEST(ElasticTabStops, StylingAlignsTheTabsOfTheStretch)
{
    static const MonospaceMeasurer measurer;
    StylingOptions options;
    options.useTolv = true;
    options.tabStops = on();
    AttributedString text(u"a\tbb\tc\naaaa\tb\tc\n");
    rapidStyleRange4WithStyleSheet(text, makeRange(0, text.length()), StyleSheet{}, options);
    EXPECT_DOUBLE_EQ(stopsAt(text, 0)[0], 4 * kChar + 15);
}

} // namespace
} // namespace tolv::richtext
