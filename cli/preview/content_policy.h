// content_policy.h — previews are shown without running the document's scripts.
//
// withContentSecurityPolicy(page, mathJaxAddress, nonce) puts a Content-Security-Policy meta
// element at the very start of the page's head (before anything that could load a script):
//   - scripts: none at all; or, when mathJaxAddress is given and the page holds the MathJax
//     loader element for exactly that address, only that element (it gets the nonce) and the
//     scripts it loads itself ('strict-dynamic'); the document's own script elements, inline
//     handlers and javascript: links stay blocked;
//   - no plug-in objects, frames or form submissions; images, styles and fonts from files, data
//     URLs and the web as the page names them;
//   - base elements only with file URLs (the plug-in's own, first in the head, is one).
// A page without a head gets one in front of everything.
#ifndef TOLV_CLI_PREVIEW_CONTENT_POLICY_H
#define TOLV_CLI_PREVIEW_CONTENT_POLICY_H

#include <optional>
#include <string>
#include <string_view>

namespace tolv::preview {

std::string contentSecurityPolicy(bool allowMathJaxLoader, std::string_view nonce);

std::string withContentSecurityPolicy(std::string page,
                                      const std::optional<std::string>& mathJaxAddress,
                                      std::string_view nonce);

// A fresh random nonce (hexadecimal) for one page.
std::string makeNonce();

}  // namespace tolv::preview

#endif
