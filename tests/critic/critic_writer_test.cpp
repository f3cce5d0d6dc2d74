// The accept, reject and highlight writers over the tree DocForCritic builds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "grammar/engine.h"
#include "library/gstring.h"
#include "library/nodes.h"
#include "library/records.h"
#include "tolv/compat.h"
#include "writers/writers.h"

namespace {

// The tree DocForCritic leaves for `text` (null when the rule fails); the caller frees it.
node *critic_tree(const std::string &text)
{
    parser_data *data = mk_parser_data(text.c_str(), 0);
    parse_engine engine;
    yyinit(&engine);
    engine.data = data;
    node *tree = nullptr;
    if (yyparse_from(&engine, yy_DocForCritic)) {
        tree = data->result;
        data->result = nullptr;
    }
    yydeinit(&engine);
    free_parser_data(data);
    return tree;
}

using Writer = void (*)(GString *, node *, scratch_pad *);

std::string write(Writer writer, node *tree)
{
    GString *out = g_string_new("");
    scratch_pad *scratch = mk_scratch_pad(0);
    writer(out, tree, scratch);
    free_scratch_pad(scratch);
    char *text = g_string_free(out, false);
    std::string result = text;
    std::free(text);
    return result;
}

struct WriterCase {
    const char *name;
    std::string input;
    std::string accepted;
    std::string rejected;
    std::string highlighted;
};

class CriticWriters : public ::testing::TestWithParam<WriterCase> {};

TEST_P(CriticWriters, PrintTheTextWithTheChangesApplied)
{
    const WriterCase &c = GetParam();
    node *tree = critic_tree(c.input);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(write(print_critic_accept_node_tree, tree), c.accepted);
    EXPECT_EQ(write(print_critic_reject_node_tree, tree), c.rejected);
    EXPECT_EQ(write(print_critic_html_highlight_node_tree, tree), c.highlighted);
    free_node_tree(tree);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CriticWriters,
    ::testing::Values(
        WriterCase{"Substitution", "a {~~old~>new~~} b", "a new b", "a old b",
                   "a <del>old</del><ins>new</ins> b"},
        WriterCase{"Addition", "x{++ more++}.", "x more.", "x.", "x<ins> more</ins>."},
        WriterCase{"Deletion", "x{-- less--}.", "x.", "x less.", "x<del> less</del>."},
        WriterCase{"HighlightKeepsItsText", "{==key==} point", "key point", "key point",
                   "<mark>key</mark> point"},
        WriterCase{"CommentDropped", "said{>>really?<<} so", "said so", "said so", "said so"},
        // Text is printed verbatim: markup characters and entities are not escaped.
        WriterCase{"TextUnchanged", "*a* <b> & &amp; {x}\n", "*a* <b> & &amp; {x}\n",
                   "*a* <b> & &amp; {x}\n", "*a* <b> & &amp; {x}\n"},
        WriterCase{"EmptyMarks", "{++++}{----}{~~~>~~}", "", "",
                   "<ins></ins><del></del><del></del><ins></ins>"}),
    [](const auto &info) { return std::string(info.param.name); });

// Plain text, lists and unknown kinds print their text in every mode; a null list prints nothing.
TEST(CriticWriters, OtherKindsPrintTheirText)
{
    node *inner = mk_list(LIST, cons(mk_str("b"), cons(mk_node(CRITICCOMMENT), nullptr)));
    node *tree = cons(mk_str("a"), cons(inner, nullptr));
    inner->children->str = strdup("c"); // a comment with text inside a LIST: still dropped
    for (Writer writer : {print_critic_accept_node_tree, print_critic_reject_node_tree,
                          print_critic_html_highlight_node_tree}) {
        EXPECT_EQ(write(writer, tree), "ab");
        EXPECT_EQ(write(writer, nullptr), "");
    }
    free_node_tree(tree);
}

} // namespace
