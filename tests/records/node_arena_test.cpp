#include "library/node_arena.h"
#include "library/nodes.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tolv/owned_text.h"

namespace {

// Whose memory a node and its string are, in each kind of scope, and that freeing gives an
// arena's pieces back for the next node or string of their size.
TEST(NodeArena, NodesAndShortStringsLiveInTheArenaOfTheirScope)
{
    const std::string long_text(200, 'x');
    {
        tolv::NodeArenaScope arena;
        node *word = mk_pos_str("word", 3, 7);
        node *code = mk_pos_node(CODE, long_text.c_str(), 0, 200);
        EXPECT_TRUE(tolv::arena_holds(word));
        EXPECT_TRUE(tolv::arena_holds(word->str));
        EXPECT_TRUE(tolv::arena_holds(code));
        EXPECT_FALSE(tolv::arena_holds(code->str)) << "a long string is malloc's";
        EXPECT_EQ(dump(word), "STR [3,7] \"word\"\n");
        EXPECT_EQ(std::string(code->str), long_text);

        // Freed pieces are handed out again, zeroed where a node is made of them.
        node *freed = word;
        char *freed_text = word->str;
        free_node(word);
        node *again = mk_node(STR);
        EXPECT_EQ(again, freed);
        EXPECT_EQ(dump(again), "STR [0,0]\n");
        node *other = mk_str("text");
        EXPECT_EQ(other->str, freed_text);
        EXPECT_STREQ(other->str, "text");

        // A string shortened in place goes back to a class it fills.
        other->str[1] = '\0';
        free_node_text(other->str);
        other->str = nullptr;
        node *tree = mk_list(PARA, cons(other, cons(again, nullptr)));
        tree->next = code;
        free_node_tree(tree);

        {
            tolv::MallocNodeScope for_a_caller;
            tree_ptr outside(mk_str("kept"));
            EXPECT_FALSE(tolv::arena_holds(outside.get()));
            EXPECT_FALSE(tolv::arena_holds(outside->str));
        }
        {
            tolv::NodeArenaScope joined; // joins the arena in use
            node *inner = mk_str("inner");
            EXPECT_TRUE(tolv::arena_holds(inner));
            free_node(inner);
        }
        EXPECT_TRUE(tolv::arena_holds(freed)) << "the inner scope must not release the arena";
    }
    tree_ptr after(mk_str("after"));
    EXPECT_FALSE(tolv::arena_holds(after.get()));

    // The arena is the thread's own: another thread's nodes are malloc's.
    tolv::NodeArenaScope arena;
    bool other_thread_in_arena = true;
    std::thread([&] {
        node *n = mk_str("elsewhere");
        other_thread_in_arena = tolv::arena_holds(n);
        free_node(n);
    }).join();
    EXPECT_FALSE(other_thread_in_arena);
}

// Conversions that keep their tree inside use an arena; the public tree does not, so that a
// caller can free it after the conversion (and the arena) ended.
TEST(NodeArena, ConversionsReleaseTheirArenaAndHandOutMallocTrees)
{
    tolv::OwnedText html(markdown_to_string(
        "# Title\n\nSome *text* with [a link](http://x).\n\n- one\n- two\n", 0, HTML_FORMAT));
    ASSERT_NE(html.get(), nullptr);
    EXPECT_NE(std::string(html.get()).find("<em>text</em>"), std::string::npos);
    node *tree = markdown_to_parse_tree("Some *text* and more words\n\n- item\n", 0);
    ASSERT_NE(tree, nullptr);
    EXPECT_FALSE(tolv::arena_holds(tree));
    {
        tolv::NodeArenaScope arena; // a public tree made inside a scope is still the caller's
        node *inside = markdown_to_parse_tree("Some *text*\n", 0);
        ASSERT_NE(inside, nullptr);
        EXPECT_FALSE(tolv::arena_holds(inside));
        EXPECT_FALSE(tolv::arena_holds(inside->children));
        free_node_tree(inside);
    }
    free_node_tree(tree);
}

} // namespace
