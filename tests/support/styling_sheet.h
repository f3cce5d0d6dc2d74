// The style sheet the styling tests, the rich-text benchmark and bench/same_richtext.py use:
// every element shows in the attributes (its own font, colour, indent or background), and
// every markup is grey. One copy, here: same_richtext.py reads the text between the raw
// string's delimiters.
#ifndef TOLV_TESTS_SUPPORT_STYLING_SHEET_H
#define TOLV_TESTS_SUPPORT_STYLING_SHEET_H

namespace tolv::testing {

inline constexpr const char *kStylingSheet = R"({
  "baseFont": {"family": "DejaVu Sans", "size": 12},
  "foregroundColor": "#000000",
  "heading1": {"base": {"font": {"family": "DejaVu Sans", "size": 24}}, "markup": {"foregroundColor": "#999999"}},
  "heading2": {"base": {"font": {"family": "DejaVu Sans", "size": 18}}, "markup": {"foregroundColor": "#999999"}},
  "bold": {"fontTraits": 2, "markup": {"foregroundColor": "#999999"}},
  "italic": {"fontTraits": 1, "markup": {"foregroundColor": "#999999"}},
  "link": {"base": {"foregroundColor": "#0000FF"}, "markup": {"foregroundColor": "#999999"}},
  "codeBlock": {"base": {"font": {"family": "DejaVu Sans Mono", "size": 11, "traits": 1024}}},
  "codeSpan": {"base": {"font": {"family": "DejaVu Sans Mono", "size": 11, "traits": 1024}}},
  "blockquote": {"leftIndent": 20, "rightIndent": 6},
  "list": {"leftIndent": 10},
  "table": {"base": {"backgroundColor": "#EEEEEE"}},
  "criticAddition": {"base": {"backgroundColor": "#00FF00"}, "markup": {"foregroundColor": "#999999"}},
  "criticDeletion": {"base": {"backgroundColor": "#FF0000"}, "markup": {"foregroundColor": "#999999"}}
})";

} // namespace tolv::testing

#endif
