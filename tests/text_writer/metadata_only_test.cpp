// DocForMetaDataOnly, the reading behind the metadata queries: the metadata block, and the rest
// of the text skipped without building anything.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/rule_runner.h"
#include "tolv/compat.h"

namespace {

using tolv::testing::run_rule;

struct SkipCase {
    const char *name;
    std::string input;
};

class MetadataOnlySkip : public ::testing::TestWithParam<SkipCase> {};

// Whatever follows, the whole text is consumed in one run and only METADATA is built.
TEST_P(MetadataOnlySkip, ConsumesEverythingAndBuildsOnlyTheMetadata)
{
    const std::string text = "Title: T\n\n" + GetParam().input;
    auto run = run_rule("DocForMetaDataOnly", text);
    ASSERT_TRUE(run.matched);
    EXPECT_EQ(run.consumed, int(text.size()));
    EXPECT_EQ(run.result.rfind("METADATA ", 0), 0u) << run.result;
    EXPECT_EQ(run.result.find("\nHTMLBLOCK"), std::string::npos) << run.result;
    EXPECT_EQ(run.result.find("\nPARA"), std::string::npos) << run.result;
    EXPECT_EQ(run.result.find("\nHEADINGSECTION"), std::string::npos) << run.result;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MetadataOnlySkip,
    ::testing::Values(SkipCase{"Paragraphs", "one\ntwo\n\n\nthree\n"},
                      SkipCase{"Headings", "# A\n\nSetext\n======\n\nB\n---\n"},
                      SkipCase{"HtmlBlock", "<div>\nKey: not metadata\n</div>\n\nafter\n"},
                      SkipCase{"NoFinalLineEnd", "last line"},
                      SkipCase{"OnlyBlankLines", "\n\n   \n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MetadataOnly, WithoutMetadataMatchesAndBuildsNothing)
{
    auto run = run_rule("DocForMetaDataOnly", "# H\n\nKey: v\n");
    ASSERT_TRUE(run.matched);
    EXPECT_EQ(run.result, "");
    EXPECT_FALSE(run_rule("DocForMetaDataOnly", "").matched);
}

// The metadata block is found whatever the flags, where the document grammar would not look.
TEST(MetadataOnly, FlagsAreNotConsulted)
{
    const std::string text = "Title: T\nAuthor Name: Me\n\nbody\n";
    for (int flags :
         {0, int(FLAG_COMPATIBILITY), int(FLAG_NO_METADATA), FLAG_COMPATIBILITY | FLAG_NOTES}) {
        auto run = run_rule("DocForMetaDataOnly", text, flags);
        EXPECT_EQ(run.result.rfind("METADATA ", 0), 0u) << flags;
        EXPECT_TRUE(has_metadata(text.c_str(), flags)) << flags;
    }
    EXPECT_FALSE(has_metadata("body\n\nTitle: T\n", 0));
    EXPECT_FALSE(has_metadata("Title:\nbody\n", 0)); // a key with no value starts no metadata
}

TEST(MetadataOnly, Queries)
{
    const char *text = "Title: A Report  \nAuthor Name: Me\n\n# Heading\n\nKey: no\n";
    char *keys = extract_metadata_keys(text, FLAG_COMPATIBILITY);
    EXPECT_STREQ(keys, "title\nauthorname\n");
    std::free(keys);
    char *value = extract_metadata_value(text, 0, "AUTHOR NAME");
    EXPECT_STREQ(value, "Me");
    std::free(value);
    value = extract_metadata_value(text, 0, "title");
    EXPECT_STREQ(value, "A Report");
    std::free(value);
    EXPECT_EQ(extract_metadata_value(text, 0, "key"), nullptr);
    char *none = extract_metadata_keys("no metadata\n", 0);
    EXPECT_STREQ(none, "");
    std::free(none);
}

} // namespace
