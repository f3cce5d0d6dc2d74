/*
 * parse_utilities.h — labels, cleaned text, reference and note lookup, note numbering,
 * metadata lookup, input preparation and the writers' line spacing.
 */
#ifndef TOLV_LIBRARY_PARSE_UTILITIES_H
#define TOLV_LIBRARY_PARSE_UTILITIES_H

#include "library/gstring.h"
#include "library/records.h"
#include "tolv/compat.h"

#ifdef __cplusplus
extern "C" {
#endif

char *label_from_string(const char *text);
char *label_from_node_tree(node *list);
char *label_from_node(node *n);
void print_raw_node(GString *buffer, node *n);
void print_raw_node_tree(GString *buffer, node *list);
char *clean_string(const char *text);
char *str_without_padding(const char *text);

void extract_references(node **list, scratch_pad *scratch);
link_data *extract_link_data(const char *text, scratch_pad *scratch);
int note_number_for_label(const char *text, scratch_pad *scratch);
int note_number_for_node(node *ref, scratch_pad *scratch);
node *node_matching_label(const char *text, node *list);
void move_note_to_used(node *n, scratch_pad *scratch);
int count_node_from_end(node *n);
int cite_count_node_from_end(node *n);
node *node_for_count(node *list, int count);

char *metadata_keys(node *list);
node *metadata_for_key(const char *key, node *list);
char *metavalue_for_key(const char *key, node *list);
node *node_for_attribute(const char *name, node *list);
/* The writers' reading of two setting keys. metadata_setting_number: the leading decimal number
 * of a value, 0 when there is none, held within half the int range so that adding a heading's
 * rank cannot overflow. quote_language_for_label: the quote language a "Quotes Language" label
 * names (nl, dutch, de, german, germanguillemets, fr, french, sv, swedish), else `current`. */
int metadata_setting_number(const char *text);
int quote_language_for_label(const char *label, int current);
void trim_trailing_whitespace(char *text);
void trim_trailing_newlines(char *text);

char *preformat_text(const char *text);
char *preformat_text_for_highlighting(const char *text);
char *preformat_text_for_sync_map(const char *text);

bool check_timeout(parser_data *data);

#ifdef __cplusplus
}
#endif

#endif
