// Small RAII helpers for tests over the C records.
#ifndef TOLV_TESTS_RECORDS_SUPPORT_H
#define TOLV_TESTS_RECORDS_SUPPORT_H

#include "library/parse_utilities.h"
#include "library/records.h"
#include "tolv/compat.h"

#include <cstdlib>
#include <memory>
#include <string>

// Takes a malloc'ed text, returns it as std::string and frees it; null gives "<null>".
inline std::string take_text(char *text)
{
    if (text == nullptr) return "<null>";
    std::string copy(text);
    std::free(text);
    return copy;
}

inline std::string dump(const node *list)
{
    return take_text(dump_node_tree(list));
}

struct tree_deleter {
    void operator()(node *list) const { free_node_tree(list); }
};
using tree_ptr = std::unique_ptr<node, tree_deleter>;

struct pad_deleter {
    void operator()(scratch_pad *pad) const { free_scratch_pad(pad); }
};
using pad_ptr = std::unique_ptr<scratch_pad, pad_deleter>;

#endif
