// Helpers of the extended-grammar tests: parse trees as dumps, and counting kinds in a dump.
#ifndef TOLV_TESTS_GRAMMAR_EXTENDED_FIXTURE_H
#define TOLV_TESTS_GRAMMAR_EXTENDED_FIXTURE_H

#include <cstdlib>
#include <string>

#include "../support/rule_runner.h"

namespace extended_test {

inline std::string tree_of(const std::string &text, int flags = 0)
{
    node *tree = markdown_to_parse_tree(text.c_str(), flags);
    std::string out = tolv::testing::take_dump(tree);
    free_node_tree(tree);
    return out;
}

inline std::string html_of(const std::string &text, int flags = 0)
{
    char *html = markdown_to_string(text.c_str(), flags, HTML_FORMAT);
    std::string out = html ? html : "(null)";
    std::free(html);
    return out;
}

// Number of nodes of a kind in a dump (the kind name starts a line after its indentation).
inline int count_of(const std::string &dump, const std::string &kind)
{
    int count = 0;
    const std::string needle = kind + " [";
    for (size_t at = dump.find(needle); at != std::string::npos; at = dump.find(needle, at + 1))
        if (at == 0 || dump[at - 1] == ' ' || dump[at - 1] == '\n' || dump[at - 1] == '@') ++count;
    return count;
}

inline bool contains(const std::string &haystack, const std::string &needle)
{
    return haystack.find(needle) != std::string::npos;
}

} // namespace extended_test

#endif
