// range_trimming.h — narrowing and widening ranges of a text.
//
//   rangeIsValid(text, range)              the range lies inside the text.
//   trimCharactersInStringFromRange(text, set, range)
//                                          the range without the characters of `set` at either
//                                          end; a range of only such characters stays as it is.
//   trimMatchingCharactersInStringFromRange(text, set, range)
//                                          drops equal pairs of characters of `set` from both
//                                          ends at once ('**bold**' -> 'bold').
//   trimSpaceFromRange (" \t\r\n"), trimNewlinesFromRange ("\r\n"),
//   trimStrongEmphMarkersFromRange ("*_"), trimMatchingStrongEmphMarkersFromRange ("*_"),
//   trimSpaceAndMarkupFromRange (" \t\r\n*#-+")
//   extendRangeByWhitespace(text, range)   the range with the blank space around it, starting
//                                          after the line feed that ends the text before it.
//   lineRangeForRange / paragraphRangeForRange
//                                          whole lines (terminators included) touched by the
//                                          range; a paragraph does not end at U+2028.
// A range that does not fit the text answers no range (not-found, 0). Characters are whole
// code points throughout.
#ifndef TOLV_TEXT_RANGE_TRIMMING_H
#define TOLV_TEXT_RANGE_TRIMMING_H

#include "text/text_range.h"

namespace tolv::text {

bool rangeIsValid(StringView text, Range range);

Range trimCharactersInStringFromRange(StringView text, StringView set, Range range);
Range trimMatchingCharactersInStringFromRange(StringView text, StringView set, Range range);
Range trimSpaceFromRange(StringView text, Range range);
Range trimNewlinesFromRange(StringView text, Range range);
Range trimStrongEmphMarkersFromRange(StringView text, Range range);
Range trimMatchingStrongEmphMarkersFromRange(StringView text, Range range);
Range trimSpaceAndMarkupFromRange(StringView text, Range range);

Range extendRangeByWhitespace(StringView text, Range range);

Range lineRangeForRange(StringView text, Range range);
Range paragraphRangeForRange(StringView text, Range range);

} // namespace tolv::text

#endif
