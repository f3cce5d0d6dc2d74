/*
 * latex_head.cpp — metadata as LaTeX definitions and inputs, headings as sectioning commands,
 * and the choice of the LaTeX variant.
 */
#include "library/allocation.h"
#include "tolv/owned_text.h"
#include "writers/latex_resources.h"
#include "writers/latex_writer.h"

#include <cstdlib>
#include <cstring>

namespace tolv::latex {

namespace {

/* Every other metadata key is defined as \csname <prefix><key>\endcsname: a key such as
 * "language" or "date-2" cannot redefine a TeX or LaTeX command or make a broken
 * definition. A leader file reads it as \csname tolvmeta@keywords\endcsname. */
constexpr const char *metadata_macro_prefix = "tolvmeta@";

bool same(const char *a, const char *b)
{
    return a != nullptr && std::strcmp(a, b) == 0;
}

/* Keys that only steer the writers and so do not make a document complete by themselves. */
bool is_setting_key(const char *key)
{
    static const char *const settings[] = {
        "baseheaderlevel", "xhtmlheaderlevel", "htmlheaderlevel", "latexheaderlevel",
        "odfheaderlevel",  "xhtmlheader",      "htmlheader",      "quoteslanguage"};
    for (const char *setting : settings)
        if (same(key, setting)) return true;
    return false;
}

void labelize_keys(node *meta)
{
    for (node *key = meta->children; key != nullptr; key = key->next) {
        if (key->key != METADATAKEY) continue;
        char *label = label_from_string(key->str != nullptr ? key->str : "");
        free_node_text(key->str);
        key->str = label;
    }
}

bool names_latex_input(const node *meta)
{
    for (const node *key = meta->children; key != nullptr; key = key->next)
        if (key->key == METADATAKEY && same(key->str, "latexinput")) return true;
    return false;
}

/* The value of a key with its trailing white space removed, in place; "" without one. */
char *trimmed_value(node *key)
{
    node *value = key->children;
    if (value == nullptr || value->str == nullptr) return nullptr;
    trim_trailing_whitespace(value->str);
    return value->str;
}

void print_value(GString *out, node *key)
{
    print_latex_string(out, trimmed_value(key));
}

void print_definition(GString *out, const char *macro, node *key)
{
    g_string_append_printf(out, "\\def\\%s{", macro);
    print_value(out, key);
    g_string_append(out, "}\n");
}

const char *sectioning_command(int level)
{
    static const char *const commands[] = {"\\part{",       "\\chapter{",       "\\section{",
                                           "\\subsection{", "\\subsubsection{", "\\paragraph{"};
    if (level >= 1 && level <= 6) return commands[level - 1];
    return "\\subparagraph{";
}

} // namespace

void print_metadata(GString *out, node *meta, Writer &w)
{
    scratch_pad *scratch = w.scratch;
    const bool snippet = extension(FLAG_SNIPPET, scratch->extensions);
    const bool complete_by_metadata = is_latex_complete_doc(meta);
    if (!snippet && complete_by_metadata) w.complete = true;
    // A complete document that names no preamble of its own gets the shipped one around its
    // definitions, so that what it writes compiles as it stands.
    w.default_preamble = w.complete && !names_latex_input(meta) && !w.begun;
    if (w.default_preamble) {
        g_string_append(out, default_leader(w.format));
        g_string_append(out, default_image_macros());
        if (w.review_marks) g_string_append(out, default_review_macros());
    }
    // The keys are printed directly, not through the dispatch: the blank line that ends the
    // head comes after the whole block.
    for (node *key = meta->children; key != nullptr; key = key->next)
        if (key->key == METADATAKEY) print_metadata_key(out, key, w);
    if (w.default_preamble) {
        g_string_append(out, default_begin(w.format));
        w.begun = true;
    } else if (w.review_marks && w.complete) {
        // A LaTeX input of the document's own: after it, so that its definitions come first.
        print_review_fallbacks(out);
    }
}

void print_metadata_key(GString *out, node *key, Writer &w)
{
    scratch_pad *scratch = w.scratch;
    char *label = label_from_string(key->str != nullptr ? key->str : "");
    free_node_text(key->str);
    key->str = label;
    if (same(label, "baseheaderlevel") || same(label, "latexheaderlevel")) {
        scratch->baseheaderlevel = metadata_setting_number(trimmed_value(key));
        return;
    }
    if (same(label, "quoteslanguage")) {
        const tolv::OwnedText language(label_from_string(trimmed_value(key)));
        scratch->language = quote_language_for_label(language.get(), scratch->language);
        return;
    }
    if (extension(FLAG_SNIPPET, scratch->extensions)) return;
    if (same(label, "title")) {
        print_definition(out, "mytitle", key);
    } else if (same(label, "author")) {
        print_definition(out, "myauthor", key);
    } else if (same(label, "date")) {
        print_definition(out, "mydate", key);
    } else if (same(label, "copyright")) {
        print_definition(out, "mycopyright", key);
    } else if (same(label, "css") || same(label, "xhtmlheader") || same(label, "htmlheader")) {
        return;
    } else if (same(label, "latexinput")) {
        const char *file = trimmed_value(key);
        g_string_append_printf(out, "\\input{%s}\n", file != nullptr ? file : "");
        // The document's own preamble: it begins the document, where one is written at all.
        if (w.complete) w.begun = true;
    } else if (same(label, "latexfooter")) {
        const char *file = trimmed_value(key);
        w.footer.reset(tolv::checked_strdup(file));
    } else if (same(label, "bibtex")) {
        const char *file = trimmed_value(key);
        g_string_append_printf(out, "\\def\\bibliocommand{\\bibliography{%s}}\n",
                               file != nullptr ? file : "");
    } else {
        g_string_append_printf(out, "\\expandafter\\def\\csname %s%s\\endcsname{",
                               metadata_macro_prefix, label);
        print_value(out, key);
        g_string_append(out, "}\n");
    }
}

int heading_level(const node *heading, const scratch_pad *scratch)
{
    const int rank = heading->key - H1 + 1;
    const int level = scratch->baseheaderlevel + rank - 1;
    // Below 1 no sectioning command exists; such headings are parts.
    return level < 1 ? 1 : level;
}

void print_heading_text_and_label(GString *out, node *heading, Writer &w)
{
    ++w.moving_depth;
    node *first = heading->children;
    tolv::OwnedText label;
    if (first != nullptr && first->key == AUTOLABEL) {
        label.reset(label_from_string(first->str));
        print_tree(out, first->next, w);
    } else {
        label.reset(label_from_node_tree(first));
        print_tree(out, first, w);
    }
    --w.moving_depth;
    g_string_append_printf(out, "}\n\\label{%s}", label ? label.get() : "");
    w.scratch->padded = 0;
}

void print_heading(GString *out, node *heading, Writer &w)
{
    pad(out, 2, w.scratch);
    g_string_append(out, sectioning_command(heading_level(heading, w.scratch)));
    print_heading_text_and_label(out, heading, w);
}

} // namespace tolv::latex

extern "C" {

bool is_latex_complete_doc(node *meta)
{
    if (meta == nullptr || meta->children == nullptr) return false;
    tolv::latex::labelize_keys(meta);
    for (node *key = meta->children; key != nullptr; key = key->next)
        if (key->key == METADATAKEY && !tolv::latex::is_setting_key(key->str)) return true;
    return false;
}

int find_latex_mode(int format, node *tree)
{
    if (format != LATEX_FORMAT || !tree_contains_key(tree, METADATAKEY)) return format;
    const tolv::OwnedText mode(metavalue_for_key("latexmode", tree));
    if (!mode) return format;
    const tolv::OwnedText label(label_from_string(mode.get()));
    if (tolv::latex::same(label.get(), "beamer")) return BEAMER_FORMAT;
    if (tolv::latex::same(label.get(), "memoir")) return MEMOIR_FORMAT;
    return LATEX_FORMAT;
}

} // extern "C"
