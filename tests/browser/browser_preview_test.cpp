// The preview as a browser shows it: tolv-preview writes the page (with its script-blocking
// policy), and headless Chromium loads it inside a test-only wrapper page whose own script
// reads the preview's DOM and computed styles and writes a report that --dump-dom prints. The
// preview page itself runs no script, so this is the way to see what its style sheet does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "chromium.h"
#include "document/mathjax.h"
#include "loopback_server.h"
#include "platform/process.h"
#include "platform/temporary_folder.h"
#include "previewpage/code_highlighting.h"
#include "previewpage/content_policy.h"
#include "tolv/compat.h"

namespace tolv::testing {
namespace {

namespace fs = std::filesystem;

const std::string kTool = std::string(TOLV_BINARY_DIR) + "/bin/tolv-preview";

std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The document to render: the example that shows every feature, else our own small one.
fs::path featureDocument()
{
    fs::path example = fs::path(TOLV_SOURCE_DIR) / "examples" / "every-feature.md";
    if (fs::exists(example)) return example;
    return fs::path(TOLV_TEST_DIR) / "features.md";
}

// "#d5f5dd" as the browser reports it, "rgb(213, 245, 221)".
std::string rgbOf(const std::string &hex)
{
    auto channel = [&](int i) {
        return std::to_string(std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16));
    };
    return "rgb(" + channel(0) + ", " + channel(1) + ", " + channel(2) + ")";
}

// The light-scheme value of a colour variable of the shipped style sheet.
std::string styleSheetColour(const std::string &variable)
{
    std::string css = readFile(fs::path(TOLV_SOURCE_DIR) / "resources" / "tolv.css");
    // The first definition is the light scheme's (the dark one follows in a media query).
    size_t at = css.find(variable + ":");
    if (at == std::string::npos) return "";
    size_t hash = css.find('#', at);
    if (hash == std::string::npos || hash + 7 > css.size()) return "";
    return rgbOf(css.substr(hash, 7));
}

const char *const kWrapperScript = R"JS(
// The writer's math spans (MathJax's output holds spans of class "math" of its own).
function mathSpans(d) {
  return Array.prototype.filter.call(d.querySelectorAll('span.math'), function (span) {
    return !span.parentElement.closest('.MathJax, .MathJax_Display');
  }).length;
}
// A page that loads MathJax typesets after its load event: wait (a bounded number of short
// steps, well inside the browser's time budget) until every math span holds typeset output.
function whenTypeset(then) {
  var frame = document.getElementById('preview'), tries = 0;
  (function check() {
    var d = frame.contentDocument, w = frame.contentWindow;
    var spans = mathSpans(d);
    var done = d.querySelectorAll('span.math span.MathJax, span.math div.MathJax_Display').length;
    if (!w.MathJax || done >= spans || ++tries > 40) then(); else setTimeout(check, 100);
  })();
}
window.addEventListener('load', function () { whenTypeset(report); });
function report() {
  var out = [];
  function put(key, value) { out.push(key + '=' + String(value).replace(/\n/g, ' ')); }
  try {
    var frame = document.getElementById('preview');
    var d = frame.contentDocument, w = frame.contentWindow;
    function style(element, property) {
      return element ? w.getComputedStyle(element).getPropertyValue(property) : 'missing';
    }
    put('title', d.title);
    put('styleSheets', d.styleSheets.length);
    put('scriptRan', d.documentElement.getAttribute('data-script-ran') || 'no');
    var heading = d.querySelector('h1[id], h2[id], h3[id], h4[id], h5[id], h6[id]');
    put('headingId', heading ? heading.id : '');
    var reference = d.querySelector('a.footnote[href^="#fn:"]');
    var note = reference ? d.getElementById(reference.getAttribute('href').substring(1)) : null;
    put('footnoteTarget', note ? note.tagName : 'none');
    put('footnoteAlign', style(reference, 'vertical-align'));
    var back = note ? note.querySelector('a.reversefootnote') : null;
    var backTarget = back ? d.getElementById(back.getAttribute('href').substring(1)) : null;
    put('backLinkTarget', backTarget === reference ? 'reference' : 'none');
    put('tableCells', d.querySelectorAll('table td, table th').length);
    var right = d.querySelector('td[style*="right"]');
    put('rightCellAlign', style(right, 'text-align'));
    var ins = d.querySelector('ins'), del = d.querySelector('del');
    put('ins', ins ? ins.textContent : '');
    put('del', del ? del.textContent : '');
    put('insBackground', style(ins, 'background-color'));
    put('delBackground', style(del, 'background-color'));
    put('delDecoration', style(del, 'text-decoration-line'));
    var comment = d.querySelector('mark + span.critic.comment');
    put('comment', comment ? comment.textContent : '');
    put('commentBackground', style(comment, 'background-color'));
    put('commentDisplay', style(comment, 'display'));
    put('bodyMaxWidth', style(d.body, 'max-width'));
    var image = d.querySelector('img');
    put('imageSource', image ? image.src : '');
    put('imageWidth', image ? image.naturalWidth : 0);
    put('mathSpans', mathSpans(d));
    put('mathInline', d.querySelectorAll('span.math > span.MathJax').length);
    put('mathDisplay', d.querySelectorAll('span.math > div.MathJax_Display > span.MathJax').length);
    var markers = [];
    d.querySelectorAll('div.footnotes li').forEach(function (entry) {
      markers.push(w.getComputedStyle(entry, '::marker').getPropertyValue('content'));
    });
    put('noteMarkers', markers.join('|'));
    var ids = [];
    d.querySelectorAll('div.footnotes li').forEach(function (entry) { ids.push(entry.id); });
    put('noteIds', ids.join('|'));
    var refs = [];
    d.querySelectorAll('a.footnote, a.citation').forEach(function (a) { refs.push(a.textContent); });
    put('noteReferences', refs.join('|'));
    var block = d.querySelector('header.title-block');
    put('titleBlock', block ? Array.prototype.map.call(block.children, function (e) {
      return e.tagName + '.' + e.className + ':' + e.textContent;
    }).join('|') : '');
    // Each code block: its language (the first class), how many coloured spans it holds, and
    // the colour of its first keyword.
    var blocks = [];
    d.querySelectorAll('pre > code').forEach(function (code) {
      var keyword = code.querySelector('.hljs-keyword');
      blocks.push(((code.getAttribute('class') || 'plain').split(' ')[0]) + ':' +
                  code.querySelectorAll('span[class^="hljs-"]').length + ':' +
                  (keyword ? style(keyword, 'color') : 'none'));
    });
    put('codeBlocks', blocks.join('|'));
  } catch (error) {
    put('error', error);
  }
  document.getElementById('report').textContent = out.join('\n');
}
)JS";

