// The string utilities: the regular-expression test and escaper, range trimming, words,
// UTF-8 offsets and positions around HTML tags.
#include <gtest/gtest.h>

#include <string>

#include "platform/log.h"
#include "platform/regex.h"
#include "text/html_positions.h"
#include "text/range_trimming.h"
#include "text/string_matching.h"
#include "text/utf8_offsets.h"
#include "text/words.h"

using namespace tolv::text;
using tolv::platform::makeRange;

namespace {

// The answer for a range that does not fit its text, and for a next word that is not there.
// rangeOfWordAtRange differs: it hands a NotFound range back unchanged, length included.
const Range kNone = makeRange(NotFound, 0);

TEST(WholeTextTest, MatchesOnlyTheEntireText)
{
    EXPECT_TRUE(matchesRegExp(u"[Cap]\n", u"^\\[.*?\\].*"));
    EXPECT_FALSE(matchesRegExp(u"abc", u"b"));
    EXPECT_TRUE(matchesRegExp(u"a\nb", u"a.b")); // "." takes line breaks
    // A pattern that does not compile gives false just like a plain mismatch, so the captured log
    // is what tells the two apart.
    tolv::platform::ScopedLogCapture log;
    EXPECT_FALSE(matchesRegExp(u"(", u"("));
    EXPECT_TRUE(log.contains("Error with regexp: ("));
}

TEST(Escaper, EveryEscapedTextCompilesAndMatchesItselfLiterally)
{
    EXPECT_EQ(escaped(u"a.b*c"), u"a\\.b\\*c");
    // "\E\Q" would break out of an escaper that merely wrapped its text in "\Q...\E", and the last
    // text is a surrogate pair that has to stay whole.
    const char16_t *cases[] = {u"a}b",  u"x]y",     u"{3}",        u"[a-z]", u"\\E\\Q",
                               u"(?#)", u"a\tb\nc", u"$1 ^ | + ?", u"-&~",   u"\U0001F600"};
    for (const char16_t *text : cases) {
        const String pattern = escaped(text);
        // Made anew for each text, so that a message logged for one pattern is not counted against
        // the next.
        tolv::platform::ScopedLogCapture log;
        EXPECT_TRUE(matchesRegExp(text, pattern)) << tolv::platform::toUTF8(pattern);
        EXPECT_TRUE(log.messages().empty()) << tolv::platform::toUTF8(pattern);
    }
}

struct TrimCase {
    const char16_t *text;
    Range range;
    Range (*trim)(StringView, Range);
    Range expected;
};

TEST(Trimming, TableOfCases)
{
    // The matching trimmer takes markers off in equal pairs: "**bold**" loses two pairs and gives
    // {2, 4}, while "*bold_" has unequal ends and stays whole. The plain one treats each end
    // alone, so "_*x*" loses two in front and one behind. "**" is one pair around nothing and
    // gives the empty range {1, 0}, which is not kNone.
    const TrimCase cases[] = {
        {u"  ab  ", makeRange(0, 6), trimSpaceFromRange, makeRange(2, 2)},
        {u"   ", makeRange(0, 3), trimSpaceFromRange, makeRange(0, 3)}, // only blanks: as is
        {u"\r\nab\n", makeRange(0, 5), trimNewlinesFromRange, makeRange(2, 2)},
        {u"**bold**", makeRange(0, 8), trimMatchingStrongEmphMarkersFromRange, makeRange(2, 4)},
        {u"*bold_", makeRange(0, 6), trimMatchingStrongEmphMarkersFromRange, makeRange(0, 6)},
        {u"**", makeRange(0, 2), trimMatchingStrongEmphMarkersFromRange, makeRange(1, 0)},
        {u"_*x*", makeRange(0, 4), trimStrongEmphMarkersFromRange, makeRange(2, 1)},
        {u"## - item", makeRange(0, 9), trimSpaceAndMarkupFromRange, makeRange(5, 4)},
        // Ranges that do not fit: beyond the end, negative, overflowing, not found.
        {u"abc", makeRange(2, 2), trimSpaceFromRange, kNone},
        {u"abc", makeRange(1, -1), trimSpaceFromRange, kNone},
        {u"abc", makeRange(-1, 2), trimSpaceFromRange, kNone},
        {u"abc", makeRange(NotFound, 1), trimSpaceFromRange, kNone},
        {u"abc", makeRange(2, INT64_MAX), trimMatchingStrongEmphMarkersFromRange, kNone},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.trim(c.text, c.range), c.expected) << tolv::platform::toUTF8(c.text);
    }
}

