// epub.h — an EPUB 3 book made from a complete HTML page (the document's converted HTML).
//
//   makeEpub(html, baseURL, options)
//       The book's archive bytes, or no book and the reason. The archive holds, in this order:
//       "mimetype" (stored, first, as readers require), META-INF/container.xml, content.opf,
//       nav.xhtml, toc.ncx (for readers of EPUB 2), stylesheet.css, document.css (the
//       document's own style elements, when it has any), the content documents in
//       reading order (title.xhtml when the metadata names a title or an author, then one
//       document a chapter and notes.xhtml, epub_chapters.h) and the images
//       (see epub_images.h for which images are copied and how they are named; `notes` says
//       which were left out and why). The package's dc:identifier and the NCX's dtb:uid are one
//       new random "urn:uuid:" identifier. The HTML may be any HTML a browser reads: it is
//       read and kept to what a book holds first (epub_html.h); when it gives no document at
//       all (an empty text) there is no book and the error is "The HTML of this document is
//       not valid for exporting to ePub".
//       Every step is checked: any failure gives no book and says why; a book is never partial.
//       The archive is made in a private temporary folder of its own, removed before the
//       answer; exports may run on several threads at once.
//       The book's CSS is the user default "styleSheet.css" (the "css" entry of the style-sheet
//       dictionary) when set, else builtInBookCSS().
//   ePubWithBaseURL(html, baseURL)
//       makeEpub with the default options; the error and every note go to the log.
#ifndef TOLV_RICHTEXT_EPUB_H
#define TOLV_RICHTEXT_EPUB_H

#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"

namespace tolv::richtext {

struct EpubOptions {
    // Folders, besides the document's, whose images (at any depth) the book may hold.
    std::vector<std::string> imageFolders;
    // A contents page: the navigation document (nav.xhtml) is also a page of the spine, after
    // the title page.
    bool contentsPage = false;
};

struct EpubResult {
    std::optional<std::string> book;
    std::string error;              // why there is no book
    std::vector<std::string> notes; // images left out of the book
};

EpubResult makeEpub(platform::StringView html, platform::StringView baseURL,
                    const EpubOptions &options = {});
std::optional<std::string> ePubWithBaseURL(platform::StringView html, platform::StringView baseURL);

} // namespace tolv::richtext

#endif