class BrowserPreview : public ::testing::Test {
protected:
    void SetUp() override
    {
        chromium = findChromium();
        if (!chromium) GTEST_SKIP() << kChromiumMissing;
        ASSERT_TRUE(folder.valid());
    }

    // Previews the document with tolv-preview, renders it and answers the wrapper's report.
    std::map<std::string, std::string> render(const fs::path &document,
                                              std::vector<std::string> toolOptions = {},
                                              const std::vector<std::string> &browserOptions = {})
    {
        std::vector<std::string> tool = {kTool, document.string(), "-o", pagePath()};
        tool.insert(tool.end(), toolOptions.begin(), toolOptions.end());
        auto previewed = platform::runProcess(tool);
        EXPECT_TRUE(previewed && previewed->succeeded())
            << (previewed ? previewed->standardError : "tolv-preview did not start");
        return renderPage(browserOptions);
    }

    // Where the framed page is; a test may write one of its own there and call renderPage.
    std::string pagePath() const { return folder.path() + "/page.html"; }

    // Renders the page at pagePath() inside the wrapper and answers the wrapper's report.
    std::map<std::string, std::string>
    renderPage(const std::vector<std::string> &browserOptions = {})
    {
        const std::string wrapper = folder.path() + "/wrapper.html";
        std::ofstream(wrapper)
            << "<!DOCTYPE html><html><head><title>wrapper</title></head><body>"
               "<iframe id=\"preview\" src=\"page.html\" width=\"1000\" height=\"800\">"
               "</iframe><pre id=\"report\">pending</pre><script>"
            << kWrapperScript << "</script></body></html>";

        platform::TemporaryFolder profile("chromium-profile");
        std::vector<std::string> browser = headlessChromium(*chromium, profile.path());
        // The wrapper reads the framed page, a file of its own folder.
        browser.insert(browser.end(), browserOptions.begin(), browserOptions.end());
        browser.insert(browser.end(),
                       {"--allow-file-access-from-files", "--virtual-time-budget=10000",
                        "--dump-dom", "file://" + wrapper});
        platform::ProcessOptions options;
        options.timeout = std::chrono::milliseconds(120000);
        auto rendered = platform::runProcess(browser, {}, options);
        EXPECT_TRUE(rendered && rendered->succeeded())
            << (rendered ? rendered->standardError : "chromium did not start");
        if (!rendered) return {};

        std::map<std::string, std::string> report;
        const std::string &dom = rendered->standardOutput;
        size_t start = dom.find("<pre id=\"report\">");
        size_t end = dom.find("</pre>", start);
        if (start == std::string::npos || end == std::string::npos) {
            ADD_FAILURE() << "no report in the dumped DOM:\n" << dom.substr(0, 2000);
            return {};
        }
        std::stringstream lines(dom.substr(start + 17, end - start - 17));
        std::string line;
        while (std::getline(lines, line)) {
            size_t equals = line.find('=');
            if (equals != std::string::npos)
                report[line.substr(0, equals)] = line.substr(equals + 1);
        }
        EXPECT_EQ(report.count("error"), 0u) << report["error"];
        return report;
    }

