// See note_index.h.
#include "library/note_index.h"
#include "library/nodes.h"

#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

bool has_text(const node *n)
{
    return n->key != SENTINEL && n->str != nullptr && *n->str != '\0';
}

// Counts of the cited notes by number, as a Fenwick tree over a capacity that doubles: a prefix
// count and a change cost a logarithm each, however the citations and footnotes interleave.
class CitedCounts {
public:
    void set(int number)
    {
        if (number <= 0) return;
        const auto at = static_cast<size_t>(number);
        if (at >= flags_.size()) grow(at);
        if (flags_[at]) return;
        flags_[at] = 1;
        for (size_t i = at; i < tree_.size(); i += i & (~i + 1)) ++tree_[i];
    }

    bool is_set(int number) const
    {
        return number > 0 && static_cast<size_t>(number) < flags_.size() &&
               flags_[static_cast<size_t>(number)];
    }

    int up_to(int number) const
    {
        if (number <= 0) return 0;
        size_t i = static_cast<size_t>(number);
        if (i >= tree_.size()) i = tree_.size() - 1;
        int count = 0;
        for (; i > 0; i -= i & (~i + 1)) count += tree_[i];
        return count;
    }

    void clear()
    {
        flags_.assign(1, 0);
        tree_.assign(1, 0);
    }

private:
    // Index 0 is unused, as Fenwick trees count from 1.
    void grow(size_t at)
    {
        size_t capacity = flags_.size() < 64 ? 64 : flags_.size();
        while (capacity <= at) capacity *= 2;
        flags_.resize(capacity, 0);
        tree_.assign(capacity, 0);
        for (size_t i = 1; i < capacity; ++i) {
            tree_[i] += flags_[i];
            const size_t parent = i + (i & (~i + 1));
            if (parent < capacity) tree_[parent] += tree_[i];
        }
    }

    std::vector<char> flags_ = std::vector<char>(1, 0);
    std::vector<int> tree_ = std::vector<int>(1, 0);
};

} // namespace

struct tolv_note_index {
    // The definitions not yet used: each node of `notes` with the node before it (null for the
    // head), so that a note leaves the list without a walk, and the nodes of each text, the one
    // nearest the head last.
    bool unused_read = false;
    node *unused_head = nullptr;
    std::unordered_map<node *, node *> before;
    std::unordered_map<std::string, std::vector<node *>> unused_by_text;

    // The used notes by number (the first used at index 0), and the number of the newest with
    // each text: a walk from the head finds the newest first.
    bool used_read = false;
    node *used_head = nullptr;
    std::vector<node *> by_number;
    std::unordered_map<std::string, int> used_by_text;
    CitedCounts cited;
};

