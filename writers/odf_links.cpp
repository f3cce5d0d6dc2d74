/*
 * odf_links.cpp — links and images: resolution against the definitions, text:a, and the
 * framed picture with its caption.
 *
 * Sizes come from the attributes "width" and "height" and from the image's own size, which the
 * caller's hook tells (tolv_hooks.image_size; the library reads no file): image_geometry.h
 * decides the frame, in inches. ODF takes lengths in svg:width and svg:height and shares of the
 * text width in style:rel-width; a value that is neither is left out rather than written where
 * the document model has no room for it.
 */
#include "library/allocation.h"
#include "tolv/owned_text.h"
#include "writers/image_geometry.h"
#include "writers/link_resolution.h"
#include "writers/odf_writer.h"
#include "writers/xml_text.h"

#include <cmath>
#include <optional>

namespace tolv::odf {
namespace {

// A frame without a width of its own, of an image whose size is not known, takes this share
// of the text width.
constexpr double kDefaultWidthShare = 0.95;

bool is_nonempty(const char *text)
{
    return text != nullptr && text[0] != '\0';
}

writers::ImageLength read_dimension(node *attributes, const char *name)
{
    node *attribute = node_for_attribute(name, attributes);
    if (attribute == nullptr || attribute->children == nullptr) return {};
    return writers::read_image_length(attribute->children->str);
}

// The image's own size, from the caller's hook (tolv_hooks.image_size), if it tells one.
std::optional<writers::PixelSize> natural_size(const char *url, scratch_pad *scratch)
{
    if (scratch->image_size == nullptr || url == nullptr) return std::nullopt;
    writers::PixelSize size;
    if (!scratch->image_size(scratch->image_size_context, url, &size.width, &size.height))
        return std::nullopt;
    return size;
}

// The outer frame's width: the image's, as a share of the text width where the document gave
// one (style:rel-width, with the length it comes to: svg:width must be a length), and a fixed
// share of the text width where nothing tells it.
void print_outer_width(GString *out, const writers::ImageLength &given,
                       const writers::FrameSize &frame)
{
    // A share that was not scaled down to fit stays a share, so the frame follows the column.
    const bool share = given.kind == writers::ImageLength::kind::share && frame.width &&
                       std::fabs(*frame.width - given.fraction * kTextWidthInches) < 1e-9;
    if (share)
        g_string_append_printf(out, "svg:width=\"%.4fin\" style:rel-width=\"%g%%\"\n", *frame.width,
                               given.fraction * 100);
    else if (frame.width)
        g_string_append_printf(out, "svg:width=\"%.4fin\"\n", *frame.width);
    else
        g_string_append_printf(out, "svg:width=\"%.4fin\" style:rel-width=\"%g%%\"\n",
                               kDefaultWidthShare * kTextWidthInches, kDefaultWidthShare * 100);
}

void print_unresolved_image(GString *out, node *image, const char *label, scratch_pad *scratch)
{
    g_string_append(out, "![");
    print_odf_node_tree(out, image->children, scratch);
    g_string_append(out, "][");
    xml::append_text(out, label);
    g_string_append(out, "]");
}

void print_frame(GString *out, node *image, scratch_pad *scratch)
{
    link_data *data = image->link_data;
    const writers::ImageLength width = read_dimension(data->attributes, "width");
    const writers::FrameSize frame = writers::image_frame_size(
        width, read_dimension(data->attributes, "height"), natural_size(data->url, scratch),
        kTextWidthInches, kImageHeightInches);
    g_string_append(
        out,
        "<draw:frame text:anchor-type=\"as-char\"\ndraw:z-index=\"0\" draw:style-name=\"fr1\" ");
    print_outer_width(out, width, frame);
    g_string_append(
        out,
        ">\n<draw:text-box><text:p><draw:frame text:anchor-type=\"as-char\" draw:z-index=\"1\" ");
    // The picture's own frame needs both sides: LibreOffice shows a frame without them as a
    // small square.
    if (frame.width && frame.height)
        g_string_append_printf(out, "svg:height=\"%.4fin\"\nsvg:width=\"%.4fin\"\n", *frame.height,
                               *frame.width);
    g_string_append(out, "><draw:image xlink:href=\"");
    xml::append_attribute(out, data->url);
    g_string_append(out, "\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\""
                         " draw:filter-name=\"&lt;All formats&gt;\"/>\n</draw:frame></text:p>");
    if (image->key == IMAGEBLOCK) {
        g_string_append(out, "<text:p>");
        if (image->children != nullptr) {
            g_string_append(
                out,
                "Figure <text:sequence text:name=\"Figure\" text:formula=\"ooow:Figure+1\""
                " style:num-format=\"1\"> Update Fields to calculate numbers</text:sequence>: ");
            print_odf_node_tree(out, image->children, scratch);
        }
        g_string_append(out, "</text:p></draw:text-box></draw:frame>\n");
    } else {
        g_string_append(out, "</draw:text-box></draw:frame>\n");
    }
}

} // namespace

void print_link(GString *out, node *link, scratch_pad *scratch)
{
    const writers::ResolvedLink resolution(link, scratch);
    if (resolution.how() == writers::ResolvedLink::kind::unresolved) {
        node *first = link->children;
        g_string_append(out, "[");
        print_odf_node(out, first, scratch);
        g_string_append(out, "]");
        if (link->str != nullptr) {
            xml::append_text(out, link->str);
        } else {
            g_string_append(out, "[");
            xml::append_text(out, resolution.label().c_str());
            g_string_append(out, "]");
        }
        return;
    }
    link_data *data = link->link_data;
    // text:a must have a destination; a definition without one leaves the text alone.
    if (data->url == nullptr) {
        print_odf_node_tree(out, link->children, scratch);
        return;
    }
    g_string_append(out, "<text:a xlink:type=\"simple\" xlink:href=\"");
    xml::append_attribute(out, data->url);
    g_string_append(out, "\"");
    if (is_nonempty(data->title)) {
        g_string_append(out, " office:name=\"");
        xml::append_attribute(out, data->title);
        g_string_append(out, "\"");
    }
    g_string_append(out, ">");
    print_odf_node_tree(out, link->children, scratch);
    g_string_append(out, "</text:a>");
}

void print_image(GString *out, node *image, scratch_pad *scratch)
{
    const bool block = image->key == IMAGEBLOCK;
    if (block) {
        pad(out, 2, scratch);
        g_string_append_printf(out, "<text:p text:style-name=\"%s\">\n",
                               paragraph_style(state(scratch).block));
    }
    const writers::ResolvedLink resolution(image, scratch);
    if (resolution.how() == writers::ResolvedLink::kind::unresolved) {
        print_unresolved_image(out, image, resolution.label().c_str(), scratch);
    } else if (image->link_data->url == nullptr) {
        // Nothing to show: the alternate text stands in for the picture.
        print_odf_node_tree(out, image->children, scratch);
    } else {
        // LibreOffice drops a note in a frame's text box (the caption): the notes wait for the
        // frame's end.
        ++state(scratch).note_depth;
        print_frame(out, image, scratch);
        --state(scratch).note_depth;
        print_waiting_notes(out, scratch);
    }
    if (block) g_string_append(out, "</text:p>\n");
    scratch->padded = 1;
}

} // namespace tolv::odf
