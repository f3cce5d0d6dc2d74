/*
 * latex_memoir.cpp — the Memoir variant: code blocks it reaches directly are indented; every
 * other node is the LaTeX writer's.
 */
#include "writers/latex_writer.h"

namespace tolv::latex {

namespace {

// Each child goes back through print_memoir, not print_node, so a code block nested in sections or
// definitions still meets the VERBATIM case.
void print_memoir_children(GString *out, node *n, Writer &w)
{
    for (node *child = n->children; child != nullptr; child = child->next)
        print_memoir(out, child, w);
}

} // namespace

void print_memoir(GString *out, node *n, Writer &w)
{
    if (n == nullptr) return;
    close_head_if_needed(out, n, w);
    scratch_pad *scratch = w.scratch;
    switch (n->key) {
    // The section adds no markup of its own; it is unwrapped here because the default case would
    // hand its whole subtree to print_node.
    case HEADINGSECTION:
        print_memoir_children(out, n, w);
        break;
    case VERBATIM:
        print_verbatim(out, n, w, true);
        break;
    case DEFINITIONLIST:
        pad(out, 2, scratch);
        g_string_append(out, "\\begin{description}");
        scratch->padded = 0;
        // Raised only around the children, so nodes after the list see the former depth again.
        ++w.list_depth;
        print_memoir_children(out, n, w);
        --w.list_depth;
        pad(out, 1, scratch);
        g_string_append(out, "\\end{description}");
        scratch->padded = 0;
        break;
    case DEFINITION:
        pad(out, 2, scratch);
        // The break before the definition counts as already written, so its first block need not
        // open with another.
        scratch->padded = 2;
        print_memoir_children(out, n, w);
        scratch->padded = 0;
        break;
    default:
        print_node(out, n, w);
        break;
    }
}

} // namespace tolv::latex

extern "C" {

void print_memoir_node_tree(GString *out, node *list, scratch_pad *scratch)
{
    // One Writer serves the whole list: a glossary key defined under one node is not defined again
    // under a later one, and a review change may span nodes.
    tolv::latex::Writer w(scratch, MEMOIR_FORMAT);
    for (node *n = list; n != nullptr; n = n->next) tolv::latex::print_memoir(out, n, w);
}

// Prints n alone, without its siblings; a null n prints nothing.
void print_memoir_node(GString *out, node *n, scratch_pad *scratch)
{
    tolv::latex::Writer w(scratch, MEMOIR_FORMAT);
    tolv::latex::print_memoir(out, n, w);
}

} // extern "C"
