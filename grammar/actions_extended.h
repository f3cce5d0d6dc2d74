// Helpers shared by the actions of the table, metadata, note, smart-typography, math, Critic
// and script rules. Included from the prologue of each of those grammar files; everything here
// is static inline so the one generated translation unit can include it more than once.
#ifndef TOLV_GRAMMAR_ACTIONS_EXTENDED_H
#define TOLV_GRAMMAR_ACTIONS_EXTENDED_H

#include "library/allocation.h"
#include <cstdlib>
#include <cstring>

#include "library/gstring.h"
#include "library/nodes.h"
#include "library/parse_utilities.h"
#include "tolv/compat.h"
#include "tolv/owned_text.h"

// Changes a node's kind in place; null stays null.
static inline node *ext_retype(node *n, int key)
{
    if (n) n->key = static_cast<int16_t>(key);
    return n;
}

// The stop of the newest node of a newest-first list: the end of the last element in
// document order. An empty list ends nowhere (0).
static inline unsigned int ext_newest_stop(const node *newest_first)
{
    return newest_first ? newest_first->stop : 0;
}

// Builds a node of `key` from a newest-first list and frees the LocMarker that noted where the
// construct began: children in document order, `pos` from the marker, `stop` as given.
static inline node *ext_list_from_marker(int key, node *newest_first, node *&marker,
                                         unsigned int stop)
{
    node *result = mk_list(key, newest_first);
    result->pos = marker ? marker->pos : 0;
    result->stop = stop;
    free_node(marker);
    marker = nullptr;
    return result;
}

// The plain text of a node list with runs of blanks collapsed, as written link-reference labels
// are compared. Caller frees.
static inline char *ext_cleaned_raw_text(node *list)
{
    const tolv::OwnedBuffer raw(g_string_new(""));
    print_raw_node_tree(raw.get(), list);
    return clean_string(raw->str);
}

// A copy of a node's text (null for none), for actions that take a sub-result's text before
// freeing it.
static inline char *ext_copy_text(const node *n)
{
    if (!n || !n->str) return nullptr;
    size_t length = std::strlen(n->str);
    char *copy = static_cast<char *>(tolv::checked_malloc(length + 1));
    std::memcpy(copy, n->str, length + 1);
    return copy;
}

// Where a link reference definition ends: just after its last attribute value, or after its
// title, or after its destination when it has no title. The title and the quoted attribute
// values are captured without their closing character, which is looked up in the engine's
// buffer (`buffer` holds the bytes of the current call; node offsets index it).
static inline unsigned int ext_reference_stop(const char *buffer, const node *source,
                                              const node *title, const node *attributes)
{
    const node *last = attributes;
    while (last && last->next) last = last->next;
    if (last && last->children) {
        const node *value = last->children;
        return value->stop + (buffer[value->stop] == '"' ? 1 : 0);
    }
    // An empty title is an empty capture right after the destination; a written one always
    // stands after at least one blank, with its closing character after the capture.
    if (title->pos == source->stop && title->stop == source->stop) return source->stop;
    return title->stop + 1;
}

#endif
