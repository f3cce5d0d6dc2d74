// connection_hints.h — the hints of a page that make a browser open connections, which no
// Content-Security-Policy governs.
//
// A link element whose rel names "preconnect" or "dns-prefetch" makes Chromium look up the
// host and connect to it, whatever the page's policy allows it to load: the connection alone
// tells that host the page was opened. makeConnectionHintsInert renames the rel attribute of
// every such link element to data-inert-rel, so it is no longer a hint (its value stays, for
// whoever reads the page). A rel value holding "&" is renamed too: a character reference
// could spell either word, and no rel a browser acts on needs one.
//
// The page is read as the browser's tokenizer reads a tag: "<link" in any letter case, ended
// by white space, "/" or ">", then attributes, quoted with " or ', or unquoted. Every "<link"
// of the page is looked at, even one inside a style or script element, whose text it might
// then change: a page loses no hint it holds, at worst a word of such text.
#ifndef TOLV_DOCUMENT_CONNECTION_HINTS_H
#define TOLV_DOCUMENT_CONNECTION_HINTS_H

#include <string>

namespace tolv::preview {

void makeConnectionHintsInert(std::string &page);

} // namespace tolv::preview

#endif
