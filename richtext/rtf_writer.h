// rtf_writer.h — attributed text written as RTF 1.9 (the word processors' interchange form).
//
//   rtfFromAttributedString(text)   the whole text as one RTF document: a font table of the
//                                   families used, a colour table, a style sheet of "heading 1"
//                                   ... "heading 6" (so that word processors read headings as
//                                   headings), one paragraph per line, each run a group of its
//                                   character properties, links as HYPERLINK fields, and the
//                                   paragraphs marked as table cells as table rows.
//   rtfFromAttributedString(text, pictures)
//                                   the same, with each image (an ImageAttachment) embedded as
//                                   a PNG or JPEG picture that `pictures` gives (rtf_pictures.h),
//                                   shown at the size the page asked for or its own at 96
//                                   pixels to the inch, never larger than the text block; an
//                                   image it cannot give, and every image without `pictures`,
//                                   is written as its alt text.
// The page is A4 with margins of an inch. Paragraphs keep their alignment and the space
// before and after them. Every row of a table has a cell in every column: an empty cell stays
// in its place, a cell spanning columns is as wide as they are, and the header rows at the
// top repeat on each page.
// Every character outside ASCII is written as \uN (N the signed 16-bit value of each UTF-16
// unit, so a character outside the basic plane is two) followed by one ASCII fallback
// character (the unaccented letter where the character decomposes to one, else "?"); "\",
// "{" and "}" are escaped wherever text is written (runs, font names, link destinations), so
// no text of the document can open, close or command anything.
#ifndef TOLV_RICHTEXT_RTF_WRITER_H
#define TOLV_RICHTEXT_RTF_WRITER_H

#include <string>

#include "richtext/attributed_string.h"
#include "richtext/rtf_pictures.h"

namespace tolv::richtext {

std::string rtfFromAttributedString(const AttributedString &text,
                                    RtfPictureFiles *pictures = nullptr);

} // namespace tolv::richtext

#endif
