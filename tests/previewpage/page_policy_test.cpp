// What a finished preview page may load: files and data URLs (a served page: its server),
// the web only when the user allows it, and no connection hints while it may not.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "platform/user_defaults.h"
#include "previewpage/connection_hints.h"
#include "previewpage/content_policy.h"
#include "previewpage/finished_page.h"

namespace tolv::testing {
namespace {

using Directives = std::map<std::string, std::set<std::string>>;

// "a x y; b z" as {a: {x, y}, b: {z}}.
Directives directivesOf(const std::string &policy)
{
    Directives directives;
    std::stringstream parts(policy);
    std::string part;
    while (std::getline(parts, part, ';')) {
        std::stringstream words(part);
        std::string name, source;
        words >> name;
        while (words >> source) directives[name].insert(source);
    }
    return directives;
}

// The policy of a finished page, its attribute's quotes read back.
std::string policyOfPage(const std::string &page)
{
    const std::string start = "Content-Security-Policy\" content=\"";
    const size_t at = page.find(start);
    if (at == std::string::npos) return "";
    std::string policy =
        page.substr(at + start.size(), page.find('"', at + start.size()) - at - start.size());
    for (size_t quote; (quote = policy.find("&#39;")) != std::string::npos;)
        policy.replace(quote, 5, "'");
    return policy;
}

const char *const kEmbedding[] = {"img-src", "style-src", "font-src", "media-src"};

TEST(PagePolicy, EmbedsLocalContentAndTheWebOnlyWhenAllowed)
{
    const preview::ServedPolicy served{"http://127.0.0.1:8000", "", true};
    struct Case {
        const char *name;
        std::optional<preview::ServedPolicy> served;
        preview::RemoteContent remote;
        std::set<std::string> local;
        bool web;
        std::string loaderOrigin; // a source that must be there besides
    };
    const Case cases[] = {
        {"file page", std::nullopt, {}, {"file:", "data:"}, false, ""},
        {"file page, allowed", std::nullopt, {true, ""}, {"file:", "data:"}, true, ""},
        {"served page", served, {}, {"data:", "http://127.0.0.1:8000"}, false, ""},
        {"served page, allowed", served, {true, ""}, {"data:", "http://127.0.0.1:8000"}, true, ""},
        {"the user's MathJax server",
         std::nullopt,
         {false, "https://math.example"},
         {"file:", "data:"},
         false,
         "https://math.example"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Directives policy =
            directivesOf(preview::contentSecurityPolicy(true, "n0nce", c.served, c.remote));
        EXPECT_EQ(policy["default-src"], std::set<std::string>{"'none'"});
        for (const char *directive : kEmbedding) {
            SCOPED_TRACE(directive);
            std::set<std::string> &sources = policy[directive];
            for (const std::string &source : c.local) {
                EXPECT_EQ(sources.count(source), 1u) << source;
            }
            EXPECT_EQ(sources.count("http:"), c.web ? 1u : 0u);
            EXPECT_EQ(sources.count("https:"), c.web ? 1u : 0u);
            if (!c.loaderOrigin.empty()) {
                EXPECT_EQ(sources.count(c.loaderOrigin), 1u);
            }
            const size_t expected =
                c.local.size() + (c.web ? 2 : 0) + (c.loaderOrigin.empty() ? 0 : 1) +
                (std::string(directive) == "style-src" ? 1 : 0); // 'unsafe-inline'
            EXPECT_EQ(sources.size(), expected);
        }
    }
}

TEST(PagePolicy, WebOriginOfALoaderAddress)
{
    const std::pair<const char *, const char *> cases[] = {
        {"https://cdn.example/mathjax/MathJax.js?config=X", "https://cdn.example"},
        {"http://127.0.0.1:8080/MathJax.js", "http://127.0.0.1:8080"},
        {"https://cdn.example", "https://cdn.example"},
        {"file:///usr/share/javascript/mathjax/MathJax.js", ""},
        {"https://", ""},
        {"https://a b/MathJax.js", ""},
        {"https://a;script-src *", ""},
        {"javascript://x", ""},
    };
    for (const auto &[address, origin] : cases) {
        EXPECT_EQ(preview::webOrigin(address), origin) << address;
    }
}

// The file page, the served page and the language server's preview all finish their pages
// here: the option and the user default each open the page to the web, and nothing else does.
TEST(PagePolicy, FinishedPageFollowsTheOptionAndTheUserDefault)
{
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    const std::string page =
        "<html><head><link rel=\"preconnect\" href=\"https://tracker.example\"></head>"
        "<body><img src=\"https://tracker.example/pixel\"></body></html>";
    struct Case {
        const char *name;
        bool option;
        std::optional<bool> userDefault;
        bool web;
    };
    const Case cases[] = {
        {"default", false, std::nullopt, false},
        {"user default off", false, false, false},
        {"--allow-remote", true, std::nullopt, true},
        {"user default on", false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.userDefault)
            defaults.setBool(preview::kAllowRemoteContentDefaultsKey, *c.userDefault);
        preview::PageSettings settings;
        settings.allowRemote = c.option;
        const std::string finished = preview::finishedPage(page, settings);
        defaults.removeObjectForKey(preview::kAllowRemoteContentDefaultsKey);

        Directives policy = directivesOf(policyOfPage(finished));
        EXPECT_EQ(policy["img-src"].count("https:"), c.web ? 1u : 0u) << finished;
        EXPECT_EQ(finished.find(" rel=\"preconnect\"") != std::string::npos, c.web) << finished;
        // No page turns off the look-up of link hosts itself: no valid element does it (the
        // preview server's header does).
        EXPECT_EQ(finished.find("x-dns-prefetch-control"), std::string::npos) << finished;
    }
}

TEST(ConnectionHints, AttributesThatConnectAreRenamed)
{
    const std::pair<const char *, const char *> cases[] = {
        {"<link rel=\"preconnect\" href=\"https://h\">",
         "<link data-inert-rel=\"preconnect\" href=\"https://h\">"},
        {"<LINK REL='DNS-Prefetch' href=//h>", "<LINK data-inert-REL='DNS-Prefetch' href=//h>"},
        {"<link\thref=//h rel=preconnect>", "<link\thref=//h data-inert-rel=preconnect>"},
        {"<link/rel=\"icon preconnect\"/href=//h>",
         "<link/data-inert-rel=\"icon preconnect\"/href=//h>"},
        {"<link rel = \"\tpreconnect\n\" href=//h>",
         "<link data-inert-rel = \"\tpreconnect\n\" href=//h>"},
        // A character reference could spell a hint.
        {"<link rel=\"pre&#99;onnect\" href=//h>",
         "<link data-inert-rel=\"pre&#99;onnect\" href=//h>"},
        // Every such attribute of the element, and every element.
        {"<link rel=preconnect rel=dns-prefetch><link rel=preconnect>",
         "<link data-inert-rel=preconnect data-inert-rel=dns-prefetch>"
         "<link data-inert-rel=preconnect>"},
        // What a value holds does not end the tag early.
        {"<link title=\"a>b\" rel=preconnect>", "<link title=\"a>b\" data-inert-rel=preconnect>"},
        // Frames connect to their address even when the policy refuses to load it, and a
        // srcdoc document may hold hints of its own.
        {"<iframe src=\"https://h/\" title=t></iframe>",
         "<iframe data-inert-src=\"https://h/\" title=t></iframe>"},
        {"<IFrame SrcDoc=\"&lt;link rel=preconnect href=//h&gt;\">",
         "<IFrame data-inert-SrcDoc=\"&lt;link rel=preconnect href=//h&gt;\">"},
        {"<frame src=//h>", "<frame data-inert-src=//h>"},
        {"<link rel=\"preconnect", "<link data-inert-rel=\"preconnect"},
        // Left alone: other relations, other attributes and elements, names that only begin so.
        {"<link rel=\"stylesheet\" href=\"style.css\">", nullptr},
        {"<link data-rel=preconnect href=//h>", nullptr},
        {"<a rel=preconnect href=//h>a</a><img src=//h>", nullptr},
        {"<linker rel=preconnect><link-x rel=preconnect><iframes src=//h>", nullptr},
        {"<link rel=preconnected>", nullptr},
        {"<link title=\"<iframe src=//h>\">", nullptr},
        {"<p>rel=preconnect</p><link", nullptr},
    };
    for (const auto &[page, expected] : cases) {
        std::string made = page;
        preview::makeConnectionHintsInert(made);
        EXPECT_EQ(made, expected ? expected : page) << page;
    }
}

} // namespace
} // namespace tolv::testing
