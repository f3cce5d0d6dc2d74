// The Critic writers of the pre-pass: they print the tree of DocForCritic (plain runs and
// Critic marks) back as source text with every change accepted, rejected, or shown as HTML
// elements. The output is parsed again, so text is printed verbatim, never escaped; the
// highlight elements pass through the next parse as inline raw HTML (marked as the converter's
// own under the HTML filter, which keeps them). The review writer, which the conversions use
// when they show the changes, prints each mark as the review tokens of library/review_tokens.h
// instead, comments included, so that every writer can show them its own way.
#include <string>

#include "library/gstring.h"
#include "library/input_bytes.h"
#include "library/records.h"
#include "library/review_tokens.h"
#include "tolv/compat.h"
#include "writers/writers.h"

namespace {

enum class CriticMode { accept, reject, highlight, review };

void print_critic_node(GString *out, node *n, CriticMode mode, bool marked);

void print_critic_list(GString *out, node *list, CriticMode mode, bool marked)
{
    for (; list != nullptr; list = list->next) print_critic_node(out, list, mode, marked);
}

// `str` inside the element `name`; a node without text prints nothing. Under the HTML filter
// each tag carries the marker that tells the grammar it is the converter's own (ConverterTag).
void print_element(GString *out, const node *n, const char *name, bool marked)
{
    if (n->str == nullptr) return;
    g_string_append_c(out, '<');
    if (marked) g_string_append_c(out, tolv::kConverterElementMarker);
    g_string_append(out, name);
    g_string_append_c(out, '>');
    g_string_append(out, n->str);
    g_string_append_c(out, '<');
    if (marked) g_string_append_c(out, tolv::kConverterElementMarker);
    g_string_append_c(out, '/');
    g_string_append(out, name);
    g_string_append_c(out, '>');
}

// One review token: "<", the marker, `name` (after "/" for a closing one), ">".
void print_token(GString *out, const char *name, bool closing)
{
    g_string_append_c(out, '<');
    g_string_append_c(out, tolv::kConverterElementMarker);
    if (closing) g_string_append_c(out, '/');
    g_string_append(out, name);
    g_string_append_c(out, '>');
}

// A change or highlight as its pair of tokens around its text (an empty one too: a change
// of nothing is still a change someone made).
void print_review_change(GString *out, const node *n, const char *name)
{
    print_token(out, name, false);
    if (n->str != nullptr) g_string_append(out, n->str);
    print_token(out, name, true);
}

void print_review_comment(GString *out, const node *n)
{
    const std::string text = std::string(tolv::review::kComment) + " " +
                             tolv::review::encode_review_comment(n->str ? n->str : "");
    print_token(out, text.c_str(), false);
}

void print_review_node(GString *out, node *n)
{
    switch (n->key) {
    case LIST:
    case CRITICSUBSTITUTION:
        for (node *part = n->children; part != nullptr; part = part->next)
            print_review_node(out, part);
        break;
    case CRITICADDITION:
        print_review_change(out, n, tolv::review::kInsertion);
        break;
    case CRITICDELETION:
        print_review_change(out, n, tolv::review::kDeletion);
        break;
    case CRITICHIGHLIGHT:
        print_review_change(out, n, tolv::review::kHighlight);
        break;
    case CRITICCOMMENT:
        print_review_comment(out, n);
        break;
    default:
        if (n->str != nullptr) g_string_append(out, n->str);
        break;
    }
}

void print_critic_node(GString *out, node *n, CriticMode mode, bool marked)
{
    if (out == nullptr || n == nullptr) return;
    if (mode == CriticMode::review) {
        print_review_node(out, n);
        return;
    }
    const bool accept = mode == CriticMode::accept;
    const bool reject = mode == CriticMode::reject;
    switch (n->key) {
    case LIST:
    case CRITICSUBSTITUTION:
        print_critic_list(out, n->children, mode, marked);
        break;
    case CRITICADDITION:
        if (accept)
            g_string_append(out, n->str);
        else if (!reject)
            print_element(out, n, "ins", marked);
        break;
    case CRITICDELETION:
        if (reject)
            g_string_append(out, n->str);
        else if (!accept)
            print_element(out, n, "del", marked);
        break;
    case CRITICHIGHLIGHT:
        if (accept || reject)
            g_string_append(out, n->str);
        else
            print_element(out, n, "mark", marked);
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
    print_critic_node(out, n, CriticMode::accept, false);
}

void print_critic_accept_node_tree(GString *out, node *list, scratch_pad *scratch)
{
    for (; list != nullptr; list = list->next) print_critic_accept_node(out, list, scratch);
}

void print_critic_reject_node(GString *out, node *n, scratch_pad *scratch)
{
    (void)scratch;
    print_critic_node(out, n, CriticMode::reject, false);
}

void print_critic_reject_node_tree(GString *out, node *list, scratch_pad *scratch)
{
    for (; list != nullptr; list = list->next) print_critic_reject_node(out, list, scratch);
}

void print_critic_html_highlight_node(GString *out, node *n, scratch_pad *scratch)
{
    const bool filtered = scratch && extension(FLAG_FILTER_HTML, scratch->extensions);
    print_critic_node(out, n, CriticMode::highlight, filtered);
}

void print_critic_html_highlight_node_tree(GString *out, node *list, scratch_pad *scratch)
{
    for (; list != nullptr; list = list->next) print_critic_html_highlight_node(out, list, scratch);
}

void print_critic_review_node_tree(GString *out, node *list, scratch_pad *)
{
    for (; list != nullptr; list = list->next)
        print_critic_node(out, list, CriticMode::review, true);
}

} // extern "C"