    std::optional<std::string> chromium;
    platform::TemporaryFolder folder{"browser"};
};

TEST_F(BrowserPreview, FeatureDocumentRendersStyled)
{
    const fs::path document = featureDocument();
    SCOPED_TRACE(document.string());
    auto report = render(document);

    const std::string text = readFile(document);
    char *title = extract_metadata_value(text.c_str(), 0, "title");
    std::string expectedTitle = title ? title : "";
    std::free(title);
    EXPECT_FALSE(expectedTitle.empty()) << "the document should have a title";
    EXPECT_EQ(report["title"], expectedTitle);

    EXPECT_FALSE(report["headingId"].empty());
    EXPECT_EQ(report["footnoteTarget"], "LI");
    EXPECT_EQ(report["backLinkTarget"], "reference");
    EXPECT_GT(std::atoi(report["tableCells"].c_str()), 0);
    EXPECT_FALSE(report["ins"].empty());
    EXPECT_FALSE(report["del"].empty());

    // The embedded style sheet is in force: values no browser default gives.
    EXPECT_GE(std::atoi(report["styleSheets"].c_str()), 1);
    EXPECT_EQ(report["insBackground"], styleSheetColour("--tolv-ins-background"));
    EXPECT_EQ(report["delBackground"], styleSheetColour("--tolv-del-background"));
    EXPECT_NE(report["delDecoration"].find("line-through"), std::string::npos);
    // A reviewer's comment stands beside its mark, shown in a colour of its own.
    EXPECT_FALSE(report["comment"].empty());
    EXPECT_EQ(report["commentBackground"], styleSheetColour("--tolv-comment-background"));
    EXPECT_NE(report["commentDisplay"], "none");
    EXPECT_EQ(report["footnoteAlign"], "super");
    EXPECT_NE(report["bodyMaxWidth"], "none");
    if (report["rightCellAlign"] != "missing") {
        EXPECT_EQ(report["rightCellAlign"], "right");
    }
    EXPECT_EQ(report["scriptRan"], "no");
    // The example's picture is there and loads.
    EXPECT_GT(std::atoi(report["imageWidth"].c_str()), 0) << report["imageSource"];
    // Every entry of the note list, citations included, carries the list's number in the
    // bracketed form of the references; the entries stand in number order, so that number
    // is the one the text's reference shows.
    std::stringstream markers(report["noteMarkers"]), ids(report["noteIds"]);
    std::string marker, id;
    int entries = 0;
    while (std::getline(markers, marker, '|') && std::getline(ids, id, '|')) {
        ++entries;
        EXPECT_EQ(id, "fn:" + std::to_string(entries));
        EXPECT_NE(marker.find("counter(list-item)"), std::string::npos) << id << ": " << marker;
        EXPECT_NE(marker.find("\"[\""), std::string::npos) << id << ": " << marker;
    }
    EXPECT_GE(entries, 3);
    EXPECT_NE(report["noteReferences"].find("[1]"), std::string::npos) << report["noteReferences"];
}

