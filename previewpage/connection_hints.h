// connection_hints.h — the parts of a page that make a browser connect to a host, which no
// Content-Security-Policy prevents.
//
// Chromium connects to the host that a link element names with rel "preconnect" or
// "dns-prefetch", and to the host of a frame's address (even one the policy refuses to load),
// whatever the page's policy says; a frame's srcdoc document may hold such links in turn. The
// connection alone tells that host the page was opened. makeConnectionHintsInert puts
// "data-inert-" in front of the name of each such attribute: the rel of a link element that
// names either hint, and the src and srcdoc of iframe and frame elements (the policy lets no
// frame load, so they lose nothing). The value stays, for whoever reads the page. A rel value
// holding "&" counts as a hint: a character reference could spell one, and no rel a browser
// acts on needs one.
//
// The page is read as the browser's tokenizer reads a tag: "<" and the element's name in any
// letter case, ended by white space, "/" or ">", then attributes, quoted with " or ', or
// unquoted. Every such "<" of the page is looked at, even one inside a style or script element
// or in the attribute value of another element, whose text may then change: a page loses no
// hint it holds, at worst a word of such text. The cost is linear in the page.
#ifndef TOLV_PREVIEWPAGE_CONNECTION_HINTS_H
#define TOLV_PREVIEWPAGE_CONNECTION_HINTS_H

#include <string>

namespace tolv::preview {

void makeConnectionHintsInert(std::string &page);

} // namespace tolv::preview

#endif
