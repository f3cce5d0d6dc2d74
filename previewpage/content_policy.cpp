// content_policy.cpp — the Content-Security-Policy of a preview page.
#include "previewpage/content_policy.h"

#include <cctype>
#include <random>

#include "document/file_url.h"

namespace tolv::preview {

namespace {

// The loader element as the document layer writes it (see document/mathjax.h).
std::string mathJaxElementStart(const std::string &address)
{
    return "<script src=\"" + escapeHTMLAttribute(address) + "\"";
}

size_t headContentStart(const std::string &page)
{
    size_t head = page.find("<head>");
    if (head != std::string::npos) return head + 6;
    head = page.find("<head ");
    if (head != std::string::npos) {
        size_t end = page.find('>', head);
        if (end != std::string::npos) return end + 1;
    }
    return std::string::npos;
}

} // namespace

std::string contentSecurityPolicy(bool allowMathJaxLoader, std::string_view nonce,
                                  const std::optional<ServedPolicy> &served,
                                  const RemoteContent &remote, bool highlighter)
{
    const bool serverScript = served && served->serverScript;
    std::string scripts = "script-src 'none'";
    if ((allowMathJaxLoader || serverScript || highlighter) && !nonce.empty()) {
        scripts = "script-src 'nonce-" + std::string(nonce) + "'";
        if (allowMathJaxLoader) {
            scripts +=
                served ? (served->scriptFolder.empty() ? std::string() : " " + served->scriptFolder)
                       : std::string(" 'strict-dynamic'");
        }
    }
    // What the page may embed: a file page its files, a served page what its server serves,
    // either data URLs; the web only when the user allows it, since every address of another
    // host that a page loads tells that host when, where and by whom the document was read.
    std::string sources = served ? " data: " + served->origin : std::string(" file: data:");
    if (remote.allowed) {
        sources += " https: http:";
    } else if (allowMathJaxLoader && !remote.loaderOrigin.empty()) {
        sources += " " + remote.loaderOrigin; // the user's own MathJax server: its fonts
    }
    return "default-src 'none'; " + scripts + "; style-src 'unsafe-inline'" + sources +
           "; img-src" + sources + "; font-src" + sources + "; media-src" + sources +
           (served ? "; connect-src " + served->origin : std::string()) +
           "; object-src 'none'; frame-src 'none'; form-action 'none'"
           // The preview's base element comes first; a base element of the document pointing
           // at another server could still redirect every relative address.
           "; base-uri " +
           (served ? served->origin : std::string("file:"));
}

std::string webOrigin(std::string_view address)
{
    const size_t scheme = address.find("://");
    if (scheme == std::string_view::npos) return {};
    const std::string_view name = address.substr(0, scheme);
    if (name != "https" && name != "http") return {};
    const size_t end = address.find_first_of("/?#", scheme + 3);
    const std::string_view origin = address.substr(0, end);
    // Only a plain host[:port]: anything else would not read as one source of the policy.
    if (origin.size() == scheme + 3) return {};
    for (char c : origin.substr(scheme + 3)) {
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ||
                           c == ':' || c == '[' || c == ']';
        if (!plain) return {};
    }
    return std::string(origin);
}

std::string withContentSecurityPolicy(std::string page,
                                      const std::optional<std::string> &mathJaxAddress,
                                      std::string_view nonce,
                                      const std::optional<ServedPolicy> &served, bool allowRemote,
                                      bool highlighter)
{
    bool loaderAllowed = false;
    if (mathJaxAddress && !nonce.empty()) {
        const std::string element = mathJaxElementStart(*mathJaxAddress);
        size_t at = page.find(element);
        if (at != std::string::npos) {
            page.insert(at + 7, " nonce=\"" + std::string(nonce) + "\""); // after "<script"
            loaderAllowed = true;
        }
    }
    const std::string meta =
        "\n<meta http-equiv=\"Content-Security-Policy\" content=\"" +
        escapeHTMLAttribute(contentSecurityPolicy(
            loaderAllowed, nonce, served,
            RemoteContent{allowRemote, mathJaxAddress ? webOrigin(*mathJaxAddress) : ""},
            highlighter)) +
        "\"/>\n";
    size_t at = headContentStart(page);
    if (at == std::string::npos) {
        page.insert(0, "<head>" + meta + "</head>\n");
    } else {
        page.insert(at, meta);
    }
    return page;
}

std::string makeNonce()
{
    static constexpr char hex[] = "0123456789abcdef";
    std::random_device source;
    std::string nonce;
    for (int i = 0; i < 32; ++i) nonce.push_back(hex[source() & 0x0F]);
    return nonce;
}

} // namespace tolv::preview
