// style_sheet.h — the styling's style sheet: element styles by name, read from JSON.
//
// The JSON document is an object; every entry is optional:
//   "baseFont":        font                 "foregroundColor": colour
//   "lineHeight":      number               "default", "heading1" ... "heading6", "metadata",
//   "math", "bold", "italic", "link", "codeSpan", "comment", "blockquote", "codeBlock",
//   "list", "table", "criticAddition", "criticDeletion", "criticSubstitution",
//   "criticHighlight", "criticComment", "superscript", "subscript": element style
// An element style is an object with the optional entries
//   "base", "markup": text attributes        "fontTraits": number (a FontTraitMask)
//   "leftIndent", "rightIndent": number (points; for "blockquote" and "list")
// Text attributes are an object with the optional entries
//   "font": {"family": text, "size": number, "traits": number}
//   "foregroundColor", "backgroundColor": colour (hexadecimal text: "#RGB", "#ARGB",
//                      "#RRGGBB", "#AARRGGBB")
//   "underline", "strikethrough", "superscript": integer     "link": text
// Unknown names are ignored (a newer sheet still reads); a known name with a value of the
// wrong type, a colour that does not parse, or text that is no JSON object is an error that
// names the entry.
#ifndef TOLV_RICHTEXT_STYLE_SHEET_H
#define TOLV_RICHTEXT_STYLE_SHEET_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/color.h"
#include "richtext/text_attributes.h"

namespace tolv::richtext {

struct ElementStyle {
    Attributes base;
    std::optional<uint32_t> fontTraits;
    Attributes markup;
    double leftIndent = 0;
    double rightIndent = 0;
};

struct StyleSheet {
    std::optional<Font> baseFont;
    std::optional<platform::Color> foregroundColor;
    std::optional<double> lineHeight;
    std::map<std::string, ElementStyle, std::less<>> elements;

    // The element style of that name, or null.
    const ElementStyle *element(std::string_view name) const;
};

struct StyleSheetReading {
    std::optional<StyleSheet> sheet;
    std::string error; // when there is no sheet
};

StyleSheetReading styleSheetFromJSON(std::string_view json);

// The element names a sheet may give.
bool isElementStyleName(std::string_view name);

} // namespace tolv::richtext

#endif
