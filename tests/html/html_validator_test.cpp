// Whole pages as the Nu HTML checker (vnu) reads them: the shipped example and the test
// documents, converted to complete pages, have no error. The checker is npm's vnu-jar, which
// scripts/install-deps.sh puts in /opt/tolv-vnu (or TOLV_VNU_JAR names one), run with Java; the
// test skips with a message only when either cannot be found.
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

std::string program_on_path(const char *program)
{
    const char *path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = folder + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

std::string checker_jar()
{
    const char *named = std::getenv("TOLV_VNU_JAR");
    const std::string jar =
        named != nullptr ? named : "/opt/tolv-vnu/node_modules/vnu-jar/build/dist/vnu.jar";
    return access(jar.c_str(), R_OK) == 0 ? jar : std::string();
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
    const std::string java = program_on_path("java");
    const std::string jar = checker_jar();
    if (java.empty() || jar.empty())
        GTEST_SKIP() << "the Nu HTML checker needs java and vnu.jar (scripts/install-deps.sh "
                        "installs both; TOLV_VNU_JAR names another vnu.jar)";
    tolv::platform::TemporaryFolder folder("tolv-vnu");
    ASSERT_TRUE(folder.valid());
    std::vector<std::string> arguments = {java, "-jar", jar, "--errors-only", "--format", "gnu"};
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
