// The editor's per-keystroke entry points on one document, for whole-process timing of two
// builds side by side (time and peak memory are the process's own):
//
//   tolv_bench_editor_tree sync|tree FILE [ROUNDS]
//
// `sync` makes the HTML sync map of FILE (its tree and its text), `tree` the highlighting tree;
// each round makes one and frees it. The node count is printed so that a build that made a
// different tree shows.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tolv/tolv.h"

namespace {

long count_nodes(const tolv_node *list)
{
    long count = 0;
    for (; list != nullptr; list = list->next) count += 1 + count_nodes(list->children);
    return count;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3 || (std::strcmp(argv[1], "sync") != 0 && std::strcmp(argv[1], "tree") != 0)) {
        std::fprintf(stderr, "usage: %s sync|tree FILE [ROUNDS]\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    const std::string text = read.str();
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 1;
    const bool sync = std::strcmp(argv[1], "sync") == 0;
    long nodes = 0;
    for (int round = 0; round < rounds; ++round) {
        if (sync) {
            tolv_syncmap *map = tolv_markdown_to_sync_map(
                text.c_str(), TOLV_FLAG_SMART | TOLV_FLAG_NOTES, TOLV_FORMAT_HTML);
            if (map == nullptr) return 1;
            nodes = count_nodes(map->tree);
            tolv_free_syncmap(map);
        } else {
            tolv_node *tree =
                tolv_markdown_to_parse_tree(text.c_str(), TOLV_FLAG_SMART | TOLV_FLAG_NOTES);
            if (tree == nullptr) return 1;
            nodes = count_nodes(tree);
            tolv_free_node_tree(tree);
        }
    }
    std::printf("%ld nodes\n", nodes);
    return 0;
}
