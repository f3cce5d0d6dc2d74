/*
 * nodes.h — constructors, lists and release of parse-tree nodes (the node record itself is
 * public, in tolv/tolv.h).
 *
 * Constructors copy the strings they are given and take over the node lists they are given.
 */
#ifndef TOLV_LIBRARY_NODES_H
#define TOLV_LIBRARY_NODES_H

#include "library/gstring.h"
#include "tolv/compat.h"

#ifdef __cplusplus
extern "C" {
#endif

node *mk_node(int key);
node *mk_str(const char *text);
node *mk_pos_node(int key, const char *text, unsigned int pos, unsigned int stop);
node *mk_pos_str(const char *text, unsigned int pos, unsigned int stop);
node *mk_list(int key, node *list); /* takes over list, reversed in place */
node *mk_pos_list(int key, node *list, unsigned int pos, unsigned int stop);
node *mk_str_from_list(node *list, bool add_newline);        /* takes over list */
node *mk_padded_str_from_list(node *list, bool add_newline); /* takes over list */
node *mk_link(node *children, const char *label, const char *url, const char *title,
              node *attributes);
link_data *mk_link_data(const char *label, const char *url, const char *title, node *attributes);
node *mk_autolink(const char *text);

node *cons(node *new_node, node *list);
node *reverse_list(node *list);
void append_list(node *tail, node *list);
GString *concat_string_list(node *list);     /* frees the list */
GString *pad_concat_string_list(node *list); /* frees the list */
void add_offset_to_tree(node *list, int offset);
bool tree_contains_key(node *list, int key);

void free_node(node *n);
/* Releases a node's string in place of free(): the string may live in the conversion's arena
 * (library/node_arena.h). */
void free_node_text(char *text);
void free_link_data(link_data *data);

#ifdef __cplusplus
}
#endif

#endif