// Formulas are typeset by the MathJax installed here, under the policy that still keeps the
// document's own script from running; --no-math leaves them as TeX text.
TEST_F(BrowserPreview, MathIsTypesetOfflineAndDocumentScriptsStillDoNotRun)
{
    if (!fs::exists(std::string(kLocalMathJaxLoaderPath))) {
        GTEST_SKIP() << "MathJax is not installed (Debian package libjs-mathjax)";
    }
    const fs::path document = folder.path() + "/math.md";
    std::ofstream(document)
        << readFile(featureDocument())
        << "\n<script>document.documentElement.setAttribute('data-script-ran', 'yes');</script>\n";
    auto report = render(document);
    EXPECT_EQ(report["scriptRan"], "no");
    // The example has two inline formulas and two displayed ones, in both notations.
    EXPECT_EQ(report["mathSpans"], "4");
    EXPECT_EQ(report["mathInline"], "2");
    EXPECT_EQ(report["mathDisplay"], "2");

    auto plain = render(document, {"--no-math"});
    EXPECT_EQ(plain["mathSpans"], "4");
    EXPECT_EQ(plain["mathInline"], "0");
    EXPECT_EQ(plain["mathDisplay"], "0");
    EXPECT_EQ(plain["scriptRan"], "no");
}

// Pictures of the example's preview in the light and the dark colour scheme, left in the build
// folder (screenshots/) for a reviewer to look at.
TEST_F(BrowserPreview, ScreenshotsOfTheExampleInBothSchemes)
{
    const fs::path shots = fs::path(TOLV_BINARY_DIR) / "screenshots";
    fs::create_directories(shots);
    std::vector<std::string> tool = {kTool, featureDocument().string(), "-o", pagePath()};
    auto previewed = platform::runProcess(tool);
    ASSERT_TRUE(previewed && previewed->succeeded());
    std::map<std::string, std::string> pictures;
    for (const std::string scheme : {"light", "dark"}) {
        const fs::path picture = shots / ("every-feature-" + scheme + ".png");
        fs::remove(picture);
        platform::TemporaryFolder profile("chromium-profile");
        std::vector<std::string> browser = headlessChromium(*chromium, profile.path());
        browser.insert(browser.end(), {"--hide-scrollbars", "--allow-file-access-from-files",
                                       "--window-size=1000,4000", "--virtual-time-budget=10000",
                                       "--screenshot=" + picture.string(), "file://" + pagePath()});
        if (scheme == "dark") browser.push_back("--force-dark-mode");
        platform::ProcessOptions options;
        options.timeout = std::chrono::milliseconds(120000);
        auto shot = platform::runProcess(browser, {}, options);
        EXPECT_TRUE(shot && shot->succeeded())
            << (shot ? shot->standardError : "chromium did not start");
        pictures[scheme] = readFile(picture);
        EXPECT_EQ(pictures[scheme].substr(0, 4), "\x89PNG") << picture;
        std::cout << "screenshot: " << picture.string() << "\n";
    }
    EXPECT_NE(pictures["light"], pictures["dark"]) << "the dark scheme looks like the light one";
}

TEST_F(BrowserPreview, DocumentScriptsDoNotRun)
{
    const fs::path document = folder.path() + "/scripted.md";
    std::ofstream(document)
        << "Title: Scripted\n\nText.\n\n"
           "<script>document.documentElement.setAttribute('data-script-ran', 'yes');</script>\n";
    auto guarded = render(document);
    EXPECT_EQ(guarded["title"], "Scripted");
    EXPECT_EQ(guarded["scriptRan"], "no");

    // The same page without the policy does run it, so the check above can tell.
    auto open = render(document, {"--allow-scripts"});
    EXPECT_EQ(open["scriptRan"], "yes");
}

// A document's meta refresh, in its body or in its header metadata, must not take the preview
// away: the loopback page it names is never reached. The same element in a page of the test's
// own does reach it, so the check can tell.
TEST_F(BrowserPreview, DocumentMetaRefreshDoesNotNavigate)
{
    LoopbackServer server;
    ASSERT_TRUE(server.running());
    const std::string away = server.origin() + "/away.html";
    const fs::path document = folder.path() + "/refresh.md";
    std::ofstream(document)
        << "Title: Refresh\nHTML header: <meta http-equiv=\"refresh\" content=\"0;url="
        << server.origin() << "/head.html\">\n\nText.\n\n"
        << "<META HTTP-EQUIV=\"Refresh\" CONTENT=\"0; URL=" << away << "\">\n";
    auto report = render(document);
    EXPECT_EQ(report["title"], "Refresh");
    EXPECT_FALSE(server.reached("/head.html"));
    EXPECT_FALSE(server.reached("/away.html"));

    std::ofstream(pagePath()) << "<!DOCTYPE html><html><head><title>Control</title>"
                                 "<meta http-equiv=\"refresh\" content=\"0;url="
                              << server.origin() << "/control.html\"></head><body>x</body></html>";
    renderPage();
    EXPECT_TRUE(server.reached("/control.html")) << "the browser never followed a refresh here";
}

