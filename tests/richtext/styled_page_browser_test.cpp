// tolv-doc style --html as a browser shows it: headless Chromium loads the page inside a
// test-only wrapper whose script reads the computed styles of the styled spans and writes a
// report that --dump-dom prints. A screenshot of the page stays in the build folder for the
// record (tests/richtext/styled-page.png). Skips when Chromium is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/process.h"
#include "platform/temporary_folder.h"
#include "styling_fixture.h"
#include "tests/browser/chromium.h"

namespace tolv::richtext {
namespace {

namespace fs = std::filesystem;

// For each piece of text, the computed styles of the first span that holds it.
const char *const kWrapperScript = R"JS(
window.addEventListener('load', function () {
  var out = [];
  try {
    var d = document.getElementById('page').contentDocument, w = d.defaultView;
    var pieces = {heading: 'Head', hashes: '##', emphasis: 'slanted', plain: 'plain',
                  added: 'added', deleted: 'removed', brace: '{++'};
    Object.keys(pieces).forEach(function (key) {
      var spans = d.querySelectorAll('span'), found = null;
      for (var i = 0; i < spans.length && !found; ++i)
        if (spans[i].textContent.indexOf(pieces[key]) >= 0) found = spans[i];
      var s = found ? w.getComputedStyle(found) : null;
      out.push(key + '=' + (s ? [s.fontSize, s.fontStyle, s.color, s.backgroundColor].join('|') : 'missing'));
    });
  } catch (error) { out.push('error=' + error); }
  document.getElementById('report').textContent = out.join('\n');
});
)JS";

// Arguments common to both Chromium runs. Callers add their own switches and end with the address
// to load.
std::vector<std::string> chromiumArguments(const std::string &chromium, const std::string &profile)
{
    std::vector<std::string> arguments = tolv::testing::headlessChromium(chromium, profile);
    // Chromium treats file: pages as separate origins. Without this switch the wrapper's script
    // could not reach into the iframe's document, and the report would hold an error.
    arguments.push_back("--allow-file-access-from-files");
    return arguments;
}

// Empty pieces between separators are kept, but a separator at the very end adds none: "a||b|"
// gives "a", "" and "b". An empty text gives no parts.
std::vector<std::string> split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator)) parts.push_back(part);
    return parts;
}

