/*
 * latex_links.cpp — links as \href and \autoref, images as \includegraphics.
 */
#include "library/allocation.h"
#include "tolv/owned_text.h"
#include "writers/dimensions.h"
#include "writers/latex_writer.h"
#include "writers/link_resolution.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tolv::latex {

namespace {

// The text is followed by link->str if there is one, otherwise by the label in brackets: text
// Guide with label guide gives [Guide][guide].
void print_unresolved(GString *out, node *link, const std::string &label, Writer &w,
                      const char *opening)
{
    g_string_append(out, opening);
    print_node(out, link->children, w);
    g_string_append(out, "]");
    if (link->str != nullptr) {
        print_latex_string(out, link->str);
    } else {
        g_string_append(out, "[");
        print_latex_string(out, label.c_str());
        g_string_append(out, "]");
    }
}

// Returns a pointer into the tree, not a copy, so the caller must not free it. Null means that the
// attribute is absent or has no value node.
const char *attribute_value(node *attributes, const char *name)
{
    node *attribute = node_for_attribute(name, attributes);
    if (attribute == nullptr || attribute->children == nullptr) return nullptr;
    return attribute->children->str;
}

/* A length in a unit TeX reads, by its size in big points (1/72 inch); the font-relative
 * units have none. */
struct Unit {
    const char *name;
    double big_points;
};
constexpr Unit tex_units[] = {{"pt", 72.0 / 72.27},
                              {"bp", 1},
                              {"mm", 72.0 / 25.4},
                              {"cm", 72.0 / 2.54},
                              {"in", 72},
                              {"pc", 12 * 72.0 / 72.27},
                              {"dd", 1238.0 / 1157 * 72.0 / 72.27},
                              {"cc", 12 * 1238.0 / 1157 * 72.0 / 72.27},
                              {"sp", 72.0 / 72.27 / 65536},
                              {"em", 0},
                              {"ex", 0}};

/* Pixels as a screen shows them: 96 to the inch. */
constexpr double big_points_per_pixel = 72.0 / 96.0;

/* TeX stops the run at a dimension of 16384pt or more; a larger size is written as this one
 * (the image macros then bring it down to the line's width anyway). */
constexpr double largest_big_points = 16000;
/* The same bound for em and ex, whose size depends on the font: far beyond any page. */
constexpr double largest_font_relative = 1000;

/* A size as graphicx takes it: a number with a TeX unit (a bare number counts as points),
 * pixels (made big points), or a percentage. Anything else is no size, so the default
 * applies. The number is written plainly, since TeX reads no exponent. */
struct Size {
    enum { none, length, percent } kind = none;
    std::string text;
    double fraction = 0;
};

Size read_size(const char *written)
{
    Size size;
    const tolv::OwnedText owned(correct_dimension_units(written));
    const char *value = owned.get();
    if (value == nullptr) return size;
    // Read and written in the C locale's form whatever the host's locale: TeX reads '.'.
    double number = 0;
    const char *value_end = value + std::strlen(value);
    const auto [stop, error] = std::from_chars(value, value_end, number, std::chars_format::fixed);
    if (error != std::errc() || !(number >= 0) || !std::isfinite(number)) return size;
    const char *end = stop;
    if (std::strcmp(end, "%") == 0) {
        size.kind = Size::percent;
        size.fraction = number / 100;
        return size;
    }
    // correct_dimension_units made a final "px" into "pt": pixels are read from the original.
    const size_t length = std::strlen(value);
    const bool pixels = length >= 2 && std::strlen(written) == length &&
                        std::tolower(static_cast<unsigned char>(written[length - 2])) == 'p' &&
                        std::tolower(static_cast<unsigned char>(written[length - 1])) == 'x';
    const char *unit = pixels ? "bp" : *end == '\0' ? "pt" : end;
    if (pixels) number *= big_points_per_pixel;
    for (const Unit &known : tex_units) {
        if (std::strcmp(unit, known.name) != 0) continue;
        const double largest =
            known.big_points > 0 ? largest_big_points / known.big_points : largest_font_relative;
        char text[32]; // the largest number is 16000 / (1/65536 pt in bp), twelve digits and two
        const auto written_to = std::to_chars(text, text + sizeof text, std::min(number, largest),
                                              std::chars_format::fixed, 2);
        if (written_to.ec != std::errc()) return size;
        size.kind = Size::length;
        size.text.assign(text, written_to.ptr);
        // 200.00 is written 200, and 0.50 is 0.5.
        while (size.text.back() == '0') size.text.pop_back();
        if (size.text.back() == '.') size.text.pop_back();
        size.text.append(unit);
    }
    return size;
}

void print_size(GString *out, const char *name, const Size &size, const char *relative,
                const char *fallback)
{
    if (size.kind == Size::percent)
        g_string_append_printf(out, "%s=%.4f%s", name, size.fraction, relative);
    else if (size.kind == Size::length)
        g_string_append_printf(out, "%s=%s", name, size.text.c_str());
    else
        g_string_append(out, fallback);
}

void print_graphics_options(GString *out, node *attributes)
{
    const Size width = read_size(attribute_value(attributes, "width"));
    const Size height = read_size(attribute_value(attributes, "height"));
    if (width.kind == Size::none && height.kind == Size::none) {
        g_string_append(out, "keepaspectratio,width=\\textwidth,height=0.75\\textheight");
        return;
    }
    if (width.kind == Size::none || height.kind == Size::none)
        g_string_append(out, "keepaspectratio,");
    print_size(out, "width", width, "\\textwidth", "width=\\textwidth");
    g_string_append(out, ",");
    print_size(out, "height", height, "\\textheight", "height=0.75\\textheight");
}

} // namespace

