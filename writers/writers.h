/*
 * writers.h — the writers' entry points, which the driver's format table calls.
 */
#ifndef TOLV_WRITERS_WRITERS_H
#define TOLV_WRITERS_WRITERS_H

#include "library/gstring.h"
#include "library/records.h"
#include "tolv/tolv.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------------------------------------
 * OPML, plain-text and Critic writers: the parts below the list forms that export_node_tree
 * calls (declared with the driver). A null node prints nothing.
 * ------------------------------------------------------------------------------------------- */
void print_opml_node(GString *out, node *n);
void print_opml_section_and_children(GString *out, node *section); /* and its deeper sections */
void print_opml_string(GString *out, const char *text); /* escaped for an attribute value */
void print_text_node(GString *out, node *n, scratch_pad *scratch);
void print_critic_accept_node(GString *out, node *n, scratch_pad *scratch);
void print_critic_reject_node(GString *out, node *n, scratch_pad *scratch);
void print_critic_html_highlight_node(GString *out, node *n, scratch_pad *scratch);

/* ---------------------------------------------------------------------------------------------
 * HTML writer. The writer changes the tree it prints (metadata keys become labels, links get
 * resolved link data, notes used by citations become CITATIONNOTE): print a tree once.
 * ------------------------------------------------------------------------------------------- */
void print_html_node_tree(GString *out, node *list, scratch_pad *scratch); /* each node in order */
void print_html_node(GString *out, node *n, scratch_pad *scratch);        /* null prints nothing */
void print_html_string(GString *out, const char *text, scratch_pad *scratch); /* escaped text */
void print_html_localized_typography(GString *out, int kind, scratch_pad *scratch);
void print_html_endnotes(GString *out, scratch_pad *scratch); /* after the whole tree */
bool is_html_complete_doc(node *meta); /* METADATA node; turns its keys into labels */

/* ---------------------------------------------------------------------------------------------
 * Writers. Each prints a tree into a buffer; they change the tree as they print it, so a tree is
 * printed once. The driver calls them from export_node_tree.
 * ------------------------------------------------------------------------------------------- */
void begin_opml_output(GString *out, node *tree, scratch_pad *scratch);
void print_opml_node_tree(GString *out, node *list);
void end_opml_output(GString *out, node *tree, scratch_pad *scratch);
void print_text_node_tree(GString *out, node *list, scratch_pad *scratch);
void print_critic_accept_node_tree(GString *out, node *list, scratch_pad *scratch);
void print_critic_reject_node_tree(GString *out, node *list, scratch_pad *scratch);
void print_critic_html_highlight_node_tree(GString *out, node *list, scratch_pad *scratch);

/* The HTML writer's whole document: the tree, the endnotes and, with FLAG_COMPLETE, the page
 * shell. */
void print_html_document(GString *out, node *tree, scratch_pad *scratch);

#ifdef __cplusplus
}
#endif

#endif
