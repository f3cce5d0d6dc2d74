// string_matching.h — the whole-text regular-expression test and the escaper.
//
//   matchesRegExp(text, expression)  true when the expression matches the entire text, with "."
//                                    matching line breaks too; an invalid expression logs
//                                    "Error with regexp: ..." and answers false.
//   escaped(text)                    the text as an expression that matches it literally.
#ifndef TOLV_TEXT_STRING_MATCHING_H
#define TOLV_TEXT_STRING_MATCHING_H

#include "text/text_range.h"

namespace tolv::text {

bool matchesRegExp(StringView text, StringView expression);
String escaped(StringView text);

} // namespace tolv::text

#endif
