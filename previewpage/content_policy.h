// content_policy.h — previews are shown without running the document's scripts.
//
// withContentSecurityPolicy(page, mathJaxAddress, nonce[, served]) puts a Content-Security-Policy
// meta element at the very start of the page's head (before anything that could load a script):
//   - scripts: none at all; or, when mathJaxAddress is given and the page holds the MathJax
//     loader element for exactly that address, only that element (it gets the nonce) and the
//     scripts it loads itself; with `highlighter`, the highlight.js elements the host put in
//     under the nonce (code_highlighting.h); the document's own script elements, inline
//     handlers and javascript: links stay blocked. A page read from a file lets the loader load
//     scripts from anywhere ('strict-dynamic': browsers match no folder of a file URL); a served
//     page names the one folder of its server that the loader may load from;
//   - no plug-in objects, frames or form submissions; images, styles, fonts and media from
//     files and data URLs only (a served page: from its own server and data URLs), nothing
//     from the web, so that opening a document tells no other host that it was read; with
//     allowRemote (the user's choice) from http and https addresses as well. A loader of the
//     user's own on a web server (the addMathJax default) may load its fonts from that server;
////   - base elements only with file URLs, or, on a served page, only its own server.
// A browser looks up the hosts of a page's links ahead of a click only for a page from a web
// server; the preview server turns that off by its X-DNS-Prefetch-Control header (a meta
// element of that name is no valid HTML), and a page read from a file has no such look-ups.
// A served page may also carry a script of the server's own (the live reload) under the same
// nonce, and may connect to its own server.
// A page without a head gets one in front of everything.
#ifndef TOLV_PREVIEWPAGE_CONTENT_POLICY_H
#define TOLV_PREVIEWPAGE_CONTENT_POLICY_H

#include <optional>
#include <string>
#include <string_view>

namespace tolv::preview {

// Whether the page may load from the web, and the origin ("https://host[:port]") of a MathJax
// loader on a web server, "" for none.
struct RemoteContent {
    bool allowed = false;
    std::string loaderOrigin;
};

// What differs for a page a preview server hands out.
struct ServedPolicy {
    std::string origin;        // "http://127.0.0.1:PORT"
    std::string scriptFolder;  // folder URL the MathJax loader loads from, "" for none
    bool serverScript = false; // the page holds a nonce'd script of the server's own
};

std::string contentSecurityPolicy(bool allowMathJaxLoader, std::string_view nonce,
                                  const std::optional<ServedPolicy> &served = std::nullopt,
                                  const RemoteContent &remote = {}, bool highlighter = false);

std::string withContentSecurityPolicy(std::string page,
                                      const std::optional<std::string> &mathJaxAddress,
                                      std::string_view nonce,
                                      const std::optional<ServedPolicy> &served = std::nullopt,
                                      bool allowRemote = false, bool highlighter = false);

// "scheme://host[:port]" of an http or https address, "" for any other (a file URL, or a host
// part with characters no policy source holds).
std::string webOrigin(std::string_view address);

// A fresh random nonce (hexadecimal) for one page.
std::string makeNonce();

} // namespace tolv::preview

#endif
