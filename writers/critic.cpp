// The Critic writers of the pre-pass: they print the tree of DocForCritic (plain runs and
// Critic marks) back as source text with every change accepted, rejected, or shown as HTML
// elements. The output is parsed again, so text is printed verbatim, never escaped; the
// highlight elements pass through the next parse as inline raw HTML.
#include "library/gstring.h"
#include "library/records.h"
#include "writers/writers.h"
#include "tolv/tolv.h"

namespace {

enum class CriticMode { accept, reject, highlight };

void print_critic_node(GString *out, node *n, CriticMode mode);

void print_critic_list(GString *out, node *list, CriticMode mode)
{
    for (; list != nullptr; list = list->next)
        print_critic_node(out, list, mode);
}

// `str` inside an element, or bare; a node without text prints nothing.
void print_wrapped(GString *out, const node *n, const char *open, const char *close)
{
    if (n->str == nullptr)
        return;
    g_string_append(out, open);
    g_string_append(out, n->str);
    g_string_append(out, close);
}

void print_critic_node(GString *out, node *n, CriticMode mode)
{
    if (out == nullptr || n == nullptr)
        return;
    const bool accept = mode == CriticMode::accept;
    const bool reject = mode == CriticMode::reject;
    switch (n->key) {
    case LIST:
    case CRITICSUBSTITUTION:
        print_critic_list(out, n->children, mode);
        break;
    case CRITICADDITION:
        if (accept)
            g_string_append(out, n->str);
        else if (!reject)
            print_wrapped(out, n, "<ins>", "</ins>");
        break;
    case CRITICDELETION:
        if (reject)
            g_string_append(out, n->str);
        else if (!accept)
            print_wrapped(out, n, "<del>", "</del>");
        break;
    case CRITICHIGHLIGHT:
        if (accept || reject)
            g_string_append(out, n->str);
        else
            print_wrapped(out, n, "<mark>", "</mark>");
        break;
    case CRITICCOMMENT:
        break;
    default:
        g_string_append(out, n->str);
        break;
    }
}

} // namespace

extern "C" {

void print_critic_accept_node(GString *out, node *n, scratch_pad *scratch)
{
    (void)scratch;
    print_critic_node(out, n, CriticMode::accept);
}

void print_critic_accept_node_tree(GString *out, node *list, scratch_pad *scratch)
{
    for (; list != nullptr; list = list->next)
        print_critic_accept_node(out, list, scratch);
}

void print_critic_reject_node(GString *out, node *n, scratch_pad *scratch)
{
    (void)scratch;
    print_critic_node(out, n, CriticMode::reject);
}

void print_critic_reject_node_tree(GString *out, node *list, scratch_pad *scratch)
{
    for (; list != nullptr; list = list->next)
        print_critic_reject_node(out, list, scratch);
}

void print_critic_html_highlight_node(GString *out, node *n, scratch_pad *scratch)
{
    (void)scratch;
    print_critic_node(out, n, CriticMode::highlight);
}

void print_critic_html_highlight_node_tree(GString *out, node *list, scratch_pad *scratch)
{
    for (; list != nullptr; list = list->next)
        print_critic_html_highlight_node(out, list, scratch);
}

} // extern "C"
