// export_node_tree: one writer run over a finished tree.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tolv/tolv.h"

namespace {

bool is_critic_format(int format)
{
    return format == CRITIC_ACCEPT_FORMAT || format == CRITIC_REJECT_FORMAT ||
           format == CRITIC_HIGHLIGHT_FORMAT;
}

// LATEX_FORMAT becomes the variant the metadata key "latexmode" names.
int latex_mode(node *tree, int format)
{
    if (format != LATEX_FORMAT || !tree_contains_key(tree, METADATAKEY)) return format;
    char *mode = metavalue_for_key("latexmode", tree);
    if (!mode) return format;
    char *label = label_from_string(mode);
    std::free(mode);
    int chosen = LATEX_FORMAT;
    if (label && std::strcmp(label, "beamer") == 0) chosen = BEAMER_FORMAT;
    else if (label && std::strcmp(label, "memoir") == 0) chosen = MEMOIR_FORMAT;
    std::free(label);
    return chosen;
}

[[noreturn]] void unknown_format(int format)
{
    std::fprintf(stderr, "Unknown export format = %d\n", format);
    std::exit(1);
}

} // namespace

extern "C" {

bool tolv_format_available(int format)
{
    switch (format) {
    case HTML_FORMAT:
    case TEXT_FORMAT:
    case OPML_FORMAT:
    case CRITIC_ACCEPT_FORMAT:
    case CRITIC_REJECT_FORMAT:
    case CRITIC_HIGHLIGHT_FORMAT:
        return true;
    default:
        return false;
    }
}

bool tolv_format_known(int format)
{
    switch (format) {
    case HTML_FORMAT: case TEXT_FORMAT: case LATEX_FORMAT: case MEMOIR_FORMAT:
    case BEAMER_FORMAT: case OPML_FORMAT: case ODF_FORMAT: case CRITIC_ACCEPT_FORMAT:
    case CRITIC_REJECT_FORMAT: case CRITIC_HIGHLIGHT_FORMAT:
        return true;
    default:
        return false;
    }
}

char *export_node_tree(node **tree, int format, int extensions)
{
    if (!tolv_format_known(format)) unknown_format(format);
    scratch_pad *scratch = mk_scratch_pad(extensions);
    if (format != OPML_FORMAT && !is_critic_format(format)) extract_references(tree, scratch);
    format = latex_mode(*tree, format);
    if (!tolv_format_available(format)) {
        free_scratch_pad(scratch);
        return nullptr;
    }

    GString *out = g_string_new("");
    switch (format) {
    case HTML_FORMAT:
        if (extension(FLAG_COMPLETE, extensions))
            g_string_append(out, "<!DOCTYPE html>\n<html>\n<head>\n\t<meta charset=\"utf-8\"/>\n");
        print_html_node_tree(out, *tree, scratch);
        print_html_endnotes(out, scratch);
        if (extension(FLAG_COMPLETE, scratch->extensions)) {
            // A document with nothing in its body (or only metadata) never reached a node that
            // closes the head: close it here so that the page stays well-formed.
            if (!extension(FLAG_HEAD_CLOSED, scratch->extensions)) {
                g_string_append(out, "</head>\n<body>\n");
                scratch->extensions |= FLAG_HEAD_CLOSED;
            }
            pad(out, 2, scratch);
            g_string_append(out, "</body>\n</html>");
        }
        break;
    case TEXT_FORMAT:
        print_text_node_tree(out, *tree, scratch);
        break;
    case OPML_FORMAT:
        begin_opml_output(out, *tree, scratch);
        print_opml_node_tree(out, *tree);
        end_opml_output(out, *tree, scratch);
        break;
    case CRITIC_ACCEPT_FORMAT:
        print_critic_accept_node_tree(out, *tree, scratch);
        break;
    case CRITIC_REJECT_FORMAT:
        print_critic_reject_node_tree(out, *tree, scratch);
        break;
    case CRITIC_HIGHLIGHT_FORMAT:
        print_critic_html_highlight_node_tree(out, *tree, scratch);
        break;
    }
    free_scratch_pad(scratch);
    return g_string_free(out, false);
}

} // extern "C"