// A base element in the header metadata must not move relative addresses to another host: the
// preview's own base (the file's folder) is first in the head and the policy allows only file
// URLs as bases. Pages of the test's own show that such a base would be in force without the
// policy, and that the policy alone refuses it.
TEST_F(BrowserPreview, DocumentBaseElementIsNotInForce)
{
    LoopbackServer server;
    ASSERT_TRUE(server.running());
    const fs::path document = folder.path() + "/based.md";
    std::ofstream(document) << "Title: Based\nHTML header: <base href=\"" << server.origin()
                            << "/\">\n\n![picture](picture.png)\n";
    auto report = render(document);
    EXPECT_EQ(report["title"], "Based");
    EXPECT_EQ(report["imageSource"], "file://" + folder.path() + "/picture.png");
    EXPECT_FALSE(server.reached("/picture.png"));

    auto control = [&](const std::string &policy, const std::string &name) {
        std::ofstream(pagePath()) << "<!DOCTYPE html><html><head>" << policy << "<base href=\""
                                  << server.origin() << "/\"><title>Control</title></head><body>"
                                  << "<img src=\"" << name << "\"></body></html>";
        return renderPage();
    };
    control("", "open.png");
    EXPECT_TRUE(server.reached("/open.png")) << "the browser never used such a base here";
    const std::string policy = "<meta http-equiv=\"Content-Security-Policy\" content=\"" +
                               preview::contentSecurityPolicy(false, "") + "\">";
    auto refused = control(policy, "refused.png");
    EXPECT_FALSE(server.reached("/refused.png"));
    EXPECT_EQ(refused["imageSource"], "file://" + folder.path() + "/refused.png");
}

// `tolv --math --embed-css` makes a page that typesets its formulas with the MathJax installed
// here and shows the preview's styles, with no preview host and no network.
TEST_F(BrowserPreview, ConverterPageTypesetsMathOfflineInThePreviewsStyle)
{
    if (!fs::exists(std::string(kLocalMathJaxLoaderPath))) {
        GTEST_SKIP() << "MathJax is not installed (Debian package libjs-mathjax)";
    }
    const std::string converter = std::string(TOLV_BINARY_DIR) + "/bin/tolv";
    auto converted = platform::runProcess(
        {converter, "--math", "--embed-css", featureDocument().string(), "-o", pagePath()});
    ASSERT_TRUE(converted && converted->succeeded())
        << (converted ? converted->standardError : "tolv did not start");
    auto report = renderPage();
    EXPECT_EQ(report["mathSpans"], "4");
    EXPECT_EQ(report["mathInline"], "2");
    EXPECT_EQ(report["mathDisplay"], "2");
    EXPECT_EQ(report["footnoteAlign"], "super");
    EXPECT_NE(report["bodyMaxWidth"], "none");

    // The plain page, for contrast: neither typeset nor styled.
    converted =
        platform::runProcess({converter, "--full", featureDocument().string(), "-o", pagePath()});
    ASSERT_TRUE(converted && converted->succeeded());
    auto plain = renderPage();
    EXPECT_EQ(plain["mathInline"], "0");
    EXPECT_EQ(plain["bodyMaxWidth"], "none");
}

// The colour a highlight.js theme of the installed package gives to keywords, as the browser
// reports it.
std::string themeKeywordColour(const std::string &theme)
{
    const std::string css =
        readFile(std::string(preview::kLocalHighlighterFolder) + "/styles/" + theme + ".css");
    size_t at = css.find(".hljs-keyword");
    at = at == std::string::npos ? at : css.find("color:", at);
    at = at == std::string::npos ? at : css.find('#', at);
    return at == std::string::npos ? "" : rgbOf(css.substr(at, 7));
}

