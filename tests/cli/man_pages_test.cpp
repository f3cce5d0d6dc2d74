// The man pages: their sources read as pages of their own, and the built ones carry the
// version and the converter's formats as `tolv --list-formats` gives them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "run_program.h"

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ManPages, SourcesHoldNoPlaceholdersAndBuiltPagesTheVersionAndFormats)
{
    for (const char *page : {"tolv.1", "tolv-doc.1", "tolv-preview.1"}) {
        const std::string source = read(fs::path(TOLV_SOURCE_DIR) / "docs/man" / page);
        ASSERT_FALSE(source.empty()) << page;
        EXPECT_EQ(source.find('@'), std::string::npos) << page << " holds a placeholder";
        const std::string built = read(fs::path(TOLV_BINARY_DIR) / "man" / page);
        EXPECT_NE(built.find("\"Tolv 4.3\""), std::string::npos) << page;
    }
    const std::string page = read(fs::path(TOLV_BINARY_DIR) / "man/tolv.1");
    const std::string list = tolv::testing::run_program(TOLV_CONVERTER, {"--list-formats"}).out;
    for (size_t start = 0; start < list.size();) {
        const size_t end = list.find('\n', start);
        const std::string name = list.substr(start, list.find('\t', start) - start);
        EXPECT_NE(page.find(".TP\n.B " + name + "\n"), std::string::npos) << name;
        start = end + 1;
    }
    EXPECT_EQ(page.find("formats-begin"), std::string::npos);
}

} // namespace
