// Document text made safe for an XML document: the characters XML 1.0 forbids dropped, bytes
// that form no UTF-8 character replaced, and the markup characters written as entities.
#ifndef TOLV_WRITERS_XML_TEXT_H
#define TOLV_WRITERS_XML_TEXT_H

#include <cstddef>
#include <cstdint>

#include "library/gstring.h"
#include "library/records.h"
#include "tolv/compat.h"

namespace tolv::xml {

// The length (1 to 4) of the well-formed UTF-8 sequence at `text`, with its code point in
// `code`; 0 when the bytes there form none (stray continuation byte, overlong form, surrogate,
// beyond U+10FFFF, cut short by the end of the text).
int utf8_sequence(const unsigned char *text, uint32_t &code);

// Whether XML 1.0 allows the character in a document at all (tab, line feed, carriage return
// and the ranges above 0x20, without U+FFFE and U+FFFF).
bool is_xml_character(uint32_t code);

// Element content: & < > become entities; the filler byte 0x02, every other control character
// but tab, line feed and carriage return (DEL and U+0080 to U+009F included) and every character
// XML does not allow are dropped; a byte that begins no UTF-8 character becomes U+FFFD.
void append_text(GString *out, const char *text);
void append_text(GString *out, const char *text, size_t length);

// A double-quoted attribute value: as append_text, and the double quote, tab, line feed and
// carriage return become character references, so that the value reads back unchanged.
void append_attribute(GString *out, const char *text);

} // namespace tolv::xml

#endif
