// content_policy.cpp — the Content-Security-Policy of a preview page.
#include "document/content_policy.h"

#include <random>

#include "document/file_url.h"

namespace tolv::preview {

namespace {

// The loader element as the document layer writes it (see document/mathjax.h).
std::string mathJaxElementStart(const std::string& address) {
    // The search for the loader is an exact text match, so attribute order, quoting and escaping
    // must stay the same as what the document layer writes. The closing ">" is left off, so
    // whatever follows the address does not matter.
    return "<script type=\"text/javascript\" src=\"" + escapeHTMLAttribute(address) + "\"";
}

size_t headContentStart(const std::string& page) {
    size_t head = page.find("<head>");
    if (head != std::string::npos) return head + 6;
    // The trailing space keeps "<header>" from matching while still finding a head with
    // attributes.
    head = page.find("<head ");
    if (head != std::string::npos) {
        size_t end = page.find('>', head);
        if (end != std::string::npos) return end + 1;
    }
    return std::string::npos;
}

}  // namespace

std::string contentSecurityPolicy(bool allowMathJaxLoader, std::string_view nonce,
                                  const std::optional<ServedPolicy>& served) {
    const bool serverScript = served && served->serverScript;
    std::string scripts = "script-src 'none'";
    // Without a nonce no script could be marked as allowed, so the policy stays at 'none' whatever
    // the flags say.
    if ((allowMathJaxLoader || serverScript) && !nonce.empty()) {
        scripts = "script-src 'nonce-" + std::string(nonce) + "'";
        if (allowMathJaxLoader) {
            // With nonce "ab12", a file page gets 'nonce-ab12' 'strict-dynamic', and a served page
            // gets 'nonce-ab12' followed by its folder, or the nonce alone when the folder is
            // empty.
            scripts += served ? (served->scriptFolder.empty() ? std::string() : " " + served->scriptFolder)
                              : std::string(" 'strict-dynamic'");
        }
    }
    // Carries its own leading space so that it can be appended to a source list, and is empty for
    // a file page. Such a page also gets no connect-src, so default-src 'none' blocks its
    // connections.
    const std::string self = served ? " " + served->origin : std::string();
    return "default-src 'none'; " + scripts +
           "; style-src 'unsafe-inline' file: data: https: http:" + self +
           "; img-src file: data: https: http:" + self +
           "; font-src file: data: https: http:" + self +
           "; media-src file: data: https: http:" + self +
           (served ? "; connect-src" + self : std::string()) +
           "; object-src 'none'; frame-src 'none'; form-action 'none'"
           // The preview's base element comes first; a base element of the document pointing
           // at another server could still redirect every relative address.
           "; base-uri " + (served ? served->origin : std::string("file:"));
}

std::string withContentSecurityPolicy(std::string page,
                                      const std::optional<std::string>& mathJaxAddress,
                                      std::string_view nonce,
                                      const std::optional<ServedPolicy>& served) {
    // Turns true only once the loader element has been found and given the nonce, so a missing
    // element leaves the policy without permission for it.
    bool loaderAllowed = false;
    if (mathJaxAddress && !nonce.empty()) {
        const std::string element = mathJaxElementStart(*mathJaxAddress);
        size_t at = page.find(element);
        if (at != std::string::npos) {
            // The 7 is the length of "<script", which makes the nonce the first attribute. Only
            // the first match gets it.
            page.insert(at + 7, " nonce=\"" + std::string(nonce) + "\"");  // after "<script"
            loaderAllowed = true;
        }
    }
    const std::string meta = "\n<meta http-equiv=\"Content-Security-Policy\" content=\"" +
                             escapeHTMLAttribute(contentSecurityPolicy(loaderAllowed, nonce, served)) +
                             "\"/>\n";
    // Looked up after the nonce went in, because that insertion can shift offsets in the page.
    size_t at = headContentStart(page);
    if (at == std::string::npos) {
        page.insert(0, "<head>" + meta + "</head>\n");
    } else {
        page.insert(at, meta);
    }
    return page;
}

std::string makeNonce() {
    static constexpr char hex[] = "0123456789abcdef";
    std::random_device source;
    std::string nonce;
    // Each digit takes the low four bits of one draw, so 32 digits carry 128 bits.
    for (int i = 0; i < 32; ++i) nonce.push_back(hex[source() & 0x0F]);
    return nonce;
}

}  // namespace tolv::preview