TEST(Trimming, SetsOfCodePointsOutsideTheBasicPlane)
{
    const String text = u"\U0001F600x\U0001F600";
    EXPECT_EQ(trimCharactersInStringFromRange(text, u"\U0001F600", makeRange(0, 5)),
              makeRange(2, 1));
    EXPECT_EQ(trimMatchingCharactersInStringFromRange(text, u"\U0001F600", makeRange(0, 5)),
              makeRange(2, 1));
}

TEST(Ranges, ValidityAndWideningOverBlankSpace)
{
    EXPECT_TRUE(rangeIsValid(u"abc", makeRange(3, 0)));
    EXPECT_FALSE(rangeIsValid(u"abc", makeRange(NotFound, 0)));
    // 1 + INT64_MAX does not fit in an int64_t, so a check that adds location and length would
    // overflow before it compares.
    EXPECT_FALSE(rangeIsValid(u"abc", makeRange(1, INT64_MAX)));
    EXPECT_FALSE(rangeIsValid(u"abc", makeRange(1, -1)));
    // The range of 'def' grows back to the second line feed and on to the end of the blanks.
    EXPECT_EQ(extendRangeByWhitespace(u"abc\n\n  def  ", makeRange(7, 3)), makeRange(4, 6));
    EXPECT_EQ(extendRangeByWhitespace(u"\n\ndef", makeRange(2, 3)), makeRange(0, 5));
    EXPECT_EQ(extendRangeByWhitespace(u"abc", makeRange(2, 5)), kNone);
}

TEST(Ranges, LineAndParagraphRanges)
{
    // Lines start at 0, 4, 7 and 10, and each range includes its line end. U+2028 ends a line but
    // not a paragraph, so from location 5 the line is {4, 3} and the paragraph runs on through
    // "ef\n" to 10.
    const String text = u"ab\r\ncd\u2028ef\nx";
    EXPECT_EQ(lineRangeForRange(text, makeRange(0, 0)), makeRange(0, 4));
    EXPECT_EQ(lineRangeForRange(text, makeRange(3, 0)), makeRange(0, 4)); // inside "\r\n"
    EXPECT_EQ(lineRangeForRange(text, makeRange(5, 0)), makeRange(4, 3));
    EXPECT_EQ(paragraphRangeForRange(text, makeRange(5, 0)), makeRange(4, 6));
    EXPECT_EQ(lineRangeForRange(text, makeRange(1, 5)), makeRange(0, 7));
    // 11 is the length of the text: a caret there still belongs to the last line, "x". One step
    // further there is no line.
    EXPECT_EQ(lineRangeForRange(text, makeRange(11, 0)), makeRange(10, 1));
    EXPECT_EQ(lineRangeForRange(text, makeRange(12, 0)), kNone);
}

struct WordCase {
    const char16_t *text;
    Range range;
    Range expected;
};

