// The HTML writer's whole-document form: the body, the endnotes, and with FLAG_COMPLETE the
// page shell around them.
#include "writers/html_writer.h"

void tolv::html::open_page_body(GString *out, node *body, scratch_pad *scratch)
{
    State &own = state(scratch);
    if (!own.complete || own.head_closed) return;
    print_fallback_title(out, body);
    g_string_append(out, TOLV_HTML_HEAD_TO_BODY);
    own.head_closed = true;
}

extern "C" void print_html_document(GString *out, node *tree, scratch_pad *scratch)
{
    // The caller's flag opens the page here; metadata that makes a document complete opens it
    // in the head writer (which then sets `complete`), and either way the closing follows.
    tolv::html::State &own = tolv::html::state(scratch);
    if (own.complete) tolv::html::print_page_opening(out, tree);
    tolv::html::reserve_heading_ids(tree, scratch);
    if (extension(FLAG_TABLE_OF_CONTENTS, scratch->extensions))
        tolv::html::print_tree_with_contents(out, tree, scratch);
    else
        print_html_node_tree(out, tree, scratch);
    print_html_endnotes(out, scratch);
    if (!own.complete) return;
    // A document with nothing in its body (or only metadata) never reached a node that closes
    // the head: close it here so that the page stays well-formed.
    tolv::html::open_page_body(out, nullptr, scratch);
    pad(out, 2, scratch);
    g_string_append(out, TOLV_HTML_PAGE_CLOSING);
}
