// labels.h — headings, labels and references in raw text.
//
//   titleOnly(text)          a heading's text without a trailing "[label]" and the blanks
//                            before it.
//   customLabel(text)        the text of that trailing "[label]" (possibly empty), or none.
//   rawLabel(text)           customLabel when there is one, else convertedToLabel.
//   convertedToLabel(text)   the label form: lower case, only "a-z0-9._-:", from the first
//                            letter on ('2. The Big Title!' -> 'thebigtitle', '123' -> '').
//   definedHeaders(text)     the labels (or titles) of the headings of heading_lines.h, "#"
//                            lines and underlined ones, as the outline reads them.
//   definedReferences(text)  the labels of link and note definitions ("[label]:" at a line
//                            start) and the captions or labels of tables.
//   definedHeadersAndReferences(text)
//                            both.
// The lists hold each string once, sorted without regard to letter case. A heading and a
// definition label are read on one line, as the grammar reads them.
//   labelDefinitions(text)   the link, note, citation and glossary definitions behind
//                            definedReferences, in text order, with where they stand.
//   labelsMatch(written, defined)
//                            whether a reference's label names a definition: the same text,
//                            or the same non-empty label form, as the library looks labels up.
//   rangeOfLabelForRange(text, range)   the "[...]" around the range on its line, brackets
//                                       included, or no range; rangeInsideLabel: whether there
//                                       is one.
#ifndef TOLV_TEXT_LABELS_H
#define TOLV_TEXT_LABELS_H

#include <optional>
#include <vector>

#include "text/text_range.h"

namespace tolv::text {

struct LabelDefinition {
    String label;   // between the brackets: "ref", "^note", "#citation"
    Range brackets; // "[label]", the colon after it excluded
    Range line;     // the definition's first line, its line end excluded
};

String titleOnly(StringView text);
std::optional<String> customLabel(StringView text);
String rawLabel(StringView text);
String convertedToLabel(StringView text);

std::vector<String> definedHeaders(StringView text);
std::vector<String> definedReferences(StringView text);
std::vector<String> definedHeadersAndReferences(StringView text);
std::vector<LabelDefinition> labelDefinitions(StringView text);
bool labelsMatch(StringView written, StringView defined);

Range rangeOfLabelForRange(StringView text, Range range);
bool rangeInsideLabel(StringView text, Range range);

} // namespace tolv::text

#endif
