// preview_page.h — what the plug-in does to a converted page before handing it to the host, so
// that the document shown cannot take the preview elsewhere.
#ifndef TOLV_PLUGIN_PREVIEW_PAGE_H
#define TOLV_PLUGIN_PREVIEW_PAGE_H

#include <string>

namespace tolv::plugin {

// Makes every http-equiv attribute of the page inert: a document's meta element could
// otherwise navigate the preview ("refresh"), set a policy of its own or change its style.
// In every occurrence of the name, in any letter case, the hyphen becomes "&#45;". An attribute name
// is read letter by letter (no character references, only ASCII case folded), so no attribute
// called http-equiv is left, whatever parser reads the page and wherever the name stands; in
// text and attribute values the reference reads as the hyphen it replaces, so what the page
// shows does not change. The plug-in's own page pieces have no http-equiv attribute.
void makeHttpEquivInert(std::string& page);

// Inserts `element` as the first thing inside the page's head (after "<head>"), or in front of
// the page when it has none: a base element there is the first of the page, the one in force,
// whatever base elements the document's header metadata or raw HTML holds.
void insertFirstInHead(std::string& page, const std::string& element);

}  // namespace tolv::plugin

#endif