namespace tolv {

namespace {

tolv_note_index &index_of(scratch_pad *scratch)
{
    if (scratch->note_index == nullptr) scratch->note_index = new tolv_note_index;
    return *scratch->note_index;
}

// The nodes put in front of `old_head` since it was the head of the list starting at `head`,
// head first; `found` tells whether `old_head` was reached (else the list was replaced).
std::vector<node *> new_entries(node *head, node *old_head, bool &found)
{
    std::vector<node *> entries;
    node *n = head;
    for (; n != nullptr && n != old_head; n = n->next) entries.push_back(n);
    found = n == old_head;
    return entries;
}

// Takes in entries that stand in front of the node `next` (null at the list's end), the one
// nearest `next` first.
void take_in_unused(tolv_note_index &index, const std::vector<node *> &entries, node *next)
{
    for (auto at = entries.rbegin(); at != entries.rend(); ++at) {
        node *n = *at;
        if (next != nullptr) index.before[next] = n;
        index.before[n] = nullptr;
        if (has_text(n)) index.unused_by_text[n->str].push_back(n);
        next = n;
    }
}

void read_unused(scratch_pad *scratch)
{
    tolv_note_index &index = index_of(scratch);
    if (index.unused_read && scratch->notes == index.unused_head) return;
    bool found = false;
    std::vector<node *> entries;
    if (index.unused_read) entries = new_entries(scratch->notes, index.unused_head, found);
    if (!found) {
        index.before.clear();
        index.unused_by_text.clear();
        entries = new_entries(scratch->notes, nullptr, found);
        take_in_unused(index, entries, nullptr);
    } else {
        take_in_unused(index, entries, index.unused_head);
    }
    index.unused_head = scratch->notes;
    index.unused_read = true;
}

// Counts as count_node_from_end does: every node but a SENTINEL that ends the list.
void take_in_used(tolv_note_index &index, const std::vector<node *> &entries)
{
    for (auto at = entries.rbegin(); at != entries.rend(); ++at) {
        node *n = *at;
        if (n->key == SENTINEL && n->next == nullptr) continue;
        index.by_number.push_back(n);
        const int number = static_cast<int>(index.by_number.size());
        if (has_text(n)) index.used_by_text[n->str] = number;
        if (n->key == CITATIONNOTE) index.cited.set(number);
    }
}

void read_used(scratch_pad *scratch)
{
    tolv_note_index &index = index_of(scratch);
    if (index.used_read && scratch->used_notes == index.used_head) return;
    bool found = false;
    std::vector<node *> entries;
    if (index.used_read) entries = new_entries(scratch->used_notes, index.used_head, found);
    if (!found) {
        index.by_number.clear();
        index.used_by_text.clear();
        index.cited.clear();
        entries = new_entries(scratch->used_notes, nullptr, found);
    }
    take_in_used(index, entries);
    index.used_head = scratch->used_notes;
    index.used_read = true;
}

} // namespace

int used_note_number_for_text(scratch_pad *scratch, const char *text)
{
    if (scratch == nullptr || text == nullptr || *text == '\0') return 0;
    read_used(scratch);
    const tolv_note_index &index = *scratch->note_index;
    const auto found = index.used_by_text.find(text);
    return found == index.used_by_text.end() ? 0 : found->second;
}

node *unused_note_for_text(scratch_pad *scratch, const char *text)
{
    if (scratch == nullptr || text == nullptr || *text == '\0') return nullptr;
    read_unused(scratch);
    const tolv_note_index &index = *scratch->note_index;
    const auto found = index.unused_by_text.find(text);
    return found == index.unused_by_text.end() || found->second.empty() ? nullptr
                                                                        : found->second.back();
}

int note_index_move_to_used(scratch_pad *scratch, node *n)
{
    if (scratch == nullptr || n == nullptr) return 0;
    read_unused(scratch);
    tolv_note_index &index = *scratch->note_index;
    const auto place = index.before.find(n);
    if (place == index.before.end()) return 0;
    node *previous = place->second;
    // The lists change first and together, without allocating: should the index's own
    // bookkeeping fail for want of memory, each note still stands in exactly one list.
    if (previous != nullptr)
        previous->next = n->next;
    else
        scratch->notes = n->next;
    if (n->next != nullptr) index.before[n->next] = previous;
    index.before.erase(place);
    index.unused_head = scratch->notes;
    if (has_text(n)) {
        const auto same = index.unused_by_text.find(n->str);
        if (same != index.unused_by_text.end()) {
            std::vector<node *> &nodes = same->second;
            for (auto at = nodes.rbegin(); at != nodes.rend(); ++at) {
                if (*at == n) {
                    nodes.erase(std::next(at).base());
                    break;
                }
            }
        }
    }
    return note_index_add_used(scratch, n);
}

int note_index_add_used(scratch_pad *scratch, node *n)
{
    if (scratch == nullptr || n == nullptr) return 0;
    // Linked before the index reads it (which may fail for want of memory), so that the node
    // always has an owner.
    scratch->used_notes = cons(n, scratch->used_notes);
    read_used(scratch);
    return used_note_total(scratch);
}

node *used_note_for_number(scratch_pad *scratch, int number)
{
    if (scratch == nullptr || number <= 0) return nullptr;
    read_used(scratch);
    const std::vector<node *> &by_number = scratch->note_index->by_number;
    return static_cast<size_t>(number) <= by_number.size()
               ? by_number[static_cast<size_t>(number) - 1]
               : nullptr;
}

int used_note_total(scratch_pad *scratch)
{
    if (scratch == nullptr) return 0;
    read_used(scratch);
    return static_cast<int>(scratch->note_index->by_number.size());
}

node *cite_used_note(scratch_pad *scratch, int number)
{
    node *note = used_note_for_number(scratch, number);
    if (note == nullptr) return nullptr;
    note->key = CITATIONNOTE;
    scratch->note_index->cited.set(number);
    return note;
}

int citation_ordinal(scratch_pad *scratch, int number)
{
    // A note made a citation entry by other means than cite_used_note is counted once asked for.
    node *note = used_note_for_number(scratch, number);
    if (note == nullptr) return 0;
    tolv_note_index &index = *scratch->note_index;
    if (note->key == CITATIONNOTE && !index.cited.is_set(number)) index.cited.set(number);
    return index.cited.up_to(number);
}

void free_note_index(scratch_pad *scratch)
{
    delete scratch->note_index;
    scratch->note_index = nullptr;
}

} // namespace tolv
