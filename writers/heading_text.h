/*
 * heading_text.h — a heading as plain text, for the places that show it outside the heading
 * itself: a page's fallback title and the entries of a table of contents; and the headings of a
 * tree in their order.
 */
#ifndef TOLV_WRITERS_HEADING_TEXT_H
#define TOLV_WRITERS_HEADING_TEXT_H

#include <cstddef>
#include <functional>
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

/* Each heading of the tree, wherever it stands at block level (sections, list items, quotes),
 * in document order: the order in which a writer prints them, and the headings a table of
 * contents lists, as LaTeX and LibreOffice gather them. */
void visit_headings(node *tree, const std::function<void(node *)> &visit);

} // namespace tolv::writers

#endif
