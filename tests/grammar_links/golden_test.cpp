// Links, images, notes, citations and labels converted to HTML end to end, from the golden files in
// golden/ (format in golden_cases.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "tests/grammar_lists/golden_cases.h"

namespace {

TEST(LinkGolden, HtmlOfEveryCase)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const auto &entry : fs::directory_iterator(fs::path(TOLV_TEST_DIR) / "golden"))
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const auto &path : files) {
        auto cases = tolv::testing::read_golden_file(path.string());
        EXPECT_FALSE(cases.empty()) << path;
        std::vector<std::string> actual;
        for (const auto &c : cases) {
            ASSERT_GE(c.flags, 0) << path << ": unknown flag in \"" << c.flag_line << "\"";
            actual.push_back(tolv::testing::convert_to_html(c.input, c.flags));
            EXPECT_EQ(actual.back(), c.expected) << path.filename() << ": " << c.name;
        }
        if (std::getenv("TOLV_UPDATE_GOLDEN")) tolv::testing::write_golden_file(path.string(), cases, actual);
    }
}

} // namespace
