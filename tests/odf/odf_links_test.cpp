// Links and images: destinations and titles as attributes, sizes the document model takes, and
// the forms without a definition or a destination.
#include "odf_fixture.h"

namespace odf_test {
namespace {

TEST(OdfLinks, DestinationsAndTitlesAreEscapedAttributes)
{
    EXPECT_EQ(body("[a & b](http://x.org/?a=1&b=2 'T <&> \"q\"')\n"),
              "<text:p text:style-name=\"Standard\"><text:a xlink:type=\"simple\" "
              "xlink:href=\"http://x.org/?a=1&amp;b=2\""
              " office:name=\"T &lt;&amp;&gt; &quot;q&quot;\">a &amp; b</text:a></text:p>");
    EXPECT_TRUE(
        contains(body("[text][ref]\n\n[ref]: http://r.org\n"),
                 "<text:a xlink:type=\"simple\" xlink:href=\"http://r.org\">text</text:a>"));
}

TEST(OdfLinks, AReferenceWithoutADefinitionIsPrintedAsWritten)
{
    EXPECT_TRUE(
        contains(body("See [text][no <such>] here.\n"), "See [text][no &lt;such&gt;] here."));
    EXPECT_TRUE(contains(body("See ![alt][nothing] here.\n"), "See ![alt][nothing] here."));
}

TEST(OdfImages, SizesAreLengthsOrSharesOfTheTextWidth)
{
    const struct {
        const char *attributes;
        const char *outer, *inner;
    } cases[] = {
        // A share of the text width: style:rel-width, with the length it comes to on the page.
        {"width=\"50%\"", "svg:width=\"3.2500in\" style:rel-width=\"50%\"\n>",
         "draw:z-index=\"1\" >"},
        {"width=600px height=400PX", "svg:width=\"600pt\"\n>",
         "svg:height=\"400pt\"\nsvg:width=\"600pt\"\n>"},
        {"width=3in height=2cm", "svg:width=\"3in\"\n>",
         "svg:height=\"2cm\"\nsvg:width=\"3in\"\n>"},
        {"width=120", "svg:width=\"120pt\"\n>", "draw:z-index=\"1\" >"},
        // Without a width (or with one that is no size) the frame takes 95% of the text width.
        {"height=2cm", "svg:width=\"6.1750in\" style:rel-width=\"95%\"\n>", "draw:z-index=\"1\" >"},
        {"width=wide", "svg:width=\"6.1750in\" style:rel-width=\"95%\"\n>", "draw:z-index=\"1\" >"},
    };
    for (const auto &c : cases) {
        const std::string out = body(std::string("![Pic][p]\n\n[p]: p.png ") + c.attributes + "\n");
        EXPECT_TRUE(contains(out, std::string("draw:style-name=\"fr1\" ") + c.outer))
            << c.attributes << "\n"
            << out;
        EXPECT_TRUE(contains(out, c.inner)) << c.attributes << "\n" << out;
        EXPECT_FALSE(contains(out, "svg:width=\"95%\"")) << "a percentage is no length";
    }
}

TEST(OdfImages, ABlockImageHasItsCaptionAndAnInlineOneStandsInItsParagraph)
{
    const std::string block = body("![A & B < C](v&w.png)\n");
    EXPECT_TRUE(contains(block, "<draw:image xlink:href=\"v&amp;w.png\" xlink:type=\"simple\""))
        << block;
    EXPECT_TRUE(contains(
        block,
        "</text:sequence>: A &amp; B &lt; C</text:p></draw:text-box></draw:frame>\n</text:p>"))
        << block;
    const std::string inline_image = body("Text ![icon](i.png) more.\n");
    EXPECT_TRUE(contains(
        inline_image,
        "<text:p text:style-name=\"Standard\">Text <draw:frame text:anchor-type=\"as-char\""))
        << inline_image;
    EXPECT_TRUE(contains(inline_image, "</draw:text-box></draw:frame>\n more.</text:p>"))
        << inline_image;
}

TEST(OdfImages, AnImageWithoutADestinationShowsItsAlternateText)
{
    // A definition without a destination: the image resolves, but there is nothing to show.
    node *definition = mk_link(nullptr, "pic", nullptr, nullptr, nullptr);
    definition->key = LINKREFERENCE;
    node *image = mk_link(with_children(LIST, mk_str("the alt")), "pic", nullptr, nullptr, nullptr);
    image->key = IMAGEBLOCK;
    const std::string out = body_of(document_of_tree(seq({image, definition})));
    EXPECT_EQ(out, "<text:p text:style-name=\"Standard\">\nthe alt</text:p>");
    node *inline_image =
        mk_link(with_children(LIST, mk_str("alt")), "pic", nullptr, nullptr, nullptr);
    inline_image->key = IMAGE;
    node *second = mk_link(nullptr, "pic", nullptr, nullptr, nullptr);
    second->key = LINKREFERENCE;
    EXPECT_EQ(body_of(document_of_tree(
                  seq({with_children(PARA, seq({mk_str("a "), inline_image})), second}))),
              "<text:p text:style-name=\"Standard\">a alt</text:p>");
}

TEST(OdfLinks, ALinkWithoutADestinationKeepsItsText)
{
    node *definition = mk_link(nullptr, "ref", nullptr, nullptr, nullptr);
    definition->key = LINKREFERENCE;
    node *link = mk_link(with_children(LIST, mk_str("words")), "ref", nullptr, nullptr, nullptr);
    EXPECT_EQ(body_of(document_of_tree(seq({with_children(PARA, link), definition}))),
              "<text:p text:style-name=\"Standard\">words</text:p>");
}

} // namespace
} // namespace odf_test
