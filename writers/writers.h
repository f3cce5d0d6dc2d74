/*
 * writers.h — the writers' entry points, which the driver's format table calls.
 */
#ifndef TOLV_WRITERS_WRITERS_H
#define TOLV_WRITERS_WRITERS_H

#include "library/gstring.h"
#include "library/records.h"
#include "tolv/compat.h"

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
void print_html_node(GString *out, node *n, scratch_pad *scratch);         /* null prints nothing */
void print_html_string(GString *out, const char *text, scratch_pad *scratch); /* escaped text */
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
/* The pre-pass of a conversion that shows the changes: every mark as its review tokens
 * (library/review_tokens.h), comments included. Not a format of its own. */
void print_critic_review_node_tree(GString *out, node *list, scratch_pad *scratch);

/* The HTML writer's whole document: the tree, the endnotes and, with FLAG_COMPLETE, the page
 * shell. */
void print_html_document(GString *out, node *tree, scratch_pad *scratch);

/* ---------------------------------------------------------------------------------------------
 * ODF writer (flat OpenDocument text). It changes the tree as the HTML writer does.
 * ------------------------------------------------------------------------------------------- */
/* The whole document: begin_odf_output, print_odf_node_tree, end_odf_output on one buffer. */
void print_odf_document(GString *out, node *tree, scratch_pad *scratch);

/* The prologue: XML declaration, root element, the metadata block of `tree` (if it has one) as
 * office:meta, fonts, styles, page styles, the raw "odfheader", and the opening of the body. */
void begin_odf_output(GString *out, node *tree, scratch_pad *scratch);
void print_odf_header(GString *out, node *tree, scratch_pad *scratch);
/* The closing tags (after opening the body, if nothing has). */
void end_odf_output(GString *out, node *tree, scratch_pad *scratch);
void print_odf_footer(GString *out, node *tree);

void print_odf_node_tree(GString *out, node *list, scratch_pad *scratch); /* each node in order */
void print_odf_node(GString *out, node *n, scratch_pad *scratch);         /* null prints nothing */

/* Paragraph text: escaped, four spaces a tab, a line end after two spaces a line break. */
void print_odf_string(GString *out, const char *text);
/* Code: escaped, every run of spaces kept (text:s), tabs and line ends as elements. */
void print_odf_code_string(GString *out, const char *text);

#ifdef __cplusplus
}
#endif

#endif