// A document with a title block and code: fenced code that names a language highlight.js
// knows, code that names none, and one that names a language it does not know.
const char *const kTitledCode = "Title: Coloured & titled\nAuthor: Ada Rivers\n\tBen Okafor\n"
                                "Date: March 2024\n\n# First section\n\n"
                                "```python\ndef greet(name):\n    return name\n```\n\n"
                                "```\ndef plain(): return 1\n```\n\n"
                                "```nosuchlanguage\ndef unknown(): return 1\n```\n";

// The preview shows the document's Title, Author and Date above its text, and colours fenced
// code by its language with the local highlight.js, in the light and the dark scheme; code
// that names no known language stays plain, and the document's own script still does not run.
TEST_F(BrowserPreview, TitleBlockAndCodeColouredByItsLanguage)
{
    if (!preview::localHighlighter()) {
        GTEST_SKIP() << "highlight.js is not installed (Debian package libjs-highlight.js)";
    }
    const fs::path document = folder.path() + "/coloured.md";
    std::ofstream(document)
        << kTitledCode
        << "\n<script>document.documentElement.setAttribute('data-script-ran', 'yes');</script>\n";
    const std::string light = themeKeywordColour("a11y-light");
    const std::string dark = themeKeywordColour("a11y-dark");
    ASSERT_FALSE(light.empty());
    ASSERT_NE(light, dark);
    struct Scheme {
        const char *name;
        std::vector<std::string> browserOptions;
        std::string keyword;
    };
    for (const Scheme &scheme :
         {Scheme{"light", {}, light}, Scheme{"dark", {"--force-dark-mode"}, dark}}) {
        SCOPED_TRACE(scheme.name);
        auto report = render(document, {}, scheme.browserOptions);
        // The dumped report is markup: its "&" reads "&amp;".
        EXPECT_EQ(report["titleBlock"], "H1.title:Coloured &amp; titled|P.author:Ada Rivers|"
                                        "P.author:Ben Okafor|P.date:March 2024");
        EXPECT_EQ(report["scriptRan"], "no");
        std::stringstream blocks(report["codeBlocks"]);
        std::string python, plain, unknown;
        std::getline(blocks, python, '|');
        std::getline(blocks, plain, '|');
        std::getline(blocks, unknown, '|');
        EXPECT_TRUE(python.starts_with("python:")) << report["codeBlocks"];
        EXPECT_GE(std::atoi(python.substr(7).c_str()), 2) << report["codeBlocks"];
        EXPECT_TRUE(python.ends_with(":" + scheme.keyword)) << report["codeBlocks"];
        EXPECT_EQ(plain, "plain:0:none");
        EXPECT_EQ(unknown, "nosuchlanguage:0:none");
    }

    // Without the highlighter the same block stays plain, so the check above can tell.
    auto plain = render(document, {"--allow-scripts"});
    EXPECT_TRUE(plain["codeBlocks"].starts_with("python:0:none")) << plain["codeBlocks"];
}

// `tolv --highlight` colours the code of its own page with the same highlight.js, offline;
// `tolv --full` alone leaves it plain.
TEST_F(BrowserPreview, ConverterPageColoursCodeWithHighlight)
{
    if (!preview::localHighlighter()) {
        GTEST_SKIP() << "highlight.js is not installed (Debian package libjs-highlight.js)";
    }
    const fs::path document = folder.path() + "/coloured.md";
    std::ofstream(document) << kTitledCode;
    const std::string converter = std::string(TOLV_BINARY_DIR) + "/bin/tolv";
    const std::string keyword = themeKeywordColour("a11y-light");
    for (const bool highlight : {true, false}) {
        SCOPED_TRACE(highlight ? "--highlight" : "--full");
        std::vector<std::string> command = {converter, "--full", document.string(), "-o",
                                            pagePath()};
        if (highlight) command.push_back("--highlight");
        auto converted = platform::runProcess(command);
        ASSERT_TRUE(converted && converted->succeeded())
            << (converted ? converted->standardError : "tolv did not start");
        const std::string blocks = renderPage()["codeBlocks"];
        const std::string others = "|plain:0:none|nosuchlanguage:0:none";
        ASSERT_TRUE(blocks.ends_with(others)) << blocks;
        const std::string python = blocks.substr(0, blocks.size() - others.size());
        if (highlight) {
            EXPECT_GE(std::atoi(python.substr(7).c_str()), 2) << blocks;
            EXPECT_TRUE(python.ends_with(":" + keyword)) << blocks;
        } else {
            EXPECT_EQ(python, "python:0:none");
        }
    }
}

} // namespace
} // namespace tolv::testing
