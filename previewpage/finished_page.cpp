// finished_page.cpp — see finished_page.h.
#include "previewpage/finished_page.h"

#include "document/mathjax.h"
#include "platform/user_defaults.h"
#include "previewpage/code_highlighting.h"
#include "previewpage/connection_hints.h"
#include "previewpage/preview_math.h"

namespace tolv::preview {

// Runs a page through the additions it needs and closes it with the content policy, unless
// allowScripts hands it back untouched. The order matters: a local MathJax loader must be in the
// page before withContentSecurityPolicy looks for its element. One nonce serves the highlighter,
// the server's script and the policy, since the browser runs an inline script only under the nonce
// its policy names.
std::string finishedPage(std::string page, const PageSettings &settings)
{
    if (settings.allowScripts) return page;
    const auto &defaults = platform::UserDefaults::standardUserDefaults();
    std::optional<std::string> mathJax;
    if (defaults.boolForKey("addMathJax")) {
        mathJax = mathJaxLoaderAddress();
    } else if (settings.math && pageHoldsMath(page)) {
        mathJax = settings.localLoader ? settings.localLoader : localMathJaxAddress();
        if (mathJax) page = withMathJaxLoader(std::move(page), *mathJax);
    }
    const std::string nonce = makeNonce();
    std::optional<Highlighter> highlighter;
    if (settings.highlight && pageHoldsLanguageCode(page)) highlighter = localHighlighter();
    if (highlighter) {
        if (settings.highlighterScript) highlighter->scriptAddress = *settings.highlighterScript;
        page = withHighlighter(std::move(page), *highlighter, nonce);
    }
    if (settings.served && settings.served->serverScript) {
        const std::string script =
            "<script nonce=\"" + nonce + "\">" + settings.serverScript + "</script>\n";
        // The last "</body>" counts, so one quoted earlier in the page does not draw the script
        // there; without any, the script goes at the very end.
        size_t end = page.rfind("</body>");
        page.insert(end == std::string::npos ? page.size() : end, script);
    }
    const bool remote = settings.allowRemote || defaults.boolForKey(kAllowRemoteContentDefaultsKey);
    if (!remote) makeConnectionHintsInert(page);
    return withContentSecurityPolicy(std::move(page), mathJax, nonce, settings.served, remote,
                                     highlighter.has_value());
}

} // namespace tolv::preview
