// The server under a real client: Neovim's built-in one, headless, runs each case of
// neovim/cases/ through neovim/harness.lua (see there). Skipped, saying so, where nvim is not
// installed (Debian package neovim; scripts/install-deps.sh installs it).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor_process.h"

namespace tolv::testing {
namespace {

namespace fs = std::filesystem;

// The TOLV_ macros are string literals supplied by the build, so the tests do not depend on the
// directory they are started from.
const fs::path kNeovimFolder = fs::path(TOLV_TEST_DIR) / "neovim";
const std::string kTool = std::string(TOLV_BINARY_DIR) + "/bin/tolv-doc";
// A failure guard for the whole editor run; each wait inside the harness has its own bound.
constexpr auto kRunBound = std::chrono::minutes(10);

std::vector<std::string> caseNames()
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(kNeovimFolder / "cases"))
        if (entry.path().extension() == ".lua") names.push_back(entry.path().stem().string());
    // Directory iteration has no specified order; sorting keeps the order of the tests stable.
    std::sort(names.begin(), names.end());
    return names;
}

// The folder must already hold `documents`. The case, the tool and that folder reach the harness
// through environment variables, since the command line only loads the script.
EditorRun runNeovim(const std::string &program, const fs::path &casePath, const fs::path &folder)
{
    const std::string command = "luafile " + (kNeovimFolder / "harness.lua").string();
    std::vector<std::pair<std::string, std::string>> environment = {
        {"TOLV_DOC", kTool},
        {"TOLV_NVIM_CASE", casePath.string()},
        {"TOLV_NVIM_FOLDER", (folder / "documents").string()}};
    // Neovim's own state and logs stay in the test's folder.
    for (const char *name :
         {"XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        environment.emplace_back(name, folder.string());
    // `-u NONE` skips the user's configuration, `-i NONE` the saved editor state and `-n` the swap
    // files, so the outcome does not depend on the machine's own Neovim set-up.
    return runEditor({program, "--headless", "-u", "NONE", "-i", "NONE", "-n", "-c", command},
                     environment, folder / "editor-output.txt", kRunBound);
}

// The parameter is the file name of a case without its extension.
class NeovimClient : public ::testing::TestWithParam<std::string> {};

TEST_P(NeovimClient, CaseHolds)
{
    const std::string program = programOnPath("nvim");
    if (program.empty()) GTEST_SKIP() << "nvim is not installed (apt-get install neovim): skipped";
    // Process id and case name keep test processes that run at the same time out of each other's
    // folders.
    const fs::path folder =
        fs::temp_directory_path() / ("tolv-nvim-" + std::to_string(getpid()) + "-" + GetParam());
    // Process ids are reused, so a run that was cut short may have left a folder of this name.
    fs::remove_all(folder);
    fs::create_directories(folder / "documents");
    const EditorRun run =
        runNeovim(program, kNeovimFolder / "cases" / (GetParam() + ".lua"), folder);
    EXPECT_EQ(run.status, 0) << run.output;
    // The exit status alone would also accept an editor that quit before the case had run; the
    // word "passed" shows that it got to its end.
    EXPECT_NE(run.output.find("passed"), std::string::npos) << run.output;
    // EXPECT does not leave the test, so the folder goes after a failed check too; the output is
    // already in the message.
    fs::remove_all(folder);
}

// The README's set-up: run as written, it reaches completion (neovim/readme_setup.lua).
TEST(NeovimReadme, TheSetUpReachesCompletion)
{
    const std::string program = programOnPath("nvim");
    if (program.empty()) GTEST_SKIP() << "nvim is not installed (apt-get install neovim): skipped";
    const fs::path folder =
        fs::temp_directory_path() / ("tolv-nvim-readme-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "documents");
    const char *path = std::getenv("PATH");
    // The set-up names `tolv-doc`, found on PATH as a reader's would be.
    const std::string searched =
        std::string(TOLV_BINARY_DIR) + "/bin:" + (path ? path : "/usr/bin:/bin");
    // The build's own folder comes first in PATH, so its tolv-doc is found before an installed
    // one. There is no TOLV_DOC here, unlike in runNeovim.
    std::vector<std::pair<std::string, std::string>> environment = {
        {"PATH", searched},
        {"TOLV_README", std::string(TOLV_SOURCE_DIR) + "/README.md"},
        {"TOLV_NVIM_FOLDER", (folder / "documents").string()}};
    for (const char *name :
         {"XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        environment.emplace_back(name, folder.string());
    const std::string command = "luafile " + (kNeovimFolder / "readme_setup.lua").string();
    const EditorRun run =
        runEditor({program, "--headless", "-u", "NONE", "-i", "NONE", "-n", "-c", command},
                  environment, folder / "editor-output.txt", kRunBound);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("passed"), std::string::npos) << run.output;
    fs::remove_all(folder);
}

// GoogleTest accepts only letters, digits and underscores in these names and refuses duplicates. A
// case `a-b` is shown as `a_b`, so a second case file called `a_b` would clash with it.
INSTANTIATE_TEST_SUITE_P(Cases, NeovimClient, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             std::string name = info.param;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) {
                                     // isalnum is undefined for negative values, which a plain
                                     // char can hold; hence the cast.
                                     return !std::isalnum(static_cast<unsigned char>(c));
                                 },
                                 '_');
                             return name;
                         });

} // namespace
} // namespace tolv::testing
