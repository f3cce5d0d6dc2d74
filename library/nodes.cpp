/*
 * nodes.cpp — node constructors, list operations and freeing.
 *
 * Ownership: a node owns its str, its link_data and its children list, never its next
 * sibling. Constructors copy the strings they get and take over the lists they get. Lists are
 * built newest first with cons and reversed once when complete. Inside a conversion that keeps
 * its tree to itself, nodes and short strings live in its arena; one that hands its tree to a
 * caller notes the nodes it mallocs (library/node_arena.h).
 */
#include "library/nodes.h"
#include "library/allocation.h"
#include "library/gstring.h"
#include "library/node_arena.h"
#include "library/parse_assert.h"
#include "library/parse_utilities.h"
#include "tolv/compat.h"
#include "tolv/owned_text.h"

#include <cstdlib>
#include <cstring>

namespace {

char *copy_text(const char *text)
{
    return tolv::checked_strdup(text);
}

// A node's own string: in the conversion's arena when one is in use.
char *copy_node_text(const char *text)
{
    if (text == nullptr) return nullptr;
    if (char *copy = tolv::arena_text(text, std::strlen(text))) return copy;
    return tolv::checked_strdup(text);
}

// The last node of a non-empty list.
node *last_node(node *list)
{
    while (list->next != nullptr) list = list->next;
    return list;
}

// Shared by mk_str_from_list and mk_padded_str_from_list: `stop` is the first nonzero stop
// from the head (the latest piece that knows where it ends), `pos` that of the earliest piece.
node *str_from_pieces(node *list, bool add_newline, GString *(*concat)(node *))
{
    if (list == nullptr) return nullptr;
    unsigned int stop = 0;
    for (node *piece = list; piece != nullptr; piece = piece->next) {
        if (piece->stop != 0) {
            stop = piece->stop;
            break;
        }
    }
    list = reverse_list(list);
    unsigned int pos = list->pos;
    tolv::OwnedBuffer text(concat(list));
    if (add_newline) g_string_append_c(text.get(), '\n');
    node *result = mk_node(STR);
    result->str = g_string_free(text.release(), false);
    result->pos = pos;
    result->stop = stop;
    return result;
}

} // namespace

