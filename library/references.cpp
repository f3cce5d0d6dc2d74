/*
 * references.cpp — collecting link, note and glossary definitions out of a finished tree into
 * the scratch pad, and resolving a reference text to its link definition.
 *
 * Automatic table targets: a target is registered only for a table whose first child is a
 * caption with no explicit (CAPTIONLABEL) label. Tables without a caption get none (a target
 * named after their alignment letters would be meaningless and could shadow real ones), and a
 * captioned table with an explicit label is reached through that label's own target.
 */
#include "library/gstring.h"
#include "library/link_index.h"
#include "library/nodes.h"
#include "library/parse_utilities.h"
#include "library/records.h"
#include "tolv/compat.h"
#include "tolv/owned_text.h"

#include <cstdlib>
#include <cstring>

namespace {

bool is_heading(int key)
{
    return key >= H1 && key <= H6;
}

bool children_contain(const node *list, int key)
{
    for (; list != nullptr; list = list->next) {
        if (list->key == key) return true;
    }
    return false;
}

// The automatic target of a node: a LINK labelled after its raw text.
node *autolink_for_raw_text(node *list)
{
    const tolv::OwnedBuffer raw(g_string_new(""));
    print_raw_node_tree(raw.get(), list);
    return mk_autolink(raw->str);
}

void register_heading_target(node *heading, scratch_pad *scratch)
{
    if (extension(FLAG_NO_LABELS, scratch->extensions)) return;
    if (heading->children != nullptr && heading->children->key == AUTOLABEL) return;
    scratch->links = cons(autolink_for_raw_text(heading->children), scratch->links);
}

void register_table_target(node *table, scratch_pad *scratch)
{
    node *caption = table->children;
    if (caption == nullptr || caption->key != TABLECAPTION) return;
    if (children_contain(caption->children, CAPTIONLABEL)) return;
    scratch->links = cons(autolink_for_raw_text(caption->children), scratch->links);
}

// A LINKREFERENCE becomes a LINK target; its children and attribute list move to the target.
node *link_target_from_definition(node *definition)
{
    link_data *data = definition->link_data;
    node *target;
    if (data != nullptr) {
        target =
            mk_link(definition->children, data->label, data->url, data->title, data->attributes);
        data->attributes = nullptr;
    } else {
        target = mk_link(definition->children, nullptr, nullptr, nullptr, nullptr);
    }
    definition->children = nullptr;
    return target;
}

} // namespace

extern "C" {

void extract_references(node **list, scratch_pad *scratch)
{
    if (list == nullptr || scratch == nullptr) return;
    node **link = list; // the pointer that refers to the current node
    while (*link != nullptr) {
        node *current = *link;
        switch (current->key) {
        case HEADINGSECTION:
            extract_references(&current->children, scratch);
            break;
        case TABLE:
            register_table_target(current, scratch);
            break;
        case LINKREFERENCE: {
            // The target is made while the definition is still in the tree, which releases it
            // if that fails.
            node *target = link_target_from_definition(current);
            *link = current->next;
            current->next = nullptr;
            scratch->links = cons(target, scratch->links);
            free_node(current);
            continue;
        }
        case NOTE:
        case GLOSSARY:
            *link = current->next;
            scratch->notes = cons(current, scratch->notes);
            continue;
        default:
            if (is_heading(current->key)) register_heading_target(current, scratch);
            break;
        }
        link = &current->next;
    }
}

// The attribute list of the result is the target's own (shared): the writer detaches it again
// after printing, so the result must not be released with its attributes still attached.
link_data *extract_link_data(const char *text, scratch_pad *scratch)
{
    if (text == nullptr || *text == '\0' || scratch == nullptr) return nullptr;
    const tolv::OwnedText clean(clean_string(text));
    const node *target = tolv::first_link_with_label(scratch, clean.get());
    if (target == nullptr && !extension(FLAG_COMPATIBILITY, scratch->extensions)) {
        const tolv::OwnedText label(label_from_string(clean.get()));
        target = tolv::first_link_with_label(scratch, label.get());
    }
    if (target == nullptr) return nullptr;
    const link_data *found = target->link_data;
    return mk_link_data(found->label, found->url, found->title, found->attributes);
}

} // extern "C"
