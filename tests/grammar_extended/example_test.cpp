// The shipped example document uses every construct of the dialect; this keeps it so.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "extended_fixture.h"

namespace {

// Loads the example once and parses the same text twice: first into a tree dump that is searched
// for one node of each listed kind, then into HTML that is checked for the page title and the
// footnotes block.
TEST(ExampleDocument, UsesEveryFeature)
{
    std::ifstream file(std::string(TOLV_SOURCE_DIR) + "/examples/every-feature.md");
    // Stops here when the file can't be opened; otherwise the text would be empty and the kind
    // checks below would fail without showing the cause.
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    // FLAG_COMPATIBILITY must stay out: under it "$x$" is plain text, "[#cite]" becomes a LINK and
    // definition lists are not recognised.
    const int flags = FLAG_SMART | FLAG_NOTES | FLAG_CRITIC;
    const std::string dump = extended_test::tree_of(text.str(), flags);
    // A kind counts only under its full name: one DEFINITIONLIST holding two definitions gives 2
    // for DEFINITION, not 3, so TABLECAPTION can't stand in for TABLE.
    for (const char *kind : {"METADATA",
                             "HEADINGSECTION",
                             "AUTOLABEL",
                             "TABLE",
                             "TABLECAPTION",
                             "CAPTIONLABEL",
                             "EXTENDEDCELL",
                             "DEFINITIONLIST",
                             "NOTE",
                             "GLOSSARY",
                             "GLOSSARYSORTKEY",
                             "CITATIONREFERENCE",
                             "NOTCITED",
                             "NOTEREFERENCE",
                             "LINKREFERENCE",
                             "ATTRKEY",
                             "MATH",
                             "DOUBLEQUOTED",
                             "SINGLEQUOTED",
                             "ENDASH",
                             "EMDASH",
                             "ELLIPSIS",
                             "APOSTROPHE",
                             "SUPERSCRIPT",
                             "SUBSCRIPT",
                             "CRITICADDITION",
                             "CRITICDELETION",
                             "CRITICSUBSTITUTION",
                             "CRITICHIGHLIGHT",
                             "CRITICCOMMENT",
                             "ORDEREDLIST",
                             "BULLETLIST",
                             "BLOCKQUOTE",
                             "VERBATIM",
                             "FENCETYPE",
                             "CODE",
                             "LINK",
                             "IMAGEBLOCK",
                             "LINEBREAK",
                             "STRONG",
                             "EMPH"}) {
        // EXPECT rather than ASSERT, so a single run names every kind the example lacks.
        EXPECT_GT(extended_test::count_of(dump, kind), 0) << kind;
    }
    // Without FLAG_CRITIC, marks such as "{++a++}" are read as ordinary text in this pass.
    const std::string html = extended_test::html_of(text.str(), FLAG_SMART | FLAG_NOTES);
    EXPECT_TRUE(extended_test::contains(html, "<title>A Field Guide to the Tolv Dialect</title>"));
    EXPECT_TRUE(extended_test::contains(html, "<div class=\"footnotes\">"));
}

} // namespace