extern "C" {

node *mk_node(int key)
{
    node *scope_node = tolv::scope_node();
    auto *result =
        scope_node ? scope_node : static_cast<node *>(tolv::checked_calloc(1, sizeof(node)));
    result->key = static_cast<int16_t>(key);
    return result;
}

// The parameter is named `string` so that the assertion reads "string != NULL".
node *mk_str(const char *string)
{
    TOLV_PARSE_ASSERT(string != NULL);
    node *result = mk_node(STR);
    result->str = copy_node_text(string);
    return result;
}

node *mk_pos_node(int key, const char *text, unsigned int pos, unsigned int stop)
{
    node *result = mk_node(key);
    result->str = copy_node_text(text);
    result->pos = pos;
    result->stop = stop;
    return result;
}

node *mk_pos_str(const char *text, unsigned int pos, unsigned int stop)
{
    node *result = mk_str(text);
    result->pos = pos;
    result->stop = stop;
    return result;
}

node *mk_list(int key, node *list)
{
    node *result = mk_node(key);
    result->children = reverse_list(list);
    return result;
}

node *mk_pos_list(int key, node *list, unsigned int pos, unsigned int stop)
{
    node *result = mk_list(key, list);
    result->pos = pos;
    result->stop = stop;
    return result;
}

node *mk_str_from_list(node *list, bool add_newline)
{
    return str_from_pieces(list, add_newline, concat_string_list);
}

node *mk_padded_str_from_list(node *list, bool add_newline)
{
    return str_from_pieces(list, add_newline, pad_concat_string_list);
}

link_data *mk_link_data(const char *label, const char *url, const char *title, node *attributes)
{
    auto *data = static_cast<link_data *>(tolv::checked_calloc(1, sizeof(link_data)));
    try {
        data->label = copy_text(label);
        data->url = copy_text(url);
        data->title = copy_text(title);
    } catch (...) {
        free_link_data(data); // the attributes stay with the caller
        throw;
    }
    data->attributes = attributes;
    return data;
}

node *mk_link(node *children, const char *label, const char *url, const char *title,
              node *attributes)
{
    node *result = mk_node(LINK);
    try {
        result->link_data = mk_link_data(label, url, title, attributes);
    } catch (...) {
        free_node(result); // the children and attributes stay with the caller
        throw;
    }
    result->children = children;
    return result;
}

node *mk_autolink(const char *text)
{
    const tolv::OwnedText label(label_from_string(text));
    size_t length = std::strlen(label.get());
    const tolv::OwnedText url(static_cast<char *>(tolv::checked_malloc(length + 2)));
    url.get()[0] = '#';
    std::memcpy(url.get() + 1, label.get(), length + 1);
    return mk_link(nullptr, label.get(), url.get(), nullptr, nullptr);
}

node *cons(node *new_node, node *list)
{
    if (new_node == nullptr) return list;
    new_node->next = list;
    return new_node;
}

node *reverse_list(node *list)
{
    node *reversed = nullptr;
    while (list != nullptr) {
        node *rest = list->next;
        list->next = reversed;
        reversed = list;
        list = rest;
    }
    return reversed;
}

void append_list(node *tail, node *list)
{
    if (tail == nullptr) return;
    // A null list here would drop the tail: only a faulty caller can get here.
    TOLV_PARSE_ASSERT(list != NULL);
    last_node(list)->next = tail;
}

GString *concat_string_list(node *list)
{
    tolv::OwnedBuffer result(g_string_new(""));
    while (list != nullptr) {
        TOLV_PARSE_ASSERT(list->key == STR);
        TOLV_PARSE_ASSERT(list->str != NULL);
        g_string_append(result.get(), list->str);
        node *rest = list->next;
        free_node(list);
        list = rest;
    }
    return result.release();
}

GString *pad_concat_string_list(node *list)
{
    tolv::OwnedBuffer owned(g_string_new(""));
    GString *result = owned.get();
    unsigned int offset = list == nullptr ? 0 : list->pos;
    while (list != nullptr) {
        TOLV_PARSE_ASSERT(list->key == STR);
        TOLV_PARSE_ASSERT(list->str != NULL);
        // Filler bytes keep later source offsets matching the text that was cut out.
        if (offset != 0 && list->pos > offset) {
            for (unsigned int gap = list->pos - offset; gap > 0; --gap)
                g_string_append_c(result, '\x02');
        }
        g_string_append(result, list->str);
        if (list->stop != 0) offset = list->stop;
        node *rest = list->next;
        free_node(list);
        list = rest;
    }
    return owned.release();
}

void add_offset_to_tree(node *list, int offset)
{
    for (; list != nullptr; list = list->next) {
        list->pos += static_cast<uint32_t>(offset);
        list->stop += static_cast<uint32_t>(offset);
        add_offset_to_tree(list->children, offset);
    }
}

bool tree_contains_key(node *list, int key)
{
    for (; list != nullptr; list = list->next) {
        if (list->key == key || tree_contains_key(list->children, key)) return true;
    }
    return false;
}

void free_link_data(link_data *data)
{
    if (data == nullptr) return;
    std::free(data->label);
    std::free(data->url);
    std::free(data->title);
    free_node_tree(data->attributes);
    std::free(data);
}

void free_node_text(char *text)
{
    if (!tolv::arena_release_text(text)) std::free(text);
}

void free_node(node *n)
{
    if (n == nullptr) return;
    free_node_text(n->str);
    free_link_data(n->link_data);
    free_node_tree(n->children);
    if (!tolv::scope_release_node(n)) std::free(n);
}

void tolv_free_node_tree(node *list)
{
    while (list != nullptr) {
        node *rest = list->next;
        free_node(list);
        list = rest;
    }
}

} // extern "C"
