// The UTF-8 <-> UTF-16 conversions of texts longer than one call of ICU takes.
#include <gtest/gtest.h>

#include "platform/text.h"

using namespace tolv::platform;

// A text longer than ICU's 32-bit lengths is converted in pieces; cut small, the pieces must
// give what one call gives, whatever sequence or stray byte a cut falls beside.
TEST(Text, ConversionInPiecesGivesTheWholeConversion)
{
    const std::string utf8Cases[] = {
        "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z\xF0\x9F\x98\x80\xC3\xA9", // one to four bytes
        "x\xE2\x82"
        "A\xF0\x9F\x98"
        "B\xC3", // truncated sequences
        "\x80\x80\x80\x80\x80\x80"
        "c\xBF\xBF\xBF\xBF\xBF",                                    // stray continuations
        "\xF0\x9F\x98\x80\x80\x80\x80\x80\xED\xA0\x80\xC0\xAF\xFF", // too long, surrogate, overlong
    };
    for (const std::string &utf8 : utf8Cases) {
        const String whole = fromUTF8(utf8);
        for (size_t piece = 1; piece <= 9; ++piece) {
            const String inPieces = detail::fromUTF8InPieces(utf8, piece);
            EXPECT_EQ(inPieces, whole) << "pieces of " << piece << " bytes";
            EXPECT_EQ(detail::toUTF8InPieces(whole, piece), toUTF8(whole))
                << "pieces of " << piece << " units";
        }
    }
    const String lone = {
        u'x', char16_t(0xDC00), char16_t(0xD83D), char16_t(0xDE00), char16_t(0xD83D),
        u'y', char16_t(0xD800)};
    for (size_t piece = 1; piece <= 5; ++piece) {
        EXPECT_EQ(detail::toUTF8InPieces(lone, piece),
                  "x\xEF\xBF\xBD\xF0\x9F\x98\x80\xEF\xBF\xBDy\xEF\xBF\xBD")
            << piece;
    }
}
