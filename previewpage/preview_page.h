// preview_page.h — the preview page of a document, as the plug-in hands it to its host, so
// that the document shown cannot take the preview elsewhere. The plug-in and the language
// server's preview request both make it here.
//
// previewPageOfDocument(document, path, css): the document's complete HTML with its Critic
// changes highlighted, a title block of its Title, Author and Date metadata (one entry a line,
// as text) first in the body, every http-equiv attribute made inert, the style sheet `css` in a
// style element right before "</head>" (after the document's header metadata), and a base element
// for the file at `path` (its percent-encoded file URL, escaped as an attribute) first in the head,
// before anything of the document, so that it is the one in force. No base element when
// `path` is empty.
#ifndef TOLV_PREVIEWPAGE_PREVIEW_PAGE_H
#define TOLV_PREVIEWPAGE_PREVIEW_PAGE_H

#include <string>

namespace tolv {

class TolvString;

namespace preview {

std::string previewPageOfDocument(TolvString &document, const std::string &path,
                                  const std::string &css);

// Makes every http-equiv attribute of the page inert: a document's meta element could
// otherwise navigate the preview ("refresh"), set a policy of its own or change its style.
// In every occurrence of the name, in any letter case, the hyphen becomes "&#45;". An attribute
// name is read letter by letter (no character references, only ASCII case folded), so no attribute
// called http-equiv is left, whatever parser reads the page and wherever the name stands; in
// text and attribute values the reference reads as the hyphen it replaces, so what the page
// shows does not change. The plug-in's own page pieces have no http-equiv attribute.
void makeHttpEquivInert(std::string &page);

// Inserts `element` as the first thing inside the page's head (after "<head>"), or in front of
// the page when it has none: a base element there is the first of the page, the one in force,
// whatever base elements the document's header metadata or raw HTML holds.
void insertFirstInHead(std::string &page, const std::string &element);

} // namespace preview
} // namespace tolv

#endif
