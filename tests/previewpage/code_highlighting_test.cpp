// Fenced code coloured with the local highlight.js: what the host puts into a page, under its
// nonce and its policy, and when it puts nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/temporary_folder.h"
#include "previewpage/code_highlighting.h"
#include "previewpage/finished_page.h"

namespace tolv::testing {
namespace {

namespace fs = std::filesystem;

const std::string kCodePage =
    "<!DOCTYPE html>\n<html>\n<head>\n<title>t</title>\n</head>\n<body>\n"
    "<pre><code class=\"python\">x = 1\n</code></pre>\n</body>\n</html>\n";

// The nonce the page's policy names ("" for none).
std::string policyNonce(const std::string &page)
{
    // The policy is written inside an HTML attribute, so its single quotes appear as &#39; and the
    // search has to use that spelling.
    const size_t at = page.find("script-src &#39;nonce-");
    if (at == std::string::npos) return "";
    // 22 is the length of the text searched for: 11 for "script-src ", 5 for the quote's reference
    // and 6 for "nonce-". The two must change together, or the nonce comes back cut or with a
    // stray prefix.
    const size_t start = at + 22;
    return page.substr(start, page.find("&#39;", start) - start);
}

TEST(CodeHighlighting, ThemesAndScriptComeFromTheFolder)
{
    platform::TemporaryFolder folder("highlighter");
    ASSERT_TRUE(folder.valid());
    const fs::path root = folder.path();
    EXPECT_FALSE(preview::localHighlighter(root.string())) << "no script: nothing";
    fs::create_directories(root / "styles");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before localHighlighter reads the folder. The files are added one by one, so each
    // expectation depends on what has been written up to that point.
    std::ofstream(root / "highlight.min.js") << "var hljs;";
    std::ofstream(root / "styles" / "a11y-light.css") << ".hljs-keyword { color: #111111; }";
    EXPECT_FALSE(preview::localHighlighter(root.string())) << "no dark theme: nothing";
    std::ofstream(root / "styles" / "a11y-dark.css") << ".hljs-keyword { color: #eeeeee; }";
    auto found = preview::localHighlighter(root.string());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->scriptAddress, "file://" + (root / "highlight.min.js").string());
    // The dark theme follows the light one because both style the same selectors with equal
    // weight: in dark mode the later rule wins.
    EXPECT_EQ(found->themes, ".hljs-keyword { color: #111111; }\n@media (prefers-color-scheme: "
                             "dark) {\n.hljs-keyword { color: #eeeeee; }\n}\n");

    // A theme that could end its style element is not taken.
    std::ofstream(root / "styles" / "a11y-dark.css") << "</style><script>alert(1)</script>";
    // Opening the dark theme again truncated it, while the script and the light theme are still
    // the ones accepted above. The replaced theme alone can therefore cause the empty result.
    EXPECT_FALSE(preview::localHighlighter(root.string()));
}

TEST(CodeHighlighting, ScriptsUnderTheNonceAtTheEndOfTheBody)
{
    const preview::Highlighter highlighter{"file:///h/highlight.min.js", ".a{}"};
    const std::string page = preview::withHighlighter(kCodePage, highlighter, "abc");
    const size_t style = page.find("<style>.a{}</style>\n</head>");
    // Both elements need the nonce, the one that loads the file and the inline one after it. The
    // search stops where the inline script's text begins, so that text is free to change.
    const size_t script = page.find("<script nonce=\"abc\" src=\"file:///h/highlight.min.js\">"
                                    "</script>\n<script nonce=\"abc\">");
    EXPECT_NE(style, std::string::npos) << page;
    ASSERT_NE(script, std::string::npos) << page;
    EXPECT_GT(script, page.find("</pre>"));
    // 10 is the length of "</script>" and its line end, so nothing may stand between the last
    // script and the closing tag. If the pair were missing, npos + 10 would wrap round to 9 and
    // the comparison would still fail.
    EXPECT_EQ(page.find("</body>"), page.find("</script>\n</body>") + 10) << page;
}

// The finished page: highlight.js and its policy where code names its language, and nothing
// without such code, with `highlight` off or with scripts allowed (no policy at all).
TEST(CodeHighlighting, FinishedPageColoursOnlyLanguageCode)
{
    if (!preview::localHighlighter())
        GTEST_SKIP() << "highlight.js is not installed (Debian package libjs-highlight.js)";
    const std::string script = "/highlight.min.js\"></script>";
    preview::PageSettings settings;
    const std::string coloured = preview::finishedPage(kCodePage, settings);
    const std::string nonce = policyNonce(coloured);
    // The nonce is read from the policy and then expected on the script element, since a browser
    // refuses a script whose nonce differs. An empty one has to stop the test here, or the next
    // search would look for nonce="".
    ASSERT_FALSE(nonce.empty()) << coloured.substr(0, 600);
    EXPECT_NE(coloured.find("<script nonce=\"" + nonce + "\" src=\"file://" +
                            std::string(preview::kLocalHighlighterFolder) + script),
              std::string::npos);
    EXPECT_NE(coloured.find("@media (prefers-color-scheme: dark)"), std::string::npos);

    // An address set here takes the place of the local file's in the src attribute. The same
    // ending, held in `script`, fits both addresses.
    settings.highlighterScript = "http://127.0.0.1:1/s/.tolv/highlight/highlight.min.js";
    EXPECT_NE(preview::finishedPage(kCodePage, settings)
                  .find("src=\"http://127.0.0.1:1/s/.tolv/highlight" + script),
              std::string::npos);

    std::string plainCode = kCodePage;
    // 15 is the length of the attribute with its leading space, which leaves a bare <code>
    // element.
    plainCode.replace(plainCode.find(" class=\"python\""), 15, "");
    // Each row departs from the coloured page above in one respect, so a failure points to one
    // condition.
    const struct {
        const char *name;
        std::string page;
        bool highlight;
        bool allowScripts;
    } plain[] = {
        {"code without a language", plainCode, true, false},
        {"highlight off", kCodePage, false, false},
        {"scripts allowed", kCodePage, true, true},
    };
    for (const auto &c : plain) {
        SCOPED_TRACE(c.name);
        preview::PageSettings off;
        off.highlight = c.highlight;
        off.allowScripts = c.allowScripts;
        const std::string page = preview::finishedPage(c.page, off);
        EXPECT_EQ(page.find(script), std::string::npos) << page;
        // This also catches the themes and the inline script, which the search for the file's
        // address would miss.
        EXPECT_EQ(page.find("hljs"), std::string::npos);
        // policyNonce gives "" for a page without a policy too, so the check means something only
        // in the rows that keep one.
        if (!c.allowScripts) {
            EXPECT_EQ(policyNonce(page), "") << "no script may run";
        }
    }
}

} // namespace
} // namespace tolv::testing
