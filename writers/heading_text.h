/*
 * heading_text.h — a heading as plain text, for the places that show it outside the heading
 * itself: a page's fallback title and the entries of a table of contents.
 */
#ifndef TOLV_WRITERS_HEADING_TEXT_H
#define TOLV_WRITERS_HEADING_TEXT_H

#include <cstddef>
#include <string>

#include "library/nodes.h"

namespace tolv::writers {

/* Appends the text of the inline nodes `list` to `text` until it holds `limit` bytes or more:
 * words and code as written, typography as its characters (straight quotes), the text of
 * emphasis, links, superscripts and subscripts; math as written where `with_math`. Labels,
 * notes, citations, glossary entries and raw HTML add nothing. */
void append_heading_text(node *list, std::string &text, std::size_t limit, bool with_math);

/* The heading's text (its inline nodes) on one line: line ends and tabs made spaces, cut at a
 * character boundary to at most `limit` bytes, spaces trimmed at both ends. */
std::string heading_line(node *list, std::size_t limit, bool with_math);

} // namespace tolv::writers

#endif
