// TolvString's OPML and HTML initialisers with the bundle's style sheets.
#include "document/document_resources.h"
#include "document_fixture.h"

namespace tolv::testing {
namespace {

// The line break in the first note is a character reference because an XML parser turns a literal
// one in an attribute into a space.
const std::string kOutline =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<opml version=\"1.0\"><head><title>Plan &amp; Do</title></head><body>\n"
    "<outline text=\"Intro\" _note=\"First line&#10;second line\">\n"
    "  <outline text=\"Deeper\" _note=\"Inside\"/>\n"
    "</outline>\n"
    "<outline text=\"Second\"/>\n"
    "<outline text=\"Metadata\"><outline text=\"Author\" _note=\"Ann\"/></outline>\n"
    "</body></opml>\n";

// Nesting depth gives the number of marks: Deeper lies one level inside Intro and gets two. The
// last outline, Metadata, makes no heading; its child moves up to the key lines after the title.
const std::string kOutlineAsTolv = "Title:\tPlan & Do\nAuthor:\tAnn\n\n"
                                   "# Intro\n\nFirst line\nsecond line\n\n"
                                   "## Deeper\n\nInside\n\n"
                                   "# Second\n\n";

// Folds a missing resource into an empty path, so a test that cares about the absence itself asks
// documentResourcePath() directly.
std::string resource(const char *name, const char *type)
{
    return documentResourcePath(name, type).value_or("");
}

TEST_F(DocumentTest, BundleStyleSheetsAreFound)
{
    EXPECT_FALSE(resource("opml2tolv", "xslt").empty());
    EXPECT_FALSE(resource("tolv", "xslt").empty());
    EXPECT_FALSE(documentResourcePath("missing", "xslt").has_value());
}

TEST_F(DocumentTest, OutlineBecomesTolvText)
{
    auto doc =
        TolvString::initWithOPMLPathToStylesheet(u16(kOutline), u16(resource("opml2tolv", "xslt")));
    EXPECT_EQ(u8(*doc->string()), kOutlineAsTolv);
    // The converted text can be edited, unlike one shared through initWithStringPointer().
    EXPECT_FALSE(doc->readonly());
    // The same through the bundle lookup of initWithOPML.
    EXPECT_EQ(u8(*TolvString::initWithOPML(u16(kOutline))->string()), kOutlineAsTolv);
}

TEST_F(DocumentTest, TextThatGivesNoTransformationIsKept)
{
    const std::string sheet = resource("opml2tolv", "xslt");
    struct Case {
        const char *name;
        std::string text;
        std::string sheet;
    };
    // Each row rules out the conversion for another reason: text that is not XML, XML without an
    // outline, a valid outline without a sheet, and nothing to convert. The input is also the
    // expected result.
    const Case cases[] = {
        {"plain Tolv text", "# Heading\n\nA *paragraph* & more.\n", sheet},
        {"XML that is no outline", "<p>Just <em>HTML</em></p>\n", sheet},
        {"missing style sheet", kOutline, "/nonexistent/opml2tolv.xslt"},
        {"empty text", "", sheet},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = TolvString::initWithOPMLPathToStylesheet(u16(c.text), u16(c.sheet));
        EXPECT_EQ(u8(*doc->string()), c.text);
    }
}

TEST_F(DocumentTest, HTMLBecomesTolvText)
{
    auto doc = TolvString::initWithHTML(
        u16("<html><head><title>Page</title></head><body>"
            "<h2>Part <em>one</em></h2><p>See <a href=\"http://example.org/\">this</a> and "
            "<strong>that</strong> in <code>x*y</code>.</p>"
            "<ul><li>first</li><li>second<ol><li>inner</li></ol></li></ul>"
            "<p>Changed <ins>new</ins><del>old</del>, 2*3.</p></body></html>"));
    // An asterisk in running text is escaped so that it cannot open emphasis, while the one in the
    // code span stays bare, because a backslash there would show. The inner list is indented by
    // four spaces and has its own numbering.
    EXPECT_EQ(u8(*doc->string()), "Title:\tPage\n\n"
                                  "## Part *one*\n\n"
                                  "See [this](http://example.org/) and **that** in `x*y`.\n\n"
                                  "* first\n* second\n    1. inner\n\n"
                                  "Changed {++new++}{--old--}, 2\\*3.\n\n");
    // HTML that is not well-formed XML stays as it is.
    EXPECT_EQ(u8(*TolvString::initWithHTML(u16("<p>open <b>tags"))->string()), "<p>open <b>tags");
}

} // namespace
} // namespace tolv::testing
