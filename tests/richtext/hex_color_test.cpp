// Colours from hexadecimal text.
#include <gtest/gtest.h>

#include "richtext/hex_color.h"

using tolv::platform::Color;
using tolv::richtext::colorComponentFrom;
using tolv::richtext::colorWithHexString;

namespace {

// One row of the table. An empty `expected` means the text must give no colour at all.
struct ColorCase {
    const char16_t *text;
    std::optional<Color> expected;
};

TEST(HexColor, TableOfForms)
{
    const ColorCase cases[] = {
        {u"#fff", Color{1, 1, 1, 1}},
        {u"FFFFFF", Color{1, 1, 1, 1}},
        {u"80FF0000", Color{1, 0, 0, 128.0 / 255}}, // alpha first
        {u"#8F00", Color{1, 0, 0, 0x88 / 255.0}},
        {u"#00ff00", Color{0, 1, 0, 1}},
        {u"##0#00##0ff", Color{0, 0, 1, 1}}, // every "#" is dropped
        {u"FFFFFFF", std::nullopt},          // seven digits
        {u"GG0000", std::nullopt},           // not digits: no colour, not black
        {u"0x0000", std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto &c : cases) {
        // Colours are compared without a tolerance, so the table writes each fraction as a
        // division (128.0 / 255), not as a rounded decimal.
        EXPECT_EQ(colorWithHexString(c.text), c.expected) << tolv::platform::toUTF8(c.text);
    }
}

TEST(HexColor, ComponentReaderChecksItsSpanAndClamps)
{
    // 0x80 is 128, and a pair of digits is divided by 255.
    EXPECT_EQ(colorComponentFrom(u"80", 0, 2), 128.0 / 255);
    // A single digit stands for itself twice: "F" reads as "FF", 255 / 255 = 1.
    EXPECT_EQ(colorComponentFrom(u"F", 0, 1), 1.0);
    EXPECT_EQ(colorComponentFrom(u"FFF", 0, 3), 1.0); // "FFFFFF" / 255, clamped
    // Start 1 plus length 2 ends at 3, past the two characters.
    EXPECT_EQ(colorComponentFrom(u"FF", 1, 2), std::nullopt);
    EXPECT_EQ(colorComponentFrom(u"FF", -1, 1), std::nullopt);
    EXPECT_EQ(colorComponentFrom(u"FF", 0, INT64_MAX), std::nullopt);
    // An empty span has no digits, so it gives no value where 0 would look like a real component.
    EXPECT_EQ(colorComponentFrom(u"FF", 0, 0), std::nullopt);
    EXPECT_EQ(colorComponentFrom(u"Z1", 0, 2), std::nullopt);
}

} // namespace
