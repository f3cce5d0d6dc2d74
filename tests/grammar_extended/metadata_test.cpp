// The metadata block: where it is looked for, keys, values with continuation lines, its end.
#include <gtest/gtest.h>

#include "extended_fixture.h"

namespace {

using extended_test::contains;
using extended_test::count_of;
using extended_test::tree_of;
using tolv::testing::run_rule;

// Most tests here parse a whole document and check the text dump of its tree, exactly for one
// block with known offsets and by counting nodes for the rest. One test calls the MetaData rule
// alone, so nothing but the block can affect its result. In the dumps a value is a child of its
// key, and a line that opens no new key is added to the value above it.
TEST(MetaData, KeysValuesAndContinuationLines)
{
    const std::string text = "Title:  My Doc  \n"
                             "Two words  : x\n"
                             "Author: A\n"
                             "  B\n"
                             "# not a heading\n"
                             "\n"
                             "Body\n";
    const std::string dump = tree_of(text);
    // Everything ahead of the first PARA is compared, so an extra node there would fail too.
    // Trailing spaces stay in "My Doc  " [8,16], spaces before a colon belong to neither key nor
    // value, and a continuation line loses its indentation. Only the value with continuation lines
    // keeps its last line end.
    EXPECT_EQ(dump.substr(0, dump.find("PARA")),
              "METADATA [0,62]\n"
              "  METADATAKEY [0,5] \"Title\"\n"
              "    METADATAVALUE [8,16] \"My Doc  \"\n"
              "  METADATAKEY [17,26] \"Two words\"\n"
              "    METADATAVALUE [30,31] \"x\"\n"
              "  METADATAKEY [32,38] \"Author\"\n"
              "    METADATAVALUE [40,62] \"A\\nB\\n# not a heading\\n\"\n");
    // the block ends at the blank line; the document then ends with DOCEND
    EXPECT_TRUE(contains(dump, "PARA [63,67]"));
    EXPECT_TRUE(contains(dump, "DOCEND"));
}

struct StartCase {
    const char *name;
    const char *text;
    int flags;
    bool metadata;
};

TEST(MetaData, WhereItIsLookedFor)
{
    // The first entry needs a value on its own line: "Key:" followed by "Other: x" starts no
    // block, while "Empty:" after "Key: v" is accepted.
    const StartCase cases[] = {
        {"key and value", "Key: value\n\ntext\n", 0, true},
        {"byte order mark first", "\xEF\xBB\xBFKey: value\n\ntext\n", 0, true},
        {"key without value", "Key:\nOther: x\n\ntext\n", 0, false},
        {"key without value, spaces after", "Key:   \n\ntext\n", 0, false},
        {"later entries may be empty", "Key: v\nEmpty:\n\ntext\n", 0, true},
        {"not at the start", "text\n\nKey: value\n\n", 0, false},
        {"a URL is no key", "http://example.com: x\n\n", 0, false},
        {"a Setext heading is no metadata", "Key: value\n=====\n\n", 0, false},
        {"plain-Markdown mode", "Key: value\n\ntext\n", FLAG_COMPATIBILITY, false},
        {"metadata switched off", "Key: value\n\ntext\n", FLAG_NO_METADATA, false},
        {"key with underscores and hyphens", "Base_Header-Level 2: 3\n\n", 0, true},
        {"key starting with punctuation", "-Key: value\n\n", 0, false},
    };
    for (const StartCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dump = tree_of(c.text, c.flags);
        // The search text is "METADATA [" with its bracket, so METADATAKEY and METADATAVALUE nodes
        // do not add to the count.
        EXPECT_EQ(count_of(dump, "METADATA"), c.metadata ? 1 : 0) << dump;
        EXPECT_EQ(count_of(dump, "DOCEND"), c.metadata ? 1 : 0) << dump;
    }
}

TEST(MetaData, EmptyLaterValueAndKeyLineAsContinuationStop)
{
    auto run = run_rule("MetaData", "A: 1\nB:\nC: 3\n\n");
    ASSERT_TRUE(run.matched);
    // Three keys show that "C: 3" was read as an entry and not as a continuation of B, whose empty
    // value sits at offset 7, the end of its line.
    EXPECT_EQ(count_of(run.value, "METADATAKEY"), 3);
    EXPECT_TRUE(contains(run.value, "METADATAKEY [5,6] \"B\"\n    METADATAVALUE [7,7] \"\"\n"));
}

TEST(MetaData, MegabyteBlock)
{
    std::string text;
    for (int entry = 0; entry < 20000; ++entry)
        text += "Key " + std::to_string(entry) + ": " + std::string(40, 'v') + "\n";
    text += "Long: " + std::string(200000, 'w') + "\n";
    for (int line = 0; line < 5000; ++line) text += "continued line of the long value\n";
    text += "\nBody text.\n";
    ASSERT_GT(text.size(), 1000000u);
    const std::string dump = tree_of(text);
    // The 20000 short entries plus "Long" make 20001; a continuation line taken for a key would
    // raise the count.
    EXPECT_EQ(count_of(dump, "METADATAKEY"), 20001);
    EXPECT_TRUE(contains(dump, "STR"));
    EXPECT_TRUE(contains(dump, "\"Body\""));
}

} // namespace
