// What the preview page adds to a document's HTML of its own: the title block of its metadata,
// and the file's name as the title of a page with no word to title it by.
#include <gtest/gtest.h>

#include <string>

#include "document/tolv_string.h"
#include "platform/text.h"
#include "previewpage/preview_page.h"

namespace tolv::testing {
namespace {

std::string previewOf(const std::string &text, const std::string &path = "/notes/doc.md")
{
    auto document = TolvString::initWithString(platform::fromUTF8(text));
    return preview::previewPageOfDocument(*document, path, "");
}

// The title block stands first in the body, its entries in the order title, authors, date,
// one an entry a line of the value, as text; no block without any of the three.
TEST(PreviewPage, TitleBlockOfTheMetadata)
{
    const struct {
        const char *name;
        const char *text;
        const char *block; // what follows "<body>" and a line end; "" for no block
    } cases[] = {
        {"no metadata", "# Heading\n\nText.\n", ""},
        {"other keys only", "Keywords: a, b\n\nText.\n", ""},
        {"title only", "Title: Notes\n\nText.\n",
         "<header class=\"title-block\">\n<h1 class=\"title\">Notes</h1>\n</header>\n"},
        {"every part, authors on continuation lines, in the block's own order",
         "Date: 2 May\nAuthor: Ada Rivers\n\tBen Okafor\nTitle: Guide\n\nText.\n",
         "<header class=\"title-block\">\n<h1 class=\"title\">Guide</h1>\n"
         "<p class=\"author\">Ada Rivers</p>\n<p class=\"author\">Ben Okafor</p>\n"
         "<p class=\"date\">2 May</p>\n</header>\n"},
        {"markup is text",
         "Title: <script>alert(1)</script> & \"co\"\nAuthor: <b>me</b>\n\nText.\n",
         "<header class=\"title-block\">\n<h1 "
         "class=\"title\">&lt;script&gt;alert(1)&lt;/script&gt; "
         "&amp; &quot;co&quot;</h1>\n<p class=\"author\">&lt;b&gt;me&lt;/b&gt;</p>\n</header>\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string page = previewOf(c.text);
        const size_t body = page.find("<body>\n");
        ASSERT_NE(body, std::string::npos) << page;
        const std::string after = page.substr(body + 7);
        if (*c.block == '\0') {
            EXPECT_EQ(page.find("title-block"), std::string::npos) << after;
        } else {
            EXPECT_EQ(after.rfind(c.block, 0), 0u) << after;
            EXPECT_EQ(page.find("title-block"), page.rfind("title-block")) << "one block";
        }
    }
}

// A page without a title element's text (an empty document, or one whose text has no
// heading) is titled by its file's name, escaped; one the document titles keeps its title.
TEST(PreviewPage, UntitledPageIsTitledByItsFile)
{
    EXPECT_NE(previewOf("", "/notes/My <draft>.md").find("<title>My &lt;draft&gt;.md</title>"),
              std::string::npos);
    EXPECT_NE(previewOf("Just text.\n").find("<title>doc.md</title>"), std::string::npos);
    const std::string headed = previewOf("# Heading\n\nText.\n");
    EXPECT_NE(headed.find("<title>Heading</title>"), std::string::npos) << headed;
    EXPECT_EQ(headed.find("doc.md</title>"), std::string::npos);
    // Without a path there is no name to give: the document's own page stands.
    EXPECT_NE(previewOf("", "").find("<title></title>"), std::string::npos);
}

} // namespace
} // namespace tolv::testing
