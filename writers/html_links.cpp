/*
 * html_links.cpp — links, images and the attribute lists of link definitions.
 */
#include "library/allocation.h"
#include "library/unique_ids.h"
#include "tolv/owned_text.h"
#include "writers/html_writer.h"
#include "writers/link_resolution.h"

#include <cstdlib>
#include <cstring>

namespace tolv::html {

namespace {

// Gathers the list's text in a temporary buffer and returns the characters as a string the caller
// must free; print_image holds it in an OwnedText. release() gives up the wrapper's ownership
// first, so the buffer is not freed a second time.
char *raw_text(node *list)
{
    tolv::OwnedBuffer raw(g_string_new(nullptr));
    print_raw_node_tree(raw.get(), list);
    return g_string_free(raw.release(), false);
}

bool is_nonempty(const char *text)
{
    return text != nullptr && text[0] != '\0';
}

bool starts_with(const char *text, const char *prefix)
{
    return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// An attribute node keeps its key in its own str and its value in the str of its first child. The
// result points into the tree, so callers must not free it; a missing attribute or one without a
// child gives null.
const char *attribute_value(node *attribute)
{
    if (attribute == nullptr || attribute->children == nullptr) return nullptr;
    return attribute->children->str;
}

// Writes the link back in bracket form. The first child is the text; later siblings, if there are
// some, fill a second pair of brackets, so children A and B give "[A][B]". Without siblings the
// link's own str follows, and failing that the label in brackets.
void print_unresolved_link(GString *out, node *link, const char *label, scratch_pad *scratch)
{
    node *first = link->children;
    g_string_append(out, "[");
    print_html_node(out, first, scratch);
    g_string_append(out, "]");
    if (first != nullptr && first->next != nullptr) {
        g_string_append(out, "[");
        print_html_node_tree(out, first->next, scratch);
        g_string_append(out, "]");
    } else if (link->str != nullptr) {
        print_html_string(out, link->str, scratch);
    } else {
        g_string_append(out, "[");
        print_attribute_text(out, label);
        g_string_append(out, "]");
    }
}

void print_image_style(GString *out, node *attributes)
{
    const char *height = attribute_value(node_for_attribute("height", attributes));
    const char *width = attribute_value(node_for_attribute("width", attributes));
    // Leaves before the attribute is opened, so an image without dimensions gets no empty style. A
    // height of 10px and a width of 20px give style="height:10px;width:20px;".
    if (height == nullptr && width == nullptr) return;
    g_string_append(out, " style=\"");
    if (height != nullptr) {
        g_string_append(out, "height:");
        print_attribute_text(out, height);
        g_string_append(out, ";");
    }
    if (width != nullptr) {
        g_string_append(out, "width:");
        print_attribute_text(out, width);
        g_string_append(out, ";");
    }
    g_string_append(out, "\"");
}

} // namespace

void print_attribute(GString *out, node *attribute, scratch_pad *)
{
    const char *key = attribute->str;
    // For images these two keys are already in the style attribute that print_image_style writes;
    // printing them here would state them twice.
    if (key == nullptr || std::strcmp(key, "height") == 0 || std::strcmp(key, "width") == 0) return;
    g_string_append(out, " ");
    print_attribute_text(out, key);
    g_string_append(out, "=\"");
    // A key without a value prints as key="", since print_attribute_text writes nothing for null.
    print_attribute_text(out, attribute_value(attribute));
    g_string_append(out, "\"");
}

void print_link(GString *out, node *link, scratch_pad *scratch)
{
    const writers::ResolvedLink resolution(link, scratch);
    if (resolution.how() == writers::ResolvedLink::kind::unresolved) {
        print_unresolved_link(out, link, resolution.label().c_str(), scratch);
        return;
    }
    // Read only once the unresolved case has returned: the code below dereferences data without a
    // null check, so a resolved link must have its link_data set.
    link_data *data = link->link_data;
    g_string_append(out, "<a");
    if (data->url != nullptr) {
        /* A mail address stays hidden from harvesters in its text as well as its href. */
        if (starts_with(data->url, "mailto")) state(scratch).obfuscate = true;
        g_string_append(out, " href=\"");
        print_html_string(out, data->url, scratch);
        g_string_append(out, "\"");
    }
    if (is_nonempty(data->title)) {
        g_string_append(out, " title=\"");
        print_html_string(out, data->title, scratch);
        g_string_append(out, "\"");
    }
    print_html_node_tree(out, data->attributes, scratch);
    g_string_append(out, ">");
    print_html_node_tree(out, link->children, scratch);
    g_string_append(out, "</a>");
    state(scratch).obfuscate = false;
}

void print_image(GString *out, node *image, scratch_pad *scratch)
{
    const bool block = image->key == IMAGEBLOCK;
    if (block) {
        pad(out, 2, scratch);
        g_string_append(out, "<figure>\n");
    }
    const writers::ResolvedLink resolution(image, scratch);
    if (resolution.how() == writers::ResolvedLink::kind::unresolved) {
        g_string_append(out, "![");
        print_html_node_tree(out, image->children, scratch);
        g_string_append(out, "][");
        print_attribute_text(out, resolution.label().c_str());
        g_string_append(out, "]");
        // The figure was opened before the link was resolved, so this early exit has to close it
        // as well.
        if (block) {
            g_string_append(out, "</figure>");
            scratch->padded = 0;
        }
        return;
    }
    link_data *data = image->link_data;
    g_string_append(out, "<img");
    if (data->url != nullptr) {
        g_string_append(out, " src=\"");
        print_attribute_text(out, data->url);
        g_string_append(out, "\"");
    }
    // The alt attribute is written even when there is nothing to put in it: without children the
    // title serves, and a null title leaves alt="". Children are collected as raw text and then
    // escaped, not rendered, which keeps element tags out of the attribute value.
    g_string_append(out, " alt=\"");
    if (image->children != nullptr) {
        const tolv::OwnedText alt(raw_text(image->children));
        print_html_string(out, alt.get(), scratch);
    } else {
        print_attribute_text(out, data->title);
    }
    g_string_append(out, "\"");
    if (!extension(FLAG_COMPATIBILITY, scratch->extensions) && data->label != nullptr) {
        const tolv::OwnedText id(label_from_string(data->label));
        // A label without letters gives no id, never an empty one; an image used again (or
        // labelled as a heading is) leaves the id to the element that has it first.
        if (*id != '\0' && tolv::take_id_if_free(scratch, id.get())) {
            g_string_append(out, " id=\"");
            print_attribute_text(out, id.get());
            g_string_append(out, "\"");
        }
    }
    if (is_nonempty(data->title)) {
        g_string_append(out, " title=\"");
        print_html_string(out, data->title, scratch);
        g_string_append(out, "\"");
    }
    if (data->attributes != nullptr) {
        // Height and width come out here as one style; the walk after it prints the remaining
        // attributes.
        print_image_style(out, data->attributes);
        print_html_node_tree(out, data->attributes, scratch);
    }
    g_string_append(out, " />");
    if (block) {
        // The caption renders only the first child, while the alt text above draws on the whole
        // child list. An image block without children gets a figure with no caption.
        if (image->children != nullptr) {
            g_string_append(out, "\n<figcaption>");
            print_html_node(out, image->children, scratch);
            g_string_append(out, "</figcaption>");
        }
        g_string_append(out, "</figure>");
        scratch->padded = 0;
    }
}

} // namespace tolv::html
