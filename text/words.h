// words.h — words and simple transformations of a text.
//
//   rangeOfWordAtRange(text, range)      the word around the range; a word character is a
//                                        letter, mark or number (any plane) or one of ".!?,".
//                                        From between two non-word characters it moves forward
//                                        to the next word. A not-found location answers
//                                        (not-found, length).
//   rangeOfNextWordFromRange(text, range) the word that follows the range, or no range.
//   firstNWords(text, n)                 the first n words joined by single spaces.
//   stringWithNormalizedWhiteSpace(text) runs of spaces made single; tabs and lines kept.
//   reverseString(text)                  the characters (code points) in reverse order.
//   stringwithOldMacLineEndings(text)    every line feed made a carriage return.
//   stringWithWindowsLineEndings(text)   every line feed made a carriage return and line feed.
#ifndef TOLV_TEXT_WORDS_H
#define TOLV_TEXT_WORDS_H

#include "text/text_range.h"

namespace tolv::text {

bool isWordCharacter(char32_t c);

Range rangeOfWordAtRange(StringView text, Range range);
Range rangeOfNextWordFromRange(StringView text, Range range);
String firstNWords(StringView text, int64_t count);
String stringWithNormalizedWhiteSpace(StringView text);
String reverseString(StringView text);
String stringwithOldMacLineEndings(StringView text);
String stringWithWindowsLineEndings(StringView text);

} // namespace tolv::text

#endif