void print_link(GString *out, node *link, Writer &w)
{
    const writers::ResolvedLink resolution(link, w.scratch);
    if (resolution.how() == writers::ResolvedLink::kind::unresolved) {
        print_unresolved(out, link, resolution.label(), w, "[");
        return;
    }
    const link_data *data = link->link_data;
    const char *url = data->url != nullptr ? data->url : "";
    const std::string text = print_to_string(link->children, w);
    if (url[0] == '#') {
        // A target in the document: its \label is a label made the same way.
        const tolv::OwnedText target(
            label_from_string(data->label != nullptr ? data->label : url + 1));
        if (!text.empty()) g_string_append_printf(out, "%s (", text.c_str());
        g_string_append_printf(out, "\\autoref{%s}", target.get());
        if (!text.empty()) g_string_append(out, ")");
    } else {
        const std::string raw = raw_text(link->children);
        const bool shows_destination =
            raw.compare(url) == 0 || (std::strlen(url) >= 7 && raw.compare(url + 7) == 0);
        g_string_append(out, "\\href{");
        print_latex_url(out, url);
        g_string_append_printf(out, "}{%s}", text.c_str());
        if (!shows_destination && w.moving_depth == 0) {
            const tolv::OwnedBuffer note(g_string_new("\\href{"));
            print_latex_url(note.get(), url);
            g_string_append(note.get(), "}{");
            print_latex_string(note.get(), url);
            g_string_append(note.get(), "}");
            if (notes_stand_inline(w))
                g_string_append(out, inline_note(note->str).c_str());
            else
                g_string_append_printf(out, "\\footnote{%s}", note->str);
        }
    }
}

void print_image(GString *out, node *image, Writer &w)
{
    const bool block = image->key == IMAGEBLOCK;
    if (block) pad(out, 2, w.scratch);
    const writers::ResolvedLink resolution(image, w.scratch);
    if (resolution.how() == writers::ResolvedLink::kind::unresolved) {
        print_unresolved(out, image, resolution.label(), w, "![");
        if (block) w.scratch->padded = 0;
        return;
    }
    const link_data *data = image->link_data;
    // A float cannot stand in a macro argument (a note): there the image stands in the text.
    const bool as_float = block && w.argument_depth == 0;
    if (as_float) g_string_append(out, "\\begin{figure}[htbp]\n\\centering\n");
    if (is_includable_path(data->url)) {
        g_string_append(out, "\\includegraphics[");
        print_graphics_options(out, data->attributes);
        g_string_append(out, "]{");
        print_file_path(out, data->url);
        g_string_append(out, "}");
    } else {
        // A remote image, or a name graphicx cannot read: a link to it, never a failed compile.
        g_string_append(out, "\\href{");
        print_latex_url(out, data->url);
        g_string_append(out, "}{\\texttt{");
        print_latex_string(out, data->url);
        g_string_append(out, "}}");
    }
    if (block) {
        if (image->children != nullptr) {
            if (as_float) {
                g_string_append(out, "\n\\caption{");
                ++w.moving_depth;
                print_tree(out, image->children, w);
                --w.moving_depth;
                g_string_append(out, "}");
            } else {
                g_string_append(out, "\\\\\n");
                print_tree(out, image->children, w);
            }
        }
        if (data->label != nullptr) {
            const tolv::OwnedText target(label_from_string(data->label));
            g_string_append_printf(out, "\n\\label{%s}", target.get());
        }
        if (as_float) g_string_append(out, "\n\\end{figure}");
        w.scratch->padded = 0;
    }
}

} // namespace tolv::latex
