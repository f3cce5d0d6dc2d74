// A style sheet whose every element shows in the attributes, and helpers that find a piece of
// the styled text.
#ifndef TOLV_TESTS_RICHTEXT_STYLING_FIXTURE_H
#define TOLV_TESTS_RICHTEXT_STYLING_FIXTURE_H

#include <gtest/gtest.h>

#include "richtext/syntax_styling.h"
#include "richtext/text_measurement.h"
#include "tests/support/styling_sheet.h"

namespace tolv::richtext::testing {

// Points at the sheet in tests/support, so tests that use either name read the same text.
inline const char *const kTestSheet = tolv::testing::kStylingSheet;

// 0x99 / 255 is 0.6, written as a division to equal the colour the sheet reader computes: tests
// compare colours with ==.
inline const platform::Color kGrey{0x99 / 255.0, 0x99 / 255.0, 0x99 / 255.0, 1};
inline const platform::Color kBlack{0, 0, 0, 1};

// If the sheet does not parse, this records a failure and hands back an empty sheet, so the caller
// never reads through an empty optional.
inline StyleSheet testSheet()
{
    auto reading = styleSheetFromJSON(kTestSheet);
    EXPECT_TRUE(reading.sheet) << reading.error;
    return reading.sheet ? *reading.sheet : StyleSheet{};
}

// One object for the whole run. The styling options keep a pointer to it, so it has to outlive
// them.
inline const MonospaceMeasurer &monospace()
{
    static const MonospaceMeasurer measurer;
    return measurer;
}

// Elastic tab stops are off here; a test that needs another setting changes its own copy.
inline StylingOptions testOptions()
{
    StylingOptions options;
    options.useTolv = true;
    options.makeLinksClickable = true;
    options.tabStops.useElasticTabstops = false;
    options.tabStops.measurer = &monospace();
    return options;
}

// Styles the full length of `source`. The default options are built afresh for each call.
inline AttributedString styled(const platform::String &source,
                               StylingOptions options = testOptions())
{
    AttributedString text(source);
    rapidStyleRange4WithStyleSheet(text, platform::makeRange(0, text.length()), testSheet(),
                                   options);
    return text;
}

// The offset of the `nth` occurrence of `piece` (0 first).
inline int64_t offsetOf(const AttributedString &text, std::u16string_view piece, int nth = 0)
{
    // Later matches are sought from one unit further on, so overlapping ones count. A missing
    // piece records a failure and gives 0.
    size_t at = text.string().find(piece);
    while (nth-- > 0 && at != std::u16string::npos) at = text.string().find(piece, at + 1);
    EXPECT_NE(at, std::u16string::npos);
    return at == std::u16string::npos ? 0 : static_cast<int64_t>(at);
}

// A position without a font attribute reads as the default font.
inline Font fontAt(const AttributedString &text, int64_t index)
{
    const AttributeValue *value = text.attributeAtIndex(AttributeKey::Font, index);
    return value ? std::get<Font>(*value) : defaultFont();
}

// An empty result means no such attribute, which is not the same as black.
inline std::optional<platform::Color> colourAt(const AttributedString &text, AttributeKey key,
                                               int64_t index)
{
    const AttributeValue *value = text.attributeAtIndex(key, index);
    if (!value) return std::nullopt;
    return std::get<platform::Color>(*value);
}

inline ParagraphStyle paragraphAt(const AttributedString &text, int64_t index)
{
    const AttributeValue *value = text.attributeAtIndex(AttributeKey::ParagraphStyle, index);
    return value ? std::get<ParagraphStyle>(*value) : ParagraphStyle{};
}

// Returns a pointer, not a copy: use it before `text` is changed or destroyed.
inline const std::string *linkAt(const AttributedString &text, int64_t index)
{
    const AttributeValue *value = text.attributeAtIndex(AttributeKey::Link, index);
    return value ? &std::get<std::string>(*value) : nullptr;
}

} // namespace tolv::richtext::testing

#endif
