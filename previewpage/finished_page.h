// finished_page.h — what the preview host does to the plug-in's page before anyone sees it:
// the local MathJax loader when the page holds math, highlight.js when it holds fenced code of
// a named language, and the content policy.
//
// finishedPage(page, settings):
//   - allowScripts: the page as the plug-in made it (no policy, no loader added);
//   - otherwise, when the user default "addMathJax" is on, the loader the document layer put
//     in the head (document/mathjax.h) is the one allowed; else, when `math` is on and the
//     page holds math, the loader at `localLoader` is added and allowed (nothing when
//     MathJax is not installed: the math stays TeX text);
//   - when `highlight` is on and the page holds fenced code that names its language, the local
//     highlight.js (code_highlighting.h) colours it under the page's nonce, loaded from
//     `highlighterScript` (nullopt: the installed one as a file URL); nothing when the package
//     is not installed;
//   - remote content (http and https addresses) stays blocked unless `allowRemote` is set
//     (tolv-preview --allow-remote) or the user default "previewAllowsRemoteContent" is on
//     (kAllowRemoteContentDefaultsKey), the opt-in of the plug-in's previews; the language
//     server's preview follows the same default. Blocked, the page's connection hints are
//     made inert as well (connection_hints.h);
//   - served: the page goes out from a preview server (see content_policy.h); `serverScript`
//     is then an inline script of the server's own put at the end of the body under the
//     page's nonce.
#ifndef TOLV_PREVIEWPAGE_FINISHED_PAGE_H
#define TOLV_PREVIEWPAGE_FINISHED_PAGE_H

#include <optional>
#include <string>
#include <string_view>

#include "previewpage/content_policy.h"

namespace tolv::preview {

// The user default that lets previews load from the web (off when missing).
inline constexpr std::string_view kAllowRemoteContentDefaultsKey = "previewAllowsRemoteContent";

struct PageSettings {
    bool allowScripts = false;
    bool allowRemote = false; // on: load from the web whatever the user default says
    bool math = true;
    // The local loader's address; nullopt: the installed one as a file URL.
    std::optional<std::string> localLoader;
    bool highlight = true;
    std::optional<std::string> highlighterScript;
    std::optional<ServedPolicy> served;
    std::string serverScript;
};

std::string finishedPage(std::string page, const PageSettings &settings);

} // namespace tolv::preview

#endif
