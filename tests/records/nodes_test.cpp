/*
 * Builds small node trees by hand and compares them with the text dump gives or with single
 * fields. Lists grow at the front through cons and so run newest first; mk_list and the two
 * mk_..._from_list functions turn them into document order, while concat_string_list takes them as
 * they stand. Nodes put into a list or under a parent belong to it from then on, and a tree_ptr
 * holds the root of a finished tree. Pieces given to a joining function are not used again by the
 * tests.
 */
#include "library/nodes.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A newest-first list of STR pieces, as the grammar builds them.
node *pieces(std::initializer_list<std::tuple<const char *, unsigned, unsigned>> in_order)
{
    // The braces give document order and cons puts each piece in front, so x, y, z comes out as z,
    // y, x.
    node *list = nullptr;
    for (const auto &[text, pos, stop] : in_order) list = cons(mk_pos_str(text, pos, stop), list);
    return list;
}

TEST(Nodes, ConstructorsCopyTextsAndZeroTheRest)
{
    // A writable array, so that it can be changed after the call: a node that kept the pointer
    // would show "Xbc".
    char text[] = "abc";
    tree_ptr str(mk_str(text));
    text[0] = 'X';
    EXPECT_EQ(dump(str.get()), "STR [0,0] \"abc\"\n");
    // The dump above shows no out_start, so the field is read directly.
    EXPECT_EQ(str->out_start, 0u);
    EXPECT_EQ(str->next, nullptr);

    // mk_pos_node accepts a null text, whereas mk_str aborts on one, as the death test at the end
    // shows.
    tree_ptr positioned(mk_pos_node(CODE, nullptr, 3, 7));
    EXPECT_EQ(dump(positioned.get()), "CODE [3,7]\n");
    tree_ptr pos_str(mk_pos_str("x", 1, 2));
    EXPECT_EQ(dump(pos_str.get()), "STR [1,2] \"x\"\n");
}

TEST(Nodes, ConsOfNullNodeReturnsListUnchanged)
{
    tree_ptr list(mk_str("a"));
    // The same pointer comes back, so `list` remains its one owner and nothing is freed twice.
    EXPECT_EQ(cons(nullptr, list.get()), list.get());
    EXPECT_EQ(cons(nullptr, nullptr), nullptr);
}

TEST(Nodes, MkListPutsNewestFirstListInDocumentOrder)
{
    node *list = cons(mk_str("c"), cons(mk_str("b"), cons(mk_str("a"), nullptr)));
    tree_ptr para(mk_pos_list(PARA, list, 0, 3));
    EXPECT_EQ(dump(para.get()), "PARA [0,3]\n  STR [0,0] \"a\"\n  STR [0,0] \"b\"\n"
                                "  STR [0,0] \"c\"\n");
    tree_ptr empty(mk_list(LIST, nullptr));
    EXPECT_EQ(dump(empty.get()), "LIST [0,0]\n");
}

struct str_from_list_case {
    const char *name;
    std::vector<std::tuple<const char *, unsigned, unsigned>> pieces;
    bool padded;
    bool newline;
    std::string text;
    unsigned pos;
    unsigned stop;
};

TEST(Nodes, StrFromListJoinsPiecesAndFillsGaps)
{
    // The result takes pos from the first piece and stop from the last piece that has one: with
    // stops 6 and 0 it is 6. Padding puts one \x02 byte for each missing position: from stop 6 to
    // pos 9 makes three. A piece with stop 0 leaves the running offset alone, so stops 2 and 0
    // before pos 4 give two bytes. Literals are split before "b" and "c" because \x02b would be
    // read as one hex escape.
    const str_from_list_case cases[] = {
        {"adjacent", {{"a", 5, 6}, {"b", 7, 8}}, false, false, "ab", 5, 8},
        {"with newline", {{"a", 5, 6}, {"b", 7, 8}}, false, true, "ab\n", 5, 8},
        {"latest piece without stop", {{"a", 5, 6}, {"b", 7, 0}}, false, false, "ab", 5, 6},
        {"gap filled",
         {{"a", 5, 6}, {"b", 9, 10}},
         true,
         false,
         "a\x02\x02\x02"
         "b",
         5,
         10},
        {"gap filled, newline",
         {{"a", 5, 6}, {"b", 9, 10}},
         true,
         true,
         "a\x02\x02\x02"
         "b\n",
         5,
         10},
        {"no gap", {{"a", 5, 6}, {"b", 6, 7}}, true, false, "ab", 5, 7},
        {"running offset zero fills nothing",
         {{"a", 0, 0}, {"b", 9, 10}},
         true,
         false,
         "ab",
         0,
         10},
        {"offset carried past stopless piece",
         {{"a", 1, 2}, {"b", 0, 0}, {"c", 4, 5}},
         true,
         false,
         "ab\x02\x02"
         "c",
         1,
         5},
    };
    for (const auto &c : cases) {
        node *list = nullptr;
        for (const auto &[text, pos, stop] : c.pieces)
            list = cons(mk_pos_str(text, pos, stop), list);
        // Without padding, gaps are ignored: pieces at 5-6 and 7-8 join as "ab".
        tree_ptr result(c.padded ? mk_padded_str_from_list(list, c.newline)
                                 : mk_str_from_list(list, c.newline));
        ASSERT_NE(result, nullptr) << c.name;
        EXPECT_EQ(result->key, STR) << c.name;
        EXPECT_EQ(std::string(result->str), c.text) << c.name;
        EXPECT_EQ(result->pos, c.pos) << c.name;
        EXPECT_EQ(result->stop, c.stop) << c.name;
        EXPECT_EQ(result->children, nullptr) << c.name;
    }
    // An empty list gives no node even when a newline is asked for, so callers must expect null.
    EXPECT_EQ(mk_str_from_list(nullptr, true), nullptr);
    EXPECT_EQ(mk_padded_str_from_list(nullptr, false), nullptr);
}

