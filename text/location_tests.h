// location_tests.h — what kind of line or block a location lies in.
//
//   isLocationInHeader      its line starts with "#"
//   isLocationInBlockquote  its line starts with ">"
//   isLocationInListItem    its line is a list item line
//   isLocationInVerbatim    its block and line are indented as code (a tab or four spaces),
//                           and, inside a list, indented deeper than the list's own depth
// A location outside the text answers false.
#ifndef TOLV_TEXT_LOCATION_TESTS_H
#define TOLV_TEXT_LOCATION_TESTS_H

#include "text/text_range.h"

namespace tolv::text {

bool isLocationInHeader(StringView text, int64_t location);
bool isLocationInBlockquote(StringView text, int64_t location);
bool isLocationInListItem(StringView text, int64_t location);
bool isLocationInVerbatim(StringView text, int64_t location);

} // namespace tolv::text

#endif
