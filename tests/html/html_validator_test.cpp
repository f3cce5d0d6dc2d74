// Whole pages as the Nu HTML checker (vnu) reads them: the shipped example and the test
// documents, converted to complete pages, have no error (tests/support/nu_checker.h).
#include "../support/nu_checker.h"
#include "platform/process.h"
#include "platform/temporary_folder.h"
#include "tolv/compat.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The documents, by path under the source tree. A test document made to hold raw HTML that is
// not valid in a body (tests/allocation_failure/more-constructs.md has a style element there)
// is left out: those errors are the author's markup, passed through as written.
const std::vector<std::string> kDocuments = {
    "examples/every-feature.md",
    "tests/latex/hostile.md",
    "tests/browser/features.md",
};

TEST(NuChecker, ExampleAndTestDocumentsHaveNoError)
{
    std::vector<std::string> arguments = tolv::testing::nu_checker_command();
    if (arguments.empty()) GTEST_SKIP() << tolv::testing::kNuCheckerMissing;
    tolv::platform::TemporaryFolder folder("tolv-vnu");
    ASSERT_TRUE(folder.valid());
    std::vector<std::pair<std::string, std::string>> documents = {
        // A page with no metadata at all: its title comes from its heading.
        {"no-metadata", "# Only a heading\n\nAnd a paragraph.\n"}};
    for (const std::string &document : kDocuments)
        documents.emplace_back(document, read_file(std::string(TOLV_SOURCE_DIR) + "/" + document));
    for (const auto &[document, source] : documents) {
        for (int flags : {FLAG_SMART | FLAG_NOTES, FLAG_SMART | FLAG_NOTES | FLAG_CRITIC}) {
            ASSERT_FALSE(source.empty()) << document;
            char *page = markdown_to_string(source.c_str(), flags | FLAG_COMPLETE, HTML_FORMAT);
            ASSERT_NE(page, nullptr) << document;
            std::string name = document + (flags & FLAG_CRITIC ? ".accepted" : "") + ".html";
            for (char &c : name)
                if (c == '/') c = '_';
            std::ofstream(folder.path() + "/" + name, std::ios::binary) << page;
            std::free(page);
            arguments.push_back(folder.path() + "/" + name);
        }
    }
    tolv::platform::ProcessOptions options;
    options.timeout = std::chrono::milliseconds(300000);
    const auto run = tolv::platform::runProcess(arguments, "", options);
    ASSERT_TRUE(run.has_value()) << "java did not start";
    EXPECT_EQ(run->standardError, "");
    EXPECT_EQ(run->standardOutput, "");
    EXPECT_TRUE(run->succeeded());
}

} // namespace
