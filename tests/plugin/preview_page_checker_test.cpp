// The preview pages of the shipped example and the test documents as the Nu HTML checker (vnu)
// reads them: no error, with the policy, the title block, MathJax and highlight.js added, for a
// document with a title, one titled by its heading, and one with no word to title it by.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/temporary_folder.h"
#include "tests/support/nu_checker.h"

namespace tolv::testing {
namespace {

const std::string kTool = std::string(TOLV_BINARY_DIR) + "/bin/tolv-preview";

TEST(PreviewPageChecker, ExampleAndTestDocumentsHaveNoError)
{
    std::vector<std::string> checker = nu_checker_command();
    if (checker.empty()) GTEST_SKIP() << kNuCheckerMissing;
    platform::TemporaryFolder folder("tolv-preview-vnu");
    ASSERT_TRUE(folder.valid());
    std::vector<std::string> documents = {
        std::string(TOLV_SOURCE_DIR) + "/examples/every-feature.md",
        std::string(TOLV_SOURCE_DIR) + "/tests/latex/hostile.md",
        std::string(TOLV_SOURCE_DIR) + "/tests/browser/features.md",
    };
    const std::pair<const char *, const char *> written[] = {
        {"heading.md", "# Only a *heading* & more\n\nAnd a paragraph.\n"},
        {"words.md", "Just words, and ```python\ncode\n```\n"},
        {"empty.md", ""},
    };
    for (const auto &[name, text] : written) {
        documents.push_back(folder.path() + "/" + name);
        std::ofstream(documents.back()) << text;
    }
    int page = 0;
    for (const std::string &document : documents) {
        const std::string output = folder.path() + "/page" + std::to_string(++page) + ".html";
        auto previewed = platform::runProcess({kTool, document, "-o", output});
        ASSERT_TRUE(previewed && previewed->succeeded()) << document;
        checker.push_back(output);
    }
    platform::ProcessOptions options;
    options.timeout = std::chrono::milliseconds(300000);
    const auto run = platform::runProcess(checker, "", options);
    ASSERT_TRUE(run.has_value()) << "java did not start";
    EXPECT_EQ(run->standardOutput, "");
    EXPECT_EQ(run->standardError, "");
    EXPECT_TRUE(run->succeeded());
}

} // namespace
} // namespace tolv::testing
