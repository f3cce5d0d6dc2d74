// epub_chapters.h — the book's text cut into one content document per top-level section, so
// readers paginate and navigate by chapter.
//
//   splitIntoChapters(xhtml)
//       the whole-book XHTML (the XHTML sheet's main document) as content documents in reading
//       order: text before the first top-level heading (when there is any) is a document of its
//       own, each top-level heading starts the next one (h1, or h2 when the body has no h1: the
//       level the navigation lists), and the notes (a body-level div of class "footnotes") are
//       the last, "notes.xhtml". The others are "chapter-1.xhtml", "chapter-2.xhtml" ... Every
//       document has the book's html and body elements (attributes of at most 256 bytes) and
//       a head of its own: its heading's text as title (the book's title for the text before
//       the first heading and the notes) and links to stylesheet.css and, when the whole
//       text's head has style elements, to document.css, which holds their CSS (`documentCss`;
//       a media attribute becomes an @media rule). A link to
//       "#id" whose id stands in another document points at that document ("chapter-2.xhtml#id"),
//       so references and notes resolve across files; links within a document stay as they
//       were. Each document says which manifest properties it needs ("svg", "mathml"). Nothing
//       when the text is not XML with an html root, a head and a body.
//   pointIntoChapters(navigation, book)
//       the navigation file (nav.xhtml, toc.ncx) with every reference to "main.xhtml#id"
//       pointing at the document that holds the id, and "main.xhtml" alone (or an id no
//       document holds) at the first document.
// The split and the rewriting are linear in the text: each node is visited a bounded number of
// times, and ids are found through one map.
#ifndef TOLV_RICHTEXT_EPUB_CHAPTERS_H
#define TOLV_RICHTEXT_EPUB_CHAPTERS_H

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tolv::richtext {

struct BookDocument {
    std::string name; // "chapter-1.xhtml"
    std::string xhtml;
    std::string properties; // "", "svg", "mathml" or "svg mathml"
};

struct ChapteredBook {
    std::vector<BookDocument> documents;         // in reading order
    std::map<std::string, std::string> fileOfId; // the document each id stands in
    std::string documentCss; // the whole text's style elements, as "document.css"
};

std::optional<ChapteredBook> splitIntoChapters(const std::string &xhtml);
std::string pointIntoChapters(const std::string &navigation, const ChapteredBook &book);

} // namespace tolv::richtext

#endif
