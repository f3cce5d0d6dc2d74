// html_positions.h — positions around HTML tags.
//
//   locationInsideHTMLForLocation(text, location)
//       the start of the run of tags and blank space that ends just before `location` (so a
//       caret after '<p> <b>' moves before them); `location` when no tag ends there.
//   locationOutsideHTMLTag(text, location)
//       just after the ">" of the tag that `location` lies inside; `location` otherwise.
// Both scan from the location, so each call reads only the tags it passes over (a search
// over the whole text before the location would make each keystroke cost the document).
// A location outside the text answers itself.
#ifndef TOLV_TEXT_HTML_POSITIONS_H
#define TOLV_TEXT_HTML_POSITIONS_H

#include "text/text_range.h"

namespace tolv::text {

int64_t locationInsideHTMLForLocation(StringView text, int64_t location);
int64_t locationOutsideHTMLTag(StringView text, int64_t location);

} // namespace tolv::text

#endif
