// The attributed text: runs stay merged and inside the text, lookups give the longest range.
#include <gtest/gtest.h>

#include "richtext/attributed_string.h"

namespace tolv::richtext {
namespace {

using platform::makeRange;

// Held as AttributeValue, so they can be both passed in and compared with what a lookup returns.
const AttributeValue kRed = platform::Color{1, 0, 0, 1};
const AttributeValue kBlue = platform::Color{0, 0, 1, 1};

TEST(AttributedString, AddAndRemoveSplitAndMergeRuns)
{
    AttributedString text(u"abcdefgh");
    text.addAttribute(AttributeKey::ForegroundColor, kRed, makeRange(2, 4));
    text.addAttribute(AttributeKey::UnderlineStyle, int64_t{1}, makeRange(4, 4));
    // Units 0-1 are plain, 2-3 red, 4-5 red and underlined, 6-7 underlined.
    ASSERT_EQ(text.runs().size(), 4u);

    platform::Range effective;
    // Unit 3 has the colour alone, and its run ends at 4 where the underline begins.
    EXPECT_EQ(text.attributesAtIndex(3, &effective).size(), 1u);
    EXPECT_EQ(effective, makeRange(2, 2));
    // The colour's own range spans two runs of different attribute sets.
    const AttributeValue *colour =
        text.attributeAtIndex(AttributeKey::ForegroundColor, 5, &effective);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(*colour, kRed);
    EXPECT_EQ(effective, makeRange(2, 4));
    // Absence has a range too.
    EXPECT_EQ(text.attributeAtIndex(AttributeKey::ForegroundColor, 7, &effective), nullptr);
    // The range stops at the red units and does not reach the other uncoloured ones at 0 and 1.
    EXPECT_EQ(effective, makeRange(6, 2));

    text.removeAttribute(AttributeKey::UnderlineStyle, makeRange(0, 8));
    text.removeAttribute(AttributeKey::ForegroundColor, makeRange(0, 8));
    EXPECT_EQ(text.runs().size(), 1u) << "equal neighbours are merged again";
}

TEST(AttributedString, RunsOfOneAttributeJoinEqualValues)
{
    AttributedString text(u"0123456789");
    text.addAttribute(AttributeKey::ForegroundColor, kRed, makeRange(0, 3));
    text.addAttribute(AttributeKey::ForegroundColor, kRed, makeRange(3, 2));
    // The underline splits the full runs inside the red stretch, but must not split the answer for
    // the colour.
    text.addAttribute(AttributeKey::UnderlineStyle, int64_t{1}, makeRange(1, 1));
    text.addAttribute(AttributeKey::ForegroundColor, kBlue, makeRange(7, 2));
    const auto runs = text.runsOfAttribute(AttributeKey::ForegroundColor);
    // Red 0-2 and 3-4 join into {0,5}; units 5 and 6 have no colour and give no entry.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].first, makeRange(0, 5));
    EXPECT_EQ(runs[1].first, makeRange(7, 2));
    EXPECT_EQ(runs[1].second, kBlue);
}

TEST(AttributedString, RangesOutsideTheTextAreClipped)
{
    AttributedString text(u"abc");
    // Adding 2 and INT64_MAX would overflow; clipped, the range is unit 2 alone.
    text.addAttribute(AttributeKey::UnderlineStyle, int64_t{1}, makeRange(2, INT64_MAX));
    // From -5 for 6 units ends before 1, so just unit 0 is covered.
    text.addAttribute(AttributeKey::UnderlineStyle, int64_t{1}, makeRange(-5, 6));
    text.addAttribute(AttributeKey::ForegroundColor, kRed, platform::notFoundRange());
    text.addAttribute(AttributeKey::ForegroundColor, kRed, makeRange(10, 2));
    int64_t covered = 0;
    for (const auto &[range, attributes] : text.runs()) covered += range.length;
    // The run lengths add up to the text's length, so no run reaches outside it.
    EXPECT_EQ(covered, 3);
    EXPECT_TRUE(text.runsOfAttribute(AttributeKey::ForegroundColor).empty());
    // Units 0 and 2 are underlined and unit 1 between them is not, hence two runs.
    EXPECT_EQ(text.runsOfAttribute(AttributeKey::UnderlineStyle).size(), 2u);
}

TEST(AttributedString, FontTraitsAddAndRemove)
{
    AttributedString text(u"abcd", {{AttributeKey::Font, Font{"DejaVu Serif", 14, 0}}});
    text.applyFontTraits(FontBold | FontItalic, makeRange(0, 3));
    // Unit 1 loses bold but keeps the italic from the call before; unit 3 lies outside both
    // ranges.
    text.applyFontTraits(FontUnbold, makeRange(1, 1));
    // The whole text was given a font, so the lookup is not null; std::get would throw for a value
    // of another type.
    const Font first = std::get<Font>(*text.attributeAtIndex(AttributeKey::Font, 0));
    const Font second = std::get<Font>(*text.attributeAtIndex(AttributeKey::Font, 1));
    const Font last = std::get<Font>(*text.attributeAtIndex(AttributeKey::Font, 3));
    EXPECT_TRUE(first.bold() && first.italic());
    EXPECT_TRUE(!second.bold() && second.italic());
    EXPECT_EQ(last.traits, 0u);
    EXPECT_EQ(first.family, "DejaVu Serif");
    EXPECT_EQ(first.size, 14);
}

TEST(AttributedString, EditsKeepRunsInStep)
{
    AttributedString text(u"abcdef");
    text.addAttribute(AttributeKey::ForegroundColor, kRed, makeRange(2, 2));
    text.replaceCharactersInRange(makeRange(3, 0), u"XY"); // inside the red run
    EXPECT_EQ(text.string(), u"abcXYdef");
    // The two letters take the red of unit 2 before them, so the run grows from 2 to 4 units.
    EXPECT_EQ(text.runsOfAttribute(AttributeKey::ForegroundColor)[0].first, makeRange(2, 4));
    // Six letters plus two make 8, so this removes everything, and no empty run may stay.
    text.replaceCharactersInRange(makeRange(0, 8), u"");
    EXPECT_EQ(text.length(), 0);
    EXPECT_TRUE(text.runs().empty());
    text.replaceCharactersInRange(makeRange(0, 0), u"new");
    // With nothing to inherit from, the new text is one run.
    EXPECT_EQ(text.runs().size(), 1u);
    // Location 9 is beyond the 3 units, so the edit is ignored, not moved to the end.
    text.replaceCharactersInRange(makeRange(9, 0), u"past the end");
    EXPECT_EQ(text.string(), u"new");
}

} // namespace
} // namespace tolv::richtext
