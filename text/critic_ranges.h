// critic_ranges.h — where the Critic marks of a text lie, for an editor's caret and selection.
//
// All answers come from the one scan of critic_marks.h. A location is inside a mark when
// start <= location < end.
//
//   isLocationInCriticAddition/Deletion/Substitution/Comment/Highlight(text, location)
//   isLocationInCriticMarkup(text, location)       inside a mark of any kind
//   rangeIntersectsCriticMarkup(text, range)       a range of length 0 counts only strictly
//                                                  inside a mark (not at its outer edges)
//   criticMarkupRangeForLocation(text, location)   the whole mark, or no range
//   criticMarkupChangeRangeForLocation             the mark's inner text, or no range
//   criticMarkupSubstitutionDeletionRangeForLocation / ...AdditionRangeForLocation
//                                                  a substitution's old or new text
//   criticMarkupCommentRangeForLocation            a bracketed comment written between a
//                                                  mark's closing characters and its final
//                                                  brace ("{++a++ [why]}"-style); marks read as
//                                                  the grammar reads them end with their own
//                                                  closer, so this answers (not-found, 0) for
//                                                  them
//   rangeIsSafeToEdit(text, range)                 an edit of the range keeps the marks whole
//   locationIsInsideEmptyCriticMarkup(text, location)
#ifndef TOLV_TEXT_CRITIC_RANGES_H
#define TOLV_TEXT_CRITIC_RANGES_H

#include "text/text_range.h"

namespace tolv::text {

bool isLocationInCriticAddition(StringView text, int64_t location);
bool isLocationInCriticDeletion(StringView text, int64_t location);
bool isLocationInCriticSubstitution(StringView text, int64_t location);
bool isLocationInCriticComment(StringView text, int64_t location);
bool isLocationInCriticHighlight(StringView text, int64_t location);
bool isLocationInCriticMarkup(StringView text, int64_t location);
bool rangeIntersectsCriticMarkup(StringView text, Range range);

Range criticMarkupRangeForLocation(StringView text, int64_t location);
Range criticMarkupChangeRangeForLocation(StringView text, int64_t location);
Range criticMarkupSubstitutionDeletionRangeForLocation(StringView text, int64_t location);
Range criticMarkupSubstitutionAdditionRangeForLocation(StringView text, int64_t location);
Range criticMarkupCommentRangeForLocation(StringView text, int64_t location);

bool rangeIsSafeToEdit(StringView text, Range range);
bool locationIsInsideEmptyCriticMarkup(StringView text, int64_t location);

} // namespace tolv::text

#endif
