/*
 * Builds the fallback font, edits a font's trait bits from a mask and maps attribute keys to fixed
 * names; no state is kept between calls.
 */
#include "richtext/text_attributes.h"

namespace tolv::richtext {

Font defaultFont()
{
    return Font{};
}

// Edits and returns its own copy, so the caller's font keeps its traits.
Font convertFontToHaveTrait(Font font, uint32_t traitMask)
{
    if (traitMask & FontItalic) font.traits |= FontItalic;
    if (traitMask & FontBold) font.traits |= FontBold;
    if (traitMask & FontFixedPitch) font.traits |= FontFixedPitch;
    // Removals come after additions and therefore win: a mask of 0x6, holding both FontBold and
    // FontUnbold, ends without bold whatever the font had before.
    if (traitMask & FontUnbold) font.traits &= ~static_cast<uint32_t>(FontBold);
    if (traitMask & FontUnitalic) font.traits &= ~static_cast<uint32_t>(FontItalic);
    return font;
}

const char *attributeKeyName(AttributeKey key)
{
    switch (key) {
    case AttributeKey::Font:
        return "font";
    case AttributeKey::ForegroundColor:
        return "foregroundColor";
    case AttributeKey::BackgroundColor:
        return "backgroundColor";
    case AttributeKey::UnderlineStyle:
        return "underline";
    case AttributeKey::Strikethrough:
        return "strikethrough";
    case AttributeKey::Link:
        return "link";
    case AttributeKey::Superscript:
        return "superscript";
    case AttributeKey::ParagraphStyle:
        return "paragraphStyle";
    case AttributeKey::TableCell:
        return "tableCell";
    case AttributeKey::Revision:
        return "revision";
    case AttributeKey::Comment:
        return "comment";
    case AttributeKey::Attachment:
        return "attachment";
    }
    // Reached only by a value outside the enumerators; with no default label, compilers can warn
    // when a new key lacks a case.
    return "unknown";
}

} // namespace tolv::richtext
