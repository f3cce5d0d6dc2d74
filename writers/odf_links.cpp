/*
 * odf_links.cpp — links and images: resolution against the definitions, text:a, and the
 * framed picture with its caption.
 *
 * Sizes come from the attributes "width" and "height". ODF takes lengths in svg:width and
 * svg:height and shares of the text width in style:rel-width, so each value is read as one or
 * the other; a value that is neither is left out rather than written where the document model
 * has no room for it.
 */
#include "library/allocation.h"
#include "tolv/owned_text.h"
#include "writers/dimensions.h"
#include "writers/link_resolution.h"
#include "writers/odf_writer.h"
#include "writers/xml_text.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tolv::odf {
namespace {

// A frame without a width of its own takes this share of the text width.
constexpr double kDefaultWidthShare = 0.95;

bool is_nonempty(const char *text)
{
    return text != nullptr && text[0] != '\0';
}

// An image size as the document model takes it.
struct dimension {
    enum kind { none, length, share } kind = none;
    std::string text;    // a length with its unit ("600pt"), or a percentage ("50%")
    double fraction = 0; // for a share: the part of the text width, 0.5 for "50%"
};

// The digits of a number: [0-9]+(\.[0-9]*)? or \.[0-9]+ ; the length of the match, 0 for none.
size_t number_length(const std::string &text)
{
    size_t i = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    const size_t whole = i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const size_t fraction_start = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        if (whole == 0 && i == fraction_start) return 0;
    }
    return i;
}

dimension read_dimension(node *attributes, const char *name)
{
    dimension size;
    node *attribute = node_for_attribute(name, attributes);
    if (attribute == nullptr || attribute->children == nullptr) return size;
    const tolv::OwnedText corrected(correct_dimension_units(attribute->children->str));
    if (!corrected) return size;
    const std::string text = corrected.get();
    const size_t digits = number_length(text);
    if (digits == 0) return size;
    const std::string unit = text.substr(digits);
    if (unit == "%") {
        size.kind = dimension::share;
        size.text = text;
        size.fraction = std::strtod(text.c_str(), nullptr) / 100.0;
    } else if (unit == "cm" || unit == "mm" || unit == "in" || unit == "pt" || unit == "pc") {
        size.kind = dimension::length;
        size.text = text;
    } else if (unit.empty()) {
        // A bare number is a pixel count, as a browser reads it; print formats make it points.
        size.kind = dimension::length;
        size.text = text + "pt";
    }
    return size;
}

// The width attributes of a frame: a length as it stands, a share as style:rel-width with the
// length it comes to on the page (svg:width must be a length).
void print_width(GString *out, const dimension &width)
{
    if (width.kind == dimension::length) {
        g_string_append_printf(out, "svg:width=\"%s\"\n", width.text.c_str());
    } else {
        const double share = width.kind == dimension::share ? width.fraction : kDefaultWidthShare;
        g_string_append_printf(out, "svg:width=\"%.4fin\" style:rel-width=\"%s\"\n",
                               share * kTextWidthInches,
                               width.kind == dimension::share ? width.text.c_str() : "95%");
    }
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
    const dimension width = read_dimension(data->attributes, "width");
    const dimension height = read_dimension(data->attributes, "height");
    g_string_append(
        out,
        "<draw:frame text:anchor-type=\"as-char\"\ndraw:z-index=\"0\" draw:style-name=\"fr1\" ");
    print_width(out, width);
    g_string_append(
        out,
        ">\n<draw:text-box><text:p><draw:frame text:anchor-type=\"as-char\" draw:z-index=\"1\" ");
    if (width.kind != dimension::none && height.kind == dimension::length) {
        g_string_append_printf(out, "svg:height=\"%s\"\n", height.text.c_str());
        print_width(out, width);
    }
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
                               paragraph_style(scratch->odf_block));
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
        ++scratch->odf_note_depth;
        print_frame(out, image, scratch);
        --scratch->odf_note_depth;
        print_waiting_notes(out, scratch);
    }
    if (block) g_string_append(out, "</text:p>\n");
    scratch->padded = 1;
}

} // namespace tolv::odf
