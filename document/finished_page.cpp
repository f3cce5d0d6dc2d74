// finished_page.cpp — see finished_page.h.
#include "document/finished_page.h"

#include "document/preview_math.h"
#include "document/mathjax.h"
#include "platform/user_defaults.h"

namespace tolv::preview {

std::string finishedPage(std::string page, const PageSettings& settings) {
    if (settings.allowScripts) return page;
    std::optional<std::string> mathJax;
    if (platform::UserDefaults::standardUserDefaults().boolForKey("addMathJax")) {
        mathJax = mathJaxLoaderAddress();
    } else if (settings.math && pageHoldsMath(page)) {
        // Without an address the page stays unchanged and mathJax stays empty, so the policy
        // permits no loader.
        mathJax = settings.localLoader ? settings.localLoader : localMathJaxAddress();
        if (mathJax) page = withMathJaxLoader(std::move(page), *mathJax);
    }
    const std::string nonce = makeNonce();
    if (settings.served && settings.served->serverScript) {
        const std::string script =
            "<script nonce=\"" + nonce + "\">" + settings.serverScript + "</script>\n";
        // The last closing tag is taken, since the same text may occur earlier in the page;
        // without one the script goes at the very end.
        size_t end = page.rfind("</body>");
        page.insert(end == std::string::npos ? page.size() : end, script);
    }
    // Runs last because it looks for the loader element in the page, and it must receive the same
    // nonce the server script carries.
    return withContentSecurityPolicy(std::move(page), mathJax, nonce, settings.served);
}

}  // namespace tolv::preview
