// Style sheets read from JSON: every kind of entry, and refusals that name the entry.
#include <gtest/gtest.h>

#include "richtext/style_sheet.h"

namespace tolv::richtext {
namespace {

// Reads one sheet that mixes top-level settings, element entries and an unknown key, then checks
// the stored type as well as the value: `std::get` throws if an attribute holds another type,
// which fails the test.
TEST(StyleSheetReading, ReadsEveryKindOfEntry)
{
    const auto reading = styleSheetFromJSON(R"({
        "baseFont": {"family": "DejaVu Serif", "size": 13},
        "foregroundColor": "#333",
        "lineHeight": 1.25,
        "heading1": {"base": {"font": {"size": 24, "traits": 2}}, "fontTraits": 2,
                     "markup": {"foregroundColor": "80FF0000"}},
        "blockquote": {"leftIndent": 20, "rightIndent": 5},
        "link": {"base": {"underline": 1, "link": "#top"}},
        "futureEntry": {"anything": true}
    })");
    ASSERT_TRUE(reading.sheet) << reading.error;
    const StyleSheet &sheet = *reading.sheet;
    EXPECT_EQ(sheet.baseFont->family, "DejaVu Serif");
    EXPECT_EQ(sheet.baseFont->size, 13);
    // Three-digit colours double each digit: "#333" has red 0x33 = 51, and 51 / 255 = 0.2.
    EXPECT_DOUBLE_EQ(sheet.foregroundColor->red, 0x33 / 255.0);
    EXPECT_EQ(sheet.lineHeight, 1.25);
    const ElementStyle *heading = sheet.element("heading1");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->fontTraits, 2u);
    EXPECT_EQ(std::get<Font>(heading->base.at(AttributeKey::Font)).size, 24);
    // Eight digits put alpha first, so "80FF0000" is red with alpha 0x80 = 128 out of 255.
    EXPECT_DOUBLE_EQ(
        std::get<platform::Color>(heading->markup.at(AttributeKey::ForegroundColor)).alpha,
        128 / 255.0);
    EXPECT_EQ(sheet.element("blockquote")->leftIndent, 20);
    EXPECT_EQ(std::get<int64_t>(sheet.element("link")->base.at(AttributeKey::UnderlineStyle)), 1);
    // An unknown entry is passed over: the sheet still loads, and asking for the entry gives null,
    // just as for a heading the sheet leaves out.
    EXPECT_EQ(sheet.element("futureEntry"), nullptr);
    EXPECT_EQ(sheet.element("heading2"), nullptr);
}

// A refusal gives no sheet, and its error holds the path to the bad value, joined by dots: a zero
// size inside heading, base and font entries is reported like "bold.base.font.size".
TEST(StyleSheetReading, RefusalsNameTheEntry)
{
    const struct {
        const char *json;
        const char *said;
    } cases[] = {
        {"not json", "no JSON"},
        {"[1, 2]", "JSON object"},
        {R"({"foregroundColor": "#12345"})", "foregroundColor"},
        {R"({"heading2": {"fontTraits": -1}})", "heading2.fontTraits"},
        {R"({"bold": {"base": {"font": {"size": 0}}}})", "bold.base.font.size"},
        {R"({"list": {"leftIndent": "wide"}})", "list.leftIndent"},
        {R"({"italic": "slanted"})", "italic"},
    };
    for (const auto &row : cases) {
        const auto reading = styleSheetFromJSON(row.json);
        EXPECT_FALSE(reading.sheet) << row.json;
        // Only a fragment is compared, so the wording around the entry's name may change freely.
        EXPECT_NE(reading.error.find(row.said), std::string::npos)
            << row.json << ": " << reading.error;
    }
}

} // namespace
} // namespace tolv::richtext
