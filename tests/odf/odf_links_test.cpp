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

// The caller's image sizes, as the services library reads them from the files: a few images
// by name, in pixels; any other destination has no known size.
bool fixture_image_size(void *context, const char *destination, double *width, double *height)
{
    ++*static_cast<int *>(context);
    const struct {
        const char *name;
        double width, height;
    } known[] = {{"small.png", 96, 48}, {"wide.png", 1200, 600}, {"tall.png", 100, 2000}};
    for (const auto &image : known) {
        if (std::string(destination) != image.name) continue;
        *width = image.width;
        *height = image.height;
        return true;
    }
    return false;
}

std::string body_with_image_sizes(const std::string &text, int *asked)
{
    tolv_options options = {};
    options.extensions = kDefaultFlags;
    options.format = TOLV_FORMAT_ODF;
    tolv_hooks hooks = {};
    hooks.image_size = fixture_image_size;
    hooks.image_size_context = asked;
    char *out = tolv_convert_with_hooks(text.c_str(), &options, &hooks, nullptr);
    const std::string document = out ? out : "<null>";
    std::free(out);
    return body_of(document);
}

TEST(OdfImages, FramesTakeTheImagesOwnSizeAndKeepItsRatioWithinTheTextColumn)
{
    const struct {
        const char *image, *attributes;
        const char *outer, *inner;
    } cases[] = {
        // The image's own size at 96 pixels to the inch; one side given, the other by the ratio.
        {"small.png", "", "svg:width=\"1.0000in\"\n>",
         "svg:height=\"0.5000in\"\nsvg:width=\"1.0000in\"\n>"},
        {"wide.png", "width=600px", "svg:width=\"6.2500in\"\n>",
         "svg:height=\"3.1250in\"\nsvg:width=\"6.2500in\"\n>"},
        {"wide.png", "height=2in", "svg:width=\"4.0000in\"\n>",
         "svg:height=\"2.0000in\"\nsvg:width=\"4.0000in\"\n>"},
        {"wide.png", "width=\"50%\"", "svg:width=\"3.2500in\" style:rel-width=\"50%\"\n>",
         "svg:height=\"1.6250in\"\nsvg:width=\"3.2500in\"\n>"},
        // Never wider than the column (1200 px is 12.5 in), nor taller than a page holds.
        {"wide.png", "", "svg:width=\"6.5000in\"\n>",
         "svg:height=\"3.2500in\"\nsvg:width=\"6.5000in\"\n>"},
        {"wide.png", "width=\"200%\"", "svg:width=\"6.5000in\"\n>",
         "svg:height=\"3.2500in\"\nsvg:width=\"6.5000in\"\n>"},
        {"tall.png", "", "svg:width=\"0.4000in\"\n>",
         "svg:height=\"8.0000in\"\nsvg:width=\"0.4000in\"\n>"},
        // Both sides given: as given, the ratio the writer's own.
        {"small.png", "width=3in height=2.54CM", "svg:width=\"3.0000in\"\n>",
         "svg:height=\"1.0000in\"\nsvg:width=\"3.0000in\"\n>"},
        {"unknown.png", "width=72pt height=96", "svg:width=\"1.0000in\"\n>",
         "svg:height=\"1.0000in\"\nsvg:width=\"1.0000in\"\n>"},
        // No size known: a width as given (a bare number is pixels), else 95% of the column;
        // the picture's own frame then has no size to give.
        {"unknown.png", "width=120", "svg:width=\"1.2500in\"\n>", "draw:z-index=\"1\" >"},
        {"unknown.png", "", "svg:width=\"6.1750in\" style:rel-width=\"95%\"\n>",
         "draw:z-index=\"1\" >"},
        // What is no size is left out: another unit, a sign, nothing but zero.
        {"small.png", "width=wide height=\"-3in\"", "svg:width=\"1.0000in\"\n>",
         "svg:height=\"0.5000in\"\nsvg:width=\"1.0000in\"\n>"},
        {"small.png", "width=0px", "svg:width=\"1.0000in\"\n>",
         "svg:height=\"0.5000in\"\nsvg:width=\"1.0000in\"\n>"},
    };
    for (const auto &c : cases) {
        int asked = 0;
        const std::string out = body_with_image_sizes(
            std::string("![Pic][p]\n\n[p]: ") + c.image + " " + c.attributes + "\n", &asked);
        const std::string label = std::string(c.image) + " " + c.attributes;
        EXPECT_TRUE(contains(out, std::string("draw:style-name=\"fr1\" ") + c.outer))
            << label << "\n"
            << out;
        EXPECT_TRUE(contains(out, c.inner)) << label << "\n" << out;
        EXPECT_FALSE(contains(out, "svg:width=\"95%\"")) << "a percentage is no length";
        EXPECT_EQ(asked, 1) << label;
    }
}

TEST(OdfImages, WithoutTheHookSizesComeFromTheDocumentAlone)
{
    // The plain entry points read no sizes: 600px is 6.25 in, and a width alone leaves the
    // picture's frame without a size (there is no ratio to take the height from).
    const std::string out = body("![Pic][p]\n\n[p]: wide.png width=600px height=300px\n");
    EXPECT_TRUE(contains(out, "svg:height=\"3.1250in\"\nsvg:width=\"6.2500in\"\n>")) << out;
    EXPECT_TRUE(contains(body("![Pic][p]\n\n[p]: wide.png width=600px\n"), "draw:z-index=\"1\" >"));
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
