// epub_style_sheets.h — the XSLT 1.0 style sheets that derive a book's files from its HTML, and
// the book's built-in CSS.
//
// Each sheet reads the HTML the library writes (elements without a namespace: html, head,
// body) and is filled in for one book before it is compiled:
//   xhtmlStyleSheet(bookImages)    main.xhtml: the page as one XHTML content document, which
//                                  epub_chapters.h then cuts into one document a chapter. Elements
//                                  move into the XHTML namespace; ids and "#" fragments become
//                                  XML names; the head links stylesheet.css and gets a title;
//                                  links to style sheets and scripts outside the book are left
//                                  out, like hyperlinks to local files; an img whose src is not
//                                  one of `bookImages` becomes its alt text; the captions of a
//                                  table become one.
//   packageStyleSheet(bookId, modified, items, spine)
//                                  content.opf (EPUB 3): title, language, identifier, authors
//                                  (one creator for each line of an author), keywords,
//                                  modification time, the manifest (nav, NCX, CSS and the
//                                  given items: content documents and images) and the spine
//                                  (the given itemrefs).
//   titlePageStyleSheet()          title.xhtml: title, subtitle, authors and date from the
//                                  metadata; an empty result when it names no title or author.
//   ncxStyleSheet(bookId)          toc.ncx, the navigation file of older readers.
//   navStyleSheet()                nav.xhtml, the EPUB 3 navigation document.
// The two navigation files list the h1 headings of the body with the h2 headings inside each
// (or h2 and h3 when there is no h1), and one entry for the whole text when there are none.
//
// Every value filled in must be XML text that is also safe inside an XPath string literal in
// single quotes: the callers pass identifiers, times and entry names they made themselves
// (the sheets check nothing).
#ifndef TOLV_RICHTEXT_EPUB_STYLE_SHEETS_H
#define TOLV_RICHTEXT_EPUB_STYLE_SHEETS_H

#include <string>
#include <string_view>
#include <vector>

namespace tolv::richtext {

// `bookImages` are the archive names (e.g. "images/pic.png") of the images in the book.
std::string xhtmlStyleSheet(const std::vector<std::string> &bookImages);
// `items` are complete manifest item elements, `spine` complete itemref elements.
std::string packageStyleSheet(std::string_view bookId, std::string_view modified,
                              std::string_view items, std::string_view spine);
std::string titlePageStyleSheet();
std::string ncxStyleSheet(std::string_view bookId);
std::string navStyleSheet();

// The style sheet of a book when the user has none.
std::string_view builtInBookCSS();

} // namespace tolv::richtext

#endif
