/*
 * conversion_outputs.h — what a conversion gives, as strings a differential test compares: the
 * text of markdown_to_string (or "(null)") and the dump of the public parse tree.
 */
#ifndef TOLV_TESTS_DIFFERENTIAL_CONVERSION_OUTPUTS_H
#define TOLV_TESTS_DIFFERENTIAL_CONVERSION_OUTPUTS_H

#include <cstdlib>
#include <string>

#include "tolv/compat.h"

namespace tolv::testing {

inline std::string converted(const std::string &text, int flags, int format)
{
    char *out = markdown_to_string(text.c_str(), flags, format);
    std::string s = out ? out : "(null)";
    std::free(out);
    return s;
}

// The tree the public interface returns (malloc'ed nodes, freed with free_node_tree).
inline std::string tree_dump(const std::string &text, int flags)
{
    node *t = markdown_to_parse_tree(text.c_str(), flags);
    char *dump = dump_node_tree(t);
    std::string s = dump ? dump : "";
    std::free(dump);
    free_node_tree(t);
    return s;
}

} // namespace tolv::testing

#endif
