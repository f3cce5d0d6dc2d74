// See link_index.h.
#include "library/link_index.h"

#include <string_view>
#include <unordered_map>

struct tolv_link_index {
    const node *head = nullptr;
    bool built = false;
    // Labels point into the targets' own link data, which lives as long as the list does.
    std::unordered_map<std::string_view, const node *> by_label;
};

namespace tolv {

namespace {

void rebuild(tolv_link_index &index, const node *head)
{
    index.by_label.clear();
    index.head = head;
    index.built = true;
    for (const node *n = head; n != nullptr; n = n->next) {
        if (n->key == SENTINEL || n->link_data == nullptr || n->link_data->label == nullptr)
            continue;
        index.by_label.emplace(n->link_data->label, n); // keeps the first of equal labels
    }
}

} // namespace

const node *first_link_with_label(scratch_pad *scratch, const char *label)
{
    // An empty label (the label of a text without letters, "23") names nothing: it must not
    // reach a target whose label is empty too.
    if (scratch == nullptr || label == nullptr || *label == '\0') return nullptr;
    if (scratch->link_index == nullptr) scratch->link_index = new tolv_link_index;
    tolv_link_index &index = *scratch->link_index;
    if (!index.built || index.head != scratch->links) rebuild(index, scratch->links);
    const auto found = index.by_label.find(label);
    return found == index.by_label.end() ? nullptr : found->second;
}

void free_link_index(scratch_pad *scratch)
{
    delete scratch->link_index;
    scratch->link_index = nullptr;
}

} // namespace tolv