TEST(Words, WordAtRange)
{
    // Punctuation that touches a word can belong to it: "Hi," is three units long. When no word
    // lies ahead, the answer is an empty range at the end of the text: the emoji row starts inside
    // the first surrogate pair and gives {4, 0}.
    const WordCase cases[] = {
        {u"ab cd", makeRange(2, 0), makeRange(0, 2)}, // caret right after 'ab'
        {u"a  b", makeRange(2, 0), makeRange(3, 1)},  // on the second space: moves on
        {u"Hi, there!", makeRange(1, 0), makeRange(0, 3)},
        {u"a <b> c", makeRange(3, 0), makeRange(3, 1)}, // "<" and ">" are never word parts
        {u"x \U00010400\U00010401 y", makeRange(3, 0), makeRange(2, 4)}, // Deseret letters
        {u"e\u0301t\u00E9", makeRange(2, 0), makeRange(0, 4)},           // a combining mark
        {u"ab", makeRange(NotFound, 3), makeRange(NotFound, 3)},
        {u"ab  ", makeRange(9, 0), makeRange(4, 0)},                 // past the end: clipped
        {u"\U0001F600\U0001F600", makeRange(1, 0), makeRange(4, 0)}, // emoji are no words
    };
    for (const auto &c : cases) {
        EXPECT_EQ(rangeOfWordAtRange(c.text, c.range), c.expected)
            << tolv::platform::toUTF8(c.text) << " at " << c.range.location;
    }
}

TEST(Words, LongRunsOfSpacesNeedNoRecursion)
{
    // A search that called itself once per blank would need two million stack frames here.
    const String text = String(2'000'000, u' ') + u"word";
    EXPECT_EQ(rangeOfWordAtRange(text, makeRange(0, 0)), makeRange(2'000'000, 4));
}

TEST(Words, NextWordAndWordLists)
{
    EXPECT_EQ(rangeOfNextWordFromRange(u"one two three", makeRange(0, 3)), makeRange(4, 3));
    EXPECT_EQ(rangeOfNextWordFromRange(u"one", makeRange(0, 3)), kNone);
    EXPECT_EQ(rangeOfNextWordFromRange(u"one  ", makeRange(0, 3)), kNone);
    EXPECT_EQ(firstNWords(u"  a\tb\n\nc d ", 3), u"a b c");
    EXPECT_EQ(firstNWords(u"a b", 9), u"a b");
    EXPECT_EQ(firstNWords(u"a b", -1), u"");
    // Runs of spaces shrink to one and the ends are trimmed, but the tab stays, and so does the
    // space after it.
    EXPECT_EQ(stringWithNormalizedWhiteSpace(u"  a   b\t c "), u"a b\t c");
}

TEST(Transforms, ReversingKeepsSurrogatePairsAndLineEndingsConvert)
{
    // Turning the units around one by one would put the low surrogate before the high one and
    // destroy the character.
    EXPECT_EQ(reverseString(u"a\U0001F600b"), u"b\U0001F600a");
    EXPECT_EQ(stringwithOldMacLineEndings(u"a\nb\n"), u"a\rb\r");
    EXPECT_EQ(stringWithWindowsLineEndings(u"a\nb"), u"a\r\nb");
}

// "characters" counts UTF-16 units, not what a reader sees: the emoji is 2 units and 4 bytes, "e"
// with its combining accent 2 units and 3 bytes.
struct OffsetCase {
    const char16_t *text;
    int64_t characters;
    int64_t bytes;
};

TEST(Utf8Offsets, BothWaysExactlyAtEveryBoundary)
{
    // Pairs that must map onto each other in both directions.
    const OffsetCase cases[] = {
        {u"\u00E91", 2, 3},
        {u"\u00E9\u00E9", 1, 2},
        {u"\u00E9\u00E9", 2, 4},
        {u"\u65E5\u672C\u8A9E", 1, 3},
        {u"\u65E5\u672C\u8A9E", 3, 9},
        {u"a\U0001F600b", 3, 5},
        {u"a\U0001F600b", 4, 6},
        {u"abc", 2, 2},
        {u"e\u0301x", 2, 3},
        {u"", 0, 0},
    };
    for (const auto &c : cases) {
        // Both directions use the same row, so a row may hold only offsets where a character
        // starts or the text ends; an offset inside a character does not come back.
        EXPECT_EQ(byteOffsetForCharacterOffset(c.text, c.characters), c.bytes)
            << tolv::platform::toUTF8(c.text);
        EXPECT_EQ(characterOffsetForByteOffset(c.text, c.bytes), c.characters)
            << tolv::platform::toUTF8(c.text);
    }
}