// The tool writes the page, a wrapper shows it in an iframe, and Chromium prints the wrapper's
// document once its script has filled in the report. The test then parses that report out of the
// printed text.
TEST(StyledPageInBrowser, HeadingsLargerEmphasisItalicMarkupDimmedCriticColoured)
{
    const auto chromium = tolv::testing::findChromium();
    if (!chromium) GTEST_SKIP() << tolv::testing::kChromiumMissing;
    platform::TemporaryFolder folder("styled-page");
    ASSERT_TRUE(folder.valid());
    fs::create_directories(folder.path() + "/config/tolv");
    // A defaults file of the test's own, so the tool does not pick up the settings of the person
    // running it.
    std::ofstream(folder.path() + "/config/tolv/defaults") << "useTolv = YES\n";
    std::ofstream(folder.path() + "/sheet.json") << testing::kTestSheet;
    std::ofstream(folder.path() + "/doc.md")
        << "## Head ##\n\nplain *slanted* {++added++} {--removed--}\n";

    // The page and the wrapper must lie in the same folder, because the iframe names "page.html"
    // by a relative address.
    const std::string page = folder.path() + "/page.html";
    auto styled = platform::runProcess({"env", "XDG_CONFIG_HOME=" + folder.path() + "/config",
                                        std::string(TOLV_BINARY_DIR) + "/bin/tolv-doc", "style",
                                        folder.path() + "/doc.md", "--sheet",
                                        folder.path() + "/sheet.json", "--html"});
    ASSERT_TRUE(styled && styled->succeeded())
        << (styled ? styled->standardError : "tolv-doc did not start");
    std::ofstream(page) << styled->standardOutput;
    const std::string wrapper = folder.path() + "/wrapper.html";
    // The report starts as "pending". If the script never runs, that text has no "=", no key is
    // stored, and the size check further down fails.
    std::ofstream(wrapper)
        << "<!DOCTYPE html><html><body><iframe id=\"page\" src=\"page.html\" width=\"900\" "
           "height=\"600\"></iframe><pre id=\"report\">pending</pre><script>"
        << kWrapperScript << "</script></body></html>";

    platform::ProcessOptions options;
    // Two minutes as the time limit for each Chromium run.
    options.timeout = std::chrono::milliseconds(120000);
    platform::TemporaryFolder profile("styled-page-profile");
    auto arguments = chromiumArguments(*chromium, profile.path());
    // The virtual time budget lets the page's clock run ahead by up to ten seconds, so loading and
    // the script can finish before the document is printed.
    arguments.insert(arguments.end(),
                     {"--virtual-time-budget=10000", "--dump-dom", "file://" + wrapper});
    auto rendered = platform::runProcess(arguments, {}, options);
    ASSERT_TRUE(rendered && rendered->succeeded())
        << (rendered ? rendered->standardError : "chromium did not start");

    const std::string &dom = rendered->standardOutput;
    const size_t start = dom.find("<pre id=\"report\">");
    // If the opening tag was not found, `start` is npos and this search finds nothing either, so
    // the assertion below covers both cases.
    const size_t end = dom.find("</pre>", start);
    ASSERT_TRUE(start != std::string::npos && end != std::string::npos) << dom.substr(0, 2000);
    std::map<std::string, std::vector<std::string>> report; // size, style, colour, background
    // 17 is the length of `<pre id="report">`. The text between the tags therefore starts at start
    // + 17 and is end - start - 17 characters long.
    for (const std::string &line : split(dom.substr(start + 17, end - start - 17), '\n')) {
        // A line looks like "plain=12px|normal|rgb(0, 0, 0)|...". It is cut at the first "=", and
        // the rest at "|", which does not occur in the colour values, while commas and spaces do.
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            report[line.substr(0, equals)] = split(line.substr(equals + 1), '|');
    }
    // `count` looks without inserting. The key exists only if the wrapper's script caught an
    // exception.
    ASSERT_EQ(report.count("error"), 0u);
    for (const char *key :
         {"heading", "hashes", "emphasis", "plain", "added", "deleted", "brace"}) {
        // A piece found in no span reports "missing", a single field. Requiring four fields makes
        // the indexes 0 to 3 below valid.
        ASSERT_EQ(report[key].size(), 4u) << key << ": " << dom.substr(start, end - start);
    }
    // `atof` stops at the unit, so "18px" reads as 18. Only the order of the two sizes matters
    // here.
    EXPECT_GT(std::atof(report["heading"][0].c_str()), std::atof(report["plain"][0].c_str()));
    EXPECT_EQ(report["emphasis"][1], "italic");
    EXPECT_EQ(report["plain"][1], "normal");
    // The sheet's markup grey: 0x99 is 153.
    EXPECT_EQ(report["hashes"][2], "rgb(153, 153, 153)");
    EXPECT_EQ(report["brace"][2], "rgb(153, 153, 153)");
    EXPECT_EQ(report["plain"][2], "rgb(0, 0, 0)");
    // Field 3 is the background; the marks for added and removed text show there and not in the
    // text colour.
    EXPECT_EQ(report["added"][3], "rgb(0, 255, 0)");
    EXPECT_EQ(report["deleted"][3], "rgb(255, 0, 0)");

    // The screenshot, for a person to look at.
    const std::string screenshot = std::string(TOLV_BINARY_DIR) + "/tests/richtext/styled-page.png";
    // A profile folder of its own, so the second run does not depend on what the first left
    // behind.
    platform::TemporaryFolder shotProfile("styled-page-shot");
    auto shot = chromiumArguments(*chromium, shotProfile.path());
    // Loads the page itself, without the wrapper, so the picture shows just what the tool wrote.
    shot.insert(shot.end(),
                {"--window-size=900,600", "--screenshot=" + screenshot, "file://" + page});
    auto taken = platform::runProcess(shot, {}, options);
    EXPECT_TRUE(taken && taken->succeeded() && fs::exists(screenshot))
        << (taken ? taken->standardError : "");
}

} // namespace
} // namespace tolv::richtext
