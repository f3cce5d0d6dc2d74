// The scope under which a tree for a caller is made: ended by an exception it frees every node
// still in use with its strings and link data, and ended normally it leaves the nodes of the
// tree to the caller, who may free them on any thread. Enough nodes are made to fill several
// blocks of notes, with strings of many lengths between them so that consecutive nodes lie
// far apart, and some are freed and made again on the way, as a parse does.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <thread>

#include "failing_allocator.h"
#include "library/node_arena.h"
#include "library/nodes.h"
#include "tolv/compat.h"

namespace {

// Makes a list of `count` paragraphs, each holding a word, with a long string or link data on
// some, and frees every third paragraph made; the list is what is left.
node *assorted_nodes(int count)
{
    node *list = nullptr;
    for (int i = 0; i < count; ++i) {
        node *word = mk_str(std::string(size_t(i % 90), 'w').c_str());
        if (i % 7 == 0)
            word->link_data = mk_link_data("label", "http://example.com/", "title", nullptr);
        node *para = mk_list(PARA, word);
        if (i % 3 == 0)
            free_node(para);
        else
            list = cons(para, list);
    }
    return list;
}

TEST(MallocNodeScope, AnExceptionFreesTheNodesInNoTreeAndANormalEndLeavesTheTree)
{
    constexpr int kNodes = 30000; // about 40,000 notes of one to three bytes: several blocks
    struct Case {
        const char *name;
        bool interrupted;
        bool freed_elsewhere; // the finished tree freed on another thread
    };
    std::thread([] {}).join(); // the first thread of the process keeps some memory of its own
    for (const Case &c : {Case{"interrupted", true, false}, Case{"finished", false, false},
                          Case{"finished, freed on another thread", false, true}}) {
        SCOPED_TRACE(c.name);
        const long long before = failing_allocator::bytes_in_use();
        node *tree = nullptr;
        try {
            tolv::MallocNodeScope for_a_caller;
            node *orphans = assorted_nodes(kNodes);
            if (c.interrupted) throw std::bad_alloc();
            tree = orphans;
        } catch (const std::bad_alloc &) {
        }
        EXPECT_EQ(tree == nullptr, c.interrupted);
        if (tree) {
            EXPECT_GT(failing_allocator::bytes_in_use(), before + kNodes * 56LL);
        }
        if (c.freed_elsewhere) {
            std::thread([tree] { free_node_tree(tree); }).join();
        } else {
            free_node_tree(tree);
        }
        EXPECT_EQ(failing_allocator::bytes_in_use(), before);
    }
}

} // namespace
