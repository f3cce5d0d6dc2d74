// text_attributes.h — the values an attributed text carries: fonts with traits, colours,
// underline, links, superscript, strikethrough, table cells and paragraph styles.
//
//   Font{family, size, traits}      traits is a mask of FontTraitMask bits; size in points.
//   convertFontToHaveTrait(font, mask)
//                                   the font trait operation: FontItalic, FontBold and
//                                   FontFixedPitch add a trait, FontUnbold and FontUnitalic take
//                                   one away; other bits of the mask change nothing.
//   ParagraphStyle                  alignment, head, first-line and tail indents (a negative
//                                   tail indent is an inset from the right edge), line-height
//                                   multiple (0: the font's own), the space before and after the
//                                   paragraph, left tab stops in points, and the heading level
//                                   (0: body text) that exports keep.
//   ImageAttachment                 an image in the text, standing on one U+FFFC (the object
//                                   replacement character) as platform text systems keep them:
//                                   its source as the page wrote it, its alt text (what an
//                                   export shows when the image cannot be had) and the width and
//                                   height the page asked for in CSS pixels (0: not given).
//   Attributes                      a map from AttributeKey to its value; an absent key is an
//                                   absent attribute.
#ifndef TOLV_RICHTEXT_TEXT_ATTRIBUTES_H
#define TOLV_RICHTEXT_TEXT_ATTRIBUTES_H

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/color.h"

namespace tolv::richtext {

// The bits of a font-trait mask, as stored style sheets write them.
enum FontTraitMask : uint32_t {
    FontItalic = 0x00000001,
    FontBold = 0x00000002,
    FontUnbold = 0x00000004,
    FontFixedPitch = 0x00000400,
    FontUnitalic = 0x01000000,
};

struct Font {
    std::string family = "DejaVu Sans";
    double size = 12;
    uint32_t traits = 0; // FontItalic | FontBold | FontFixedPitch

    bool bold() const { return (traits & FontBold) != 0; }
    bool italic() const { return (traits & FontItalic) != 0; }
    bool fixedPitch() const { return (traits & FontFixedPitch) != 0; }
    friend bool operator==(const Font &, const Font &) = default;
};

// The font of text that has no font attribute.
Font defaultFont();
Font convertFontToHaveTrait(Font font, uint32_t traitMask);

enum class TextAlignment { Natural, Justified, Left, Right, Center };

struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::Natural;
    double headIndent = 0;
    double firstLineHeadIndent = 0;
    double tailIndent = 0;
    double lineHeightMultiple = 0;
    double paragraphSpacingBefore = 0; // points
    double paragraphSpacing = 0;       // points, after the paragraph
    std::vector<double> tabStops;      // left-aligned stops, in the order they were added
    int32_t headerLevel = 0;

    static ParagraphStyle defaultParagraphStyle() { return ParagraphStyle{}; }
    friend bool operator==(const ParagraphStyle &, const ParagraphStyle &) = default;
};

// A cell of a table that an importer read; the exports rebuild rows from these.
struct TableCell {
    int64_t table = 0; // one number per table of the text
    int32_t row = 0;
    int32_t column = 0;
    int32_t columns = 1; // columns of the table: the widest row, spans counted
    bool header = false;
    int32_t span = 1; // the columns this cell covers, from `column` on
    friend bool operator==(const TableCell &, const TableCell &) = default;
};

struct ImageAttachment {
    std::string source;
    std::string alt;
    double width = 0;
    double height = 0;
    friend bool operator==(const ImageAttachment &, const ImageAttachment &) = default;
};

enum class AttributeKey {
    Font,
    ForegroundColor,
    BackgroundColor,
    UnderlineStyle, // integer: 0 none, 1 single
    Strikethrough,  // integer: 0 none, 1 single
    Link,           // text: the destination
    Superscript,    // integer: 1 superscript, -1 subscript, 0 neither
    ParagraphStyle,
    TableCell,
    Attachment, // ImageAttachment
    Revision,   // integer: 1 inserted, 2 deleted (a tracked change; rtf_revisions.h)
    Comment,    // integer: 1 for a reviewer's comment's text
};

using AttributeValue = std::variant<Font, platform::Color, int64_t, std::string, ParagraphStyle,
                                    TableCell, ImageAttachment>;
using Attributes = std::map<AttributeKey, AttributeValue>;

// The key's name in JSON and debugging output ("font", "foregroundColor" ...).
const char *attributeKeyName(AttributeKey key);

} // namespace tolv::richtext

#endif
