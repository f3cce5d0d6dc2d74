/*
 * notes.cpp — note and glossary lookup and numbering.
 *
 * A note's number is its position in used_notes counted from the end (the SENTINEL there
 * counts zero). Notes enter used_notes at the front when first referenced, so numbers follow
 * the order of first reference and never change once given. The writers' lookups go through
 * the note index (note_index.h); the list walks below serve lists of no scratch pad.
 */
#include "library/nodes.h"
#include "library/note_index.h"
#include "library/parse_utilities.h"
#include "library/records.h"
#include "tolv/compat.h"
#include "tolv/owned_text.h"

#include <cstdlib>
#include <cstring>

namespace {

// Looks the text up in used_notes, then in notes; an entry found in notes moves to used_notes.
// The answer is the note's number, or 0.
int find_note(const char *text, scratch_pad *scratch)
{
    const int number = tolv::used_note_number_for_text(scratch, text);
    if (number > 0) return number;
    node *found = tolv::unused_note_for_text(scratch, text);
    return found == nullptr ? 0 : tolv::note_index_move_to_used(scratch, found);
}

} // namespace

extern "C" {

// An empty text (the label of a written text without letters) matches nothing.
node *node_matching_label(const char *text, node *list)
{
    if (text == nullptr || *text == '\0') return nullptr;
    for (; list != nullptr; list = list->next) {
        if (list->key == SENTINEL || list->str == nullptr) continue;
        if (std::strcmp(list->str, text) == 0) return list;
    }
    return nullptr;
}

// Only a node that stands in notes is moved; any other is left where it is, since relinking
// it would cut it out of whatever list holds it.
void move_note_to_used(node *n, scratch_pad *scratch)
{
    tolv::note_index_move_to_used(scratch, n);
}

// Written labels are tried first as cleaned text, then as labels; used notes before unused.
int note_number_for_label(const char *text, scratch_pad *scratch)
{
    if (text == nullptr || *text == '\0' || scratch == nullptr) return 0;
    const tolv::OwnedText clean(clean_string(text));
    int number = find_note(clean.get(), scratch);
    if (number == 0) {
        const tolv::OwnedText label(label_from_string(clean.get()));
        number = find_note(label.get(), scratch);
    }
    return number;
}

// An undefined label turns the reference's fallback note (its child) into a used note.
int note_number_for_node(node *ref, scratch_pad *scratch)
{
    if (ref == nullptr || scratch == nullptr) return 0;
    int number = note_number_for_label(ref->str, scratch);
    if (number > 0) return number;
    node *fallback = ref->children;
    if (fallback == nullptr) return 0;
    // The fallback is the only child; anything after it stays with the reference.
    ref->children = fallback->next;
    return tolv::note_index_add_used(scratch, fallback);
}

int count_node_from_end(node *n)
{
    int count = 0;
    for (; n != nullptr; n = n->next) {
        if (n->next != nullptr || n->key != SENTINEL) ++count;
    }
    return count;
}

int cite_count_node_from_end(node *n)
{
    int count = 0;
    for (; n != nullptr; n = n->next) {
        if (n->key == CITATIONNOTE) ++count;
    }
    return count;
}

node *node_for_count(node *list, int count)
{
    if (list == nullptr) return nullptr;
    int current = count_node_from_end(list);
    if (current < count) return nullptr;
    while (list != nullptr && current != count) {
        list = list->next;
        --current;
    }
    return list;
}

} // extern "C"
