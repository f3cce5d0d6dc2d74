// The plain-text writer (TEXT_FORMAT): the metadata block as "key:<tab>value" lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "library/gstring.h"
#include "library/nodes.h"
#include "library/records.h"
#include "tolv/compat.h"
#include "writers/writers.h"

namespace {

std::string text_of(const std::string &text, int flags = 0)
{
    char *out = markdown_to_string(text.c_str(), flags, TEXT_FORMAT);
    std::string result = out ? out : "(null)";
    std::free(out);
    return result;
}

struct TextCase {
    const char *name;
    std::string input;
    std::string output;
};

class TextWriter : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextWriter, PrintsTheMetadata)
{
    const TextCase &c = GetParam();
    EXPECT_EQ(text_of(c.input), c.output);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextWriter,
    ::testing::Values(
        // Each entry on a line of its own, keys as written; the first entry is no exception.
        TextCase{"EntriesOnePerLine", "Title: A Report\nAuthor Name: Me\n",
                 "Title:\tA Report\nAuthor Name:\tMe\n"},
        // An ordinary document: the body after the metadata is passed over, not fatal.
        TextCase{"BodyPassedOver",
                 "Title: T\n\n# Heading\n\nA *para* with [a link][r].\n\n- item\n\n> quote\n\n"
                 "[r]: http://example.com\n",
                 "Title:\tT\n"},
        // A value with continuation lines ends in its own line end; no blank line follows it.
        TextCase{"ContinuationLines", "Abstract: one\n    two\nKey: v\n",
                 "Abstract:\tone\ntwo\nKey:\tv\n"},
        TextCase{"NoMetadata", "# Heading\n\ntext\n", ""}, TextCase{"EmptyText", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Every node kind of a full document, built by hand: the writer must pass over what is not
// metadata (this used to end the process), and print STR text verbatim.
TEST(TextWriter, PassesOverEveryOtherKind)
{
    node *value = mk_str("v");
    value->key = METADATAVALUE;
    node *key = mk_str("K");
    key->key = METADATAKEY;
    key->children = value;
    node *tree = mk_list(METADATA, key);
    node *last = tree;
    for (int kind = 0; kind <= TOLV_MAX_NODE_KIND + 3; ++kind) {
        if (kind == STR || kind == METADATA || kind == METADATAKEY || kind == METADATAVALUE)
            continue;
        last->next = mk_list(kind, mk_str("body"));
        last = last->next;
    }
    GString *out = g_string_new("");
    scratch_pad *scratch = mk_scratch_pad(0);
    print_text_node_tree(out, tree, scratch);
    print_text_node(out, nullptr, scratch);
    node *loose = mk_str("s");
    print_text_node(out, loose, scratch);
    free_node(loose);
    free_scratch_pad(scratch);
    char *text = g_string_free(out, false);
    EXPECT_STREQ(text, "K:\tv\ns");
    std::free(text);
    free_node_tree(tree);
}

} // namespace