TEST(Utf8Offsets, InsideACharacterAnswersItsStartAndPastTheEndAnswersNotFound)
{
    EXPECT_EQ(characterOffsetForByteOffset(u"\u65E5\u672C", 4), 1);
    EXPECT_EQ(characterOffsetForByteOffset(u"a\U0001F600", 3), 1);
    EXPECT_EQ(byteOffsetForCharacterOffset(u"a\U0001F600", 2), 1); // between the surrogates
    // The two bytes of U+00E9 make 2 the end of the text, which is still a valid offset; 3 is past
    // it.
    EXPECT_EQ(characterOffsetForByteOffset(u"\u00E9", 3), NotFound);
    EXPECT_EQ(byteOffsetForCharacterOffset(u"\u00E9", 2), NotFound);
    EXPECT_EQ(byteOffsetForCharacterOffset(u"abc", -1), NotFound);
    EXPECT_EQ(characterOffsetForByteOffset(u"abc", -1), NotFound);
    const String lone = {u'a', static_cast<char16_t>(0xD800), u'b'};
    EXPECT_EQ(byteOffsetForCharacterOffset(lone, 2), 4); // U+FFFD is three bytes
    EXPECT_EQ(characterOffsetForByteOffset(lone, 4), 2);
}

// "inside" is where the run of tags and blanks ending at the location begins; "outside" is the
// place after the ">" of a tag that the location lies in. Either equals the location when there is
// no such tag.
struct HtmlCase {
    const char16_t *text;
    int64_t location;
    int64_t inside;
    int64_t outside;
};

TEST(HtmlPositions, TableOfCases)
{
    // The first row walks back from 12 over "<b>", a blank, "<p>" and another blank to 4. In the
    // last row the location lies past the text, and both functions return it unchanged.
    const HtmlCase cases[] = {
        {u"text <p> <b>word", 12, 4, 12},
        {u"a<b>c", 4, 1, 4},
        {u"a < b <i>x", 9, 1, 9},    // the tag reaches back to the first "<" after ">"
        {u"<a href='x'>", 3, 3, 12}, // inside a tag: moves past its ">"
        {u"<a <b>", 2, 2, 2},        // a "<" before the ">" : not one tag from here
        {u"plain", 3, 3, 3},
        {u"x>", 2, 2, 2}, // a ">" without "<"
        {u"ab", 9, 9, 9},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(locationInsideHTMLForLocation(c.text, c.location), c.inside)
            << tolv::platform::toUTF8(c.text);
        EXPECT_EQ(locationOutsideHTMLTag(c.text, c.location), c.outside)
            << tolv::platform::toUTF8(c.text);
    }
}

TEST(HtmlPositions, AgreesWithTheExpressionItReplaces)
{
    // The scan reads "\s*(<[^>]*>\s*)+\Z" backwards; compare with ICU over mixed snippets.
    const tolv::platform::Regex tags(u"\\s*(<[^\\>]*>\\s*)+\\Z",
                                     tolv::platform::RegexAnchorsMatchLines);
    const char16_t *texts[] = {u"a <b> <i>",  u"x\n<p>\n",      u"<<a>", u"a> <b>",
                               u"<a><b>c<d>", u"  <x y='1'>\t", u"<>",   u"q <a<b>"};
    for (const char16_t *text : texts) {
        const StringView view(text);
        // "\Z" ties the match to the end, so the leftmost match begins where the whole trailing
        // run of tags begins. In "<a><b>c<d>" the "c" cuts that run, and the expected location is
        // 7.
        const auto match = tolv::platform::firstMatch(tags, view, tolv::platform::wholeRange(view));
        // Without a match the scan has to return the location it was asked about, here the length
        // of the text.
        const int64_t expected = match ? match->range().location : textLength(view);
        EXPECT_EQ(locationInsideHTMLForLocation(view, textLength(view)), expected)
            << tolv::platform::toUTF8(view);
    }
}

} // namespace
