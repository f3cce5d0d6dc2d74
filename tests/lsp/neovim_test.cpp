// The server under a real client: Neovim's built-in one, headless, runs each case of
// neovim/cases/ through neovim/harness.lua (see there). Skipped, saying so, where nvim is not
// installed (Debian package neovim; scripts/install-deps.sh installs it).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs each Lua case in a headless Neovim started as a child process and judges it by exit status
// and output. caseNames turns the files in the cases folder into test parameters; for each,
// CaseHolds prepares a temporary folder and runEditor forks, passes the paths on through the
// environment and waits. Both the folder and its "documents" subfolder must exist before the fork,
// since the child writes its output there. The paths here are fixed when the test is compiled.
const fs::path kNeovimFolder = fs::path(TOLV_TEST_DIR) / "neovim";
const std::string kTool = std::string(TOLV_BINARY_DIR) + "/bin/tolv-doc";
// A failure guard for the whole editor run; each wait inside the harness has its own bound.
constexpr auto kRunBound = std::chrono::minutes(10);

// Takes the first executable nvim in PATH order, and returns an empty string when there is none,
// which the test turns into a skip. Empty PATH entries are passed over.
std::string neovimProgram() {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const fs::path candidate = fs::path(folder) / "nvim";
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return "";
}

// Runs while the tests are being registered, before any of them starts; a missing cases folder
// throws there. Sorting is needed because directory iteration has no defined order.
std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kNeovimFolder / "cases"))
        if (entry.path().extension() == ".lua") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct EditorRun {
    int status = -1;  // -1: killed at the bound, or did not exit normally
    std::string output;
};

EditorRun runEditor(const std::string& program, const fs::path& casePath, const fs::path& folder) {
    const fs::path outputPath = folder / "editor-output.txt";
    EditorRun run;
    const pid_t pid = fork();
    if (pid == 0) {
        // Standard input comes from /dev/null, so the editor meets end of file instead of waiting
        // on the terminal of the test run.
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        // Standard output and error share one open file and so one offset; opened separately, they
        // would overwrite each other.
        dup2(out, 1);
        dup2(out, 2);
        // Set after the fork, so the variables reach the editor but not the test process or later
        // cases.
        setenv("TOLV_DOC", kTool.c_str(), 1);
        setenv("TOLV_NVIM_CASE", casePath.c_str(), 1);
        const fs::path documents = folder / "documents";
        setenv("TOLV_NVIM_FOLDER", documents.c_str(), 1);
        // Neovim's own state and logs stay in the test's folder.
        for (const char* name : {"XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            setenv(name, folder.c_str(), 1);
        const std::string command = "luafile " + (kNeovimFolder / "harness.lua").string();
        execl(program.c_str(), program.c_str(), "--headless", "-u", "NONE", "-i", "NONE", "-n", "-c",
              command.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl failed. _exit skips the exit handlers and stdio buffers copied
        // from the parent, and 127 arrives as run.status.
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + kRunBound;
    int status = 0;
    for (;;) {
        // With WNOHANG the call returns 0 while the editor is still running, and the loop goes on
        // to the deadline check and a 20 ms sleep.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Collects the killed child so that no zombie stays behind. run.status is not touched
            // and keeps its -1.
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Read after the editor has ended, so a run killed at the bound still shows what it wrote up
    // to then.
    std::ifstream in(outputPath, std::ios::binary);
    run.output.assign(std::istreambuf_iterator<char>(in), {});
    return run;
}

class NeovimClient : public ::testing::TestWithParam<std::string> {};

TEST_P(NeovimClient, CaseHolds) {
    const std::string program = neovimProgram();
    if (program.empty()) GTEST_SKIP() << "nvim is not installed (apt-get install neovim): skipped";
    // Process id and case name together keep cases that run at the same time in separate processes
    // out of each other's folders.
    const fs::path folder = fs::temp_directory_path() /
                            ("tolv-nvim-" + std::to_string(getpid()) + "-" + GetParam());
    fs::remove_all(folder);
    fs::create_directories(folder / "documents");
    const EditorRun run = runEditor(program, kNeovimFolder / "cases" / (GetParam() + ".lua"), folder);
    EXPECT_EQ(run.status, 0) << run.output;
    // Exit status 0 alone is not enough: an editor that quit early without finishing the case
    // could return it too. Both checks are EXPECTs, so the folder is removed even after a failure.
    EXPECT_NE(run.output.find("passed"), std::string::npos) << run.output;
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Cases, NeovimClient, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so a case file "go-to.lua" runs as go_to. Case names must
                             // still differ after this: "a-b" and "a_b" would collide.
                             std::string name = info.param;
                             std::replace_if(name.begin(), name.end(),
                                             [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

}  // namespace