TEST(Nodes, ConcatStringListIsInListOrder)
{
    GString *text = concat_string_list(pieces({{"x", 0, 0}, {"y", 0, 0}, {"z", 0, 0}}));
    EXPECT_STREQ(text->str, "zyx");
    g_string_free(text, true);
    // A null list still gives a buffer, only an empty one, and it has to be freed like the other.
    text = concat_string_list(nullptr);
    EXPECT_STREQ(text->str, "");
    g_string_free(text, true);
}

TEST(Nodes, ReverseAndAppend)
{
    // pieces gives 2, 1 and reversing makes it 1, 2. append_list then hangs its first argument on
    // the end of its second, and a null first argument changes nothing.
    node *list = reverse_list(pieces({{"1", 0, 0}, {"2", 0, 0}}));
    append_list(pieces({{"3", 0, 0}}), list);
    append_list(nullptr, list);
    // The appends work at the tail and leave the head node in place, so ownership can be taken
    // after them.
    tree_ptr owner(list);
    EXPECT_EQ(dump(list), "STR [0,0] \"1\"\nSTR [0,0] \"2\"\nSTR [0,0] \"3\"\n");
    EXPECT_EQ(reverse_list(nullptr), nullptr);
}

TEST(Nodes, LinksAndAutolinks)
{
    node *attributes = mk_pos_node(ATTRKEY, "width", 0, 0);
    attributes->children = mk_pos_node(ATTRVALUE, "40", 0, 0);
    // The null argument leaves no field in the dump. Attributes are a key node with its value as
    // child, and the dump marks the key with @ and lists it before the link's content.
    tree_ptr link(mk_link(mk_list(LIST, mk_str("text")), "ref", "http://x", nullptr, attributes));
    EXPECT_EQ(dump(link.get()), "LINK [0,0] {label=\"ref\", url=\"http://x\"}\n"
                                "  @ATTRKEY [0,0] \"width\"\n"
                                "    ATTRVALUE [0,0] \"40\"\n"
                                "  LIST [0,0]\n"
                                "    STR [0,0] \"text\"\n");

    // The label drops the leading "2. ", spaces, "&" and non-ASCII letters and lowers the rest:
    // "ber", "gre" and "co" remain. The url is that label after a "#".
    tree_ptr autolink(mk_autolink("2. Über Größe & Co"));
    EXPECT_EQ(dump(autolink.get()), "LINK [0,0] {label=\"bergreco\", url=\"#bergreco\"}\n");
}

TEST(Nodes, OffsetsAndKeySearchReachAllDescendants)
{
    node *inner = mk_pos_list(EMPH, mk_pos_str("b", 2, 3), 1, 4);
    node *tree = mk_pos_list(PARA, cons(inner, mk_pos_str("a", 0, 1)), 0, 4);
    // A sibling of the root, to show that the offset and the key search follow next at the top
    // level as well as children: 5-8 becomes 15-18, and HORIZONTALRULE is found there alone.
    tree->next = mk_pos_node(HORIZONTALRULE, nullptr, 5, 8);
    tree_ptr owner(tree);
    add_offset_to_tree(tree, 10);
    EXPECT_EQ(dump(tree), "PARA [10,14]\n  STR [10,11] \"a\"\n  EMPH [11,14]\n"
                          "    STR [12,13] \"b\"\nHORIZONTALRULE [15,18]\n");
    EXPECT_TRUE(tree_contains_key(tree, STR));
    EXPECT_TRUE(tree_contains_key(tree, HORIZONTALRULE));
    EXPECT_FALSE(tree_contains_key(tree, STRONG));
    EXPECT_FALSE(tree_contains_key(nullptr, STR));
}

TEST(NodesDeathTest, ProgrammingErrorsNameParseUtilities)
{
    // The threadsafe style runs the test binary anew for each death check instead of continuing in
    // a bare fork, which matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(mk_str(nullptr), "parse_utilities.*string != NULL");
    // A SPACE node breaks the rule that the list holds STR nodes only. The next check passes the
    // right key but a node without text.
    EXPECT_DEATH(
        {
            GString *text = concat_string_list(mk_node(SPACE));
            g_string_free(text, true);
        },
        "parse_utilities.*list->key == STR");
    EXPECT_DEATH(
        {
            GString *text = pad_concat_string_list(mk_node(STR));
            g_string_free(text, true);
        },
        "parse_utilities.*list->str != NULL");
}

} // namespace
