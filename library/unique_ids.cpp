// See unique_ids.h.
#include "library/unique_ids.h"

#include <cstdio>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

// The ids are kept in a type of our own, so that the set's template code (hashing, node
// allocation) is instantiated for it inside the library: an instantiation over standard types
// alone would be exported with default visibility.
struct Id {
    std::string text;
    bool operator==(const Id &other) const { return text == other.text; }
};

struct IdHash {
    size_t operator()(const Id &id) const { return std::hash<std::string_view>{}(id.text); }
};

using IdSet = std::unordered_set<Id, IdHash>;

} // namespace

struct tolv_unique_ids {
    IdSet reserved;
    IdSet taken;
    // By id: the suffix number to try first. Both sets only grow, so a number found in use
    // stays in use, and the search for the next duplicate of an id starts after the last one
    // given (thousands of headings with one text would otherwise cost time quadratic in their
    // number).
    std::unordered_map<Id, unsigned long, IdHash> next_suffix;
};

namespace tolv {

namespace {

tolv_unique_ids &ids_of(scratch_pad *scratch)
{
    if (scratch->unique_ids == nullptr) scratch->unique_ids = new tolv_unique_ids;
    return *scratch->unique_ids;
}

} // namespace

void reserve_natural_id(scratch_pad *scratch, const std::string &id)
{
    if (scratch != nullptr && !id.empty()) ids_of(scratch).reserved.insert(Id{id});
}

std::string take_unique_id(scratch_pad *scratch, const std::string &id)
{
    if (scratch == nullptr) return id;
    tolv_unique_ids &ids = ids_of(scratch);
    if (ids.taken.insert(Id{id}).second) return id;
    // Each try skips an id in use; there are at most as many of those as elements printed.
    unsigned long &next = ids.next_suffix[Id{id}];
    for (unsigned long n = next ? next : 1;; ++n) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "-%lu", n);
        Id candidate{id};
        candidate.text.append(suffix);
        if (ids.reserved.count(candidate) != 0) continue;
        if (ids.taken.insert(candidate).second) {
            next = n + 1;
            return candidate.text;
        }
    }
}

bool take_id_if_free(scratch_pad *scratch, const std::string &id)
{
    if (scratch == nullptr) return true;
    tolv_unique_ids &ids = ids_of(scratch);
    if (ids.reserved.count(Id{id}) != 0) return false;
    return ids.taken.insert(Id{id}).second;
}

void free_unique_ids(scratch_pad *scratch)
{
    delete scratch->unique_ids;
    scratch->unique_ids = nullptr;
}

} // namespace tolv
