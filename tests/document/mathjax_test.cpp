// The MathJax line: where its loader comes from and how it joins the document.
#include <filesystem>
#include <fstream>

#include "document/file_url.h"
#include "document/mathjax.h"
#include "document_fixture.h"
#include "platform/temporary_folder.h"

namespace tolv::testing {
namespace {

// Expected after the local file's address and the public one, but not after a configured address,
// which brings its own query.
const std::string kQuery = "?config=TeX-AMS-MML_HTMLorMML";
const std::string kPublic = "https://cdn.mathjax.org/mathjax/latest/MathJax.js" + kQuery;

// The steps follow the order of preference: a nonblank setting wins even when the local file
// exists, then a regular file at the local path, then the public address.
TEST(MathJaxAddress, ConfiguredThenLocalThenPublic)
{
    platform::TemporaryFolder folder("mathjax");
    ASSERT_TRUE(folder.valid());
    // The blank in the folder name shows that the address is percent-encoded while its slashes
    // stay.
    const std::string local = folder.path() + "/Math Jax/MathJax.js";
    std::filesystem::create_directories(folder.path() + "/Math Jax");
    std::ofstream(local) << "/* loader */";

    platform::UserDefaults defaults;
    EXPECT_EQ(mathJaxLoaderAddress(defaults, local),
              "file://" + folder.path() + "/Math%20Jax/MathJax.js" + kQuery);
    EXPECT_EQ(mathJaxLoaderAddress(defaults, folder.path() + "/none.js"), kPublic);
    EXPECT_EQ(mathJaxLoaderAddress(defaults, folder.path()), kPublic) << "a folder is no loader";

    defaults.setString("mathJaxURL", "   ");
    EXPECT_EQ(mathJaxLoaderAddress(defaults, local).rfind("file://", 0), 0u) << "blank is unset";
    // The line feed at the end is trimmed, and the address is otherwise used as it stands.
    defaults.setString("mathJaxURL", "https://math.example/MathJax.js?config=X\n");
    EXPECT_EQ(mathJaxLoaderAddress(defaults, local), "https://math.example/MathJax.js?config=X");
}

// The address sits inside a double-quoted attribute, so a raw quote would end it early. The line
// feed at the end lets the document's own text follow as the next line.
TEST(MathJaxAddress, MetadataLineEscapesTheAddress)
{
    EXPECT_EQ(mathJaxMetadataLine("https://h/MathJax.js?a=1&b=\"2\""),
              "html header:\t<script "
              "src=\"https://h/MathJax.js?a=1&amp;b=&quot;2&quot;\"></script>\n");
}

TEST_F(DocumentTest, MathJaxLineMakesACompleteDocument)
{
    // The fixture's SetUp switches MathJax off in these shared defaults, so the test has to switch
    // it on; TearDown removes both keys again.
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setBool("addMathJax", true);
    defaults.setString("mathJaxURL", "https://math.example/MathJax.js");
    const std::string element = "<script src=\"https://math.example/MathJax.js\"></script>";

    // Without metadata the line is a metadata block of its own.
    auto plain = document("Math $x^2$ here.\n");
    plain->updateConvertedStringForType(HTML_FORMAT);
    std::string html = u8(plain->htmlString());
    ASSERT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u) << html;
    size_t head = html.find("</head>");
    size_t script = html.find(element);
    ASSERT_NE(script, std::string::npos) << html;
    EXPECT_LT(script, head);
    EXPECT_NE(html.find("<span class=\"math\">"), std::string::npos) << html;

    // With metadata the line joins the document's block: the title stays.
    auto titled = document("Title: Sums\n\nBody.\n");
    std::string page = u8(titled->completeHTML());
    EXPECT_NE(page.find("<title>Sums</title>"), std::string::npos) << page;
    // find() gives npos, the largest value, when the element is absent, so a missing script fails
    // this comparison too.
    EXPECT_LT(page.find(element), page.find("</head>"));
    EXPECT_NE(page.find("<p>Body.</p>"), std::string::npos);
}

// Encoding works byte by byte on the UTF-8 path: the two bytes C3 A9 become %C3%A9.
TEST(FileURL, PercentEncodesEverythingButUnreservedCharacters)
{
    struct Case {
        const char *path;
        const char *url;
    };
    const Case cases[] = {
        {"/tmp/plain-file_1.~md", "file:///tmp/plain-file_1.~md"},
        {"/tmp/a\"b<c>&d e.md", "file:///tmp/a%22b%3Cc%3E%26d%20e.md"},
        {"/tmp/100%#?.md", "file:///tmp/100%25%23%3F.md"},
        {"/tmp/caf\xC3\xA9.md", "file:///tmp/caf%C3%A9.md"},
        {"/tmp/it's.md", "file:///tmp/it%27s.md"},
    };
    for (const Case &c : cases) EXPECT_EQ(fileURLForPath(c.path), c.url) << c.path;
    // A relative path still has to give an address with an absolute path, hence the third slash.
    EXPECT_EQ(fileURLForPath("rel/x.md").rfind("file:///", 0), 0u);
    EXPECT_EQ(escapeHTMLAttribute("a&\"'<>b"), "a&amp;&quot;&#39;&lt;&gt;b");
}

} // namespace
} // namespace tolv::testing
