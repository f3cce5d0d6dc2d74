// epub_html.h — the page as the content of a book: any HTML read into well-formed XML that a
// reading system can show without running or fetching anything.
//
//   bookReadyHTML(html)
//       Reads the page (UTF-8) with libxml2's HTML parser, as a browser would read it: named
//       character references become characters, void elements (<br>, <hr>, <img>) and unclosed
//       elements are closed, attribute values are quoted. It then keeps of the tree only what
//       an EPUB content document may hold and needs nothing outside the book for:
//         - scripts go with their content (script, template), and so do embedded resources
//           that cannot be in the book and form controls (embed, source, track, param, area,
//           input, select, link, base); elements that name such a resource but have fallback
//           content (iframe, object, video, audio, canvas, picture, form ...) and every other
//           element a content document does not know (font, center, svg or math read as
//           HTML ...) give way to their content;
//         - html, head and body stay where they belong; in the head only title, meta with a
//           name or charset (never http-equiv) and style; a style element of the body moves to
//           the head; a style element or attribute that could load anything (url(, @import,
//           CSS escapes, expression) is dropped;
//         - attributes: the global ones (id, class, title, lang, dir, style, role, data-*,
//           aria-*) and each element's own (href of a, src, alt, width and height of img,
//           colspan of td ...), with values of the form they must have; every other one goes,
//           so no event handler (on...) stays; any attribute holding a javascript: or
//           vbscript: URL goes; an id given before goes, and so does a "#" link to no id;
//         - comments and processing instructions go; characters XML cannot hold are dropped.
//       The result is the tree serialised as XML (UTF-8, no declaration), or nothing when
//       the parser gives no document (an empty page, or a page past INT_MAX bytes).
#ifndef TOLV_RICHTEXT_EPUB_HTML_H
#define TOLV_RICHTEXT_EPUB_HTML_H

#include <optional>
#include <string>
#include <string_view>

namespace tolv::richtext {

std::optional<std::string> bookReadyHTML(std::string_view html);

} // namespace tolv::richtext

#endif
