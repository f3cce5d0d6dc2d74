// html_import.h — attributed text from an HTML page, as a platform's HTML importer makes it:
// paragraphs end in line feeds, headings are bold and larger with their level in the paragraph
// style, emphasis and code change the font's traits, links carry their destination, quotes,
// lists and definitions are indented, list items get their bullet or number, table cells are
// paragraphs marked with their table, row, grid column and span (an empty cell is an empty
// line of its own, so later cells keep their columns), <br> is a line separator (U+2028), an
// image is one U+FFFC carrying an ImageAttachment (its source, alt text and the size its style
// or attributes ask for), and the Critic marks keep the look of the HTML: additions
// underlined on green, deletions struck through on red, highlights on yellow. Blocks keep the
// alignment their style (text-align) or align attribute gives; paragraphs get 6 points after
// them and headings 12 before, list items and cells none. Elements the page hides
// (display:none, as a citation's key; `hidden`) give no text.
//
//   attributedStringFromHTML(html)   the page (UTF-8) parsed by libxml2's HTML parser, which
//                                    never reaches the network and loads no external entity
//                                    or DTD, and with no limit on nesting (its tree
//                                    builder otherwise stops at 256 levels and drops the
//                                    rest of the page); nothing when libxml2 makes no
//                                    document of it.
// Scripts, styles and the head's elements give no text. Links keep only destinations a
// reader may safely follow (isClickableDestination); others stay text. Elements nested deeper
// than kMaxImportDepth give their text without their styles.
#ifndef TOLV_RICHTEXT_HTML_IMPORT_H
#define TOLV_RICHTEXT_HTML_IMPORT_H

#include <optional>
#include <string_view>

#include "richtext/attributed_string.h"

namespace tolv::richtext {

// Far past what a converted document nests (a few dozen levels), and it bounds the import's
// stack of open elements, which an outside page could otherwise grow without end.
inline constexpr size_t kMaxImportDepth = 256;

std::optional<AttributedString> attributedStringFromHTML(std::string_view html);

} // namespace tolv::richtext

#endif
