// An editor run headless as a child for the client tests (Neovim, Emacs): found on PATH, started
// with settings of its own, its standard input /dev/null and both output streams kept in one
// file, killed at a failure guard if it never ends.
#ifndef TOLV_TESTS_LSP_EDITOR_PROCESS_H
#define TOLV_TESTS_LSP_EDITOR_PROCESS_H

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tolv::testing {

// The program's path in a folder of PATH; empty when none holds it.
std::string programOnPath(const std::string &name);

struct EditorRun {
    int status = -1; // -1: killed at the bound, or did not exit normally
    std::string output;
};

// Runs `arguments` (the program first) with `environment` (name, value) set for it alone; its
// output goes to `outputPath` and is answered once it has ended.
EditorRun runEditor(const std::vector<std::string> &arguments,
                    const std::vector<std::pair<std::string, std::string>> &environment,
                    const std::filesystem::path &outputPath,
                    std::chrono::steady_clock::duration bound);

} // namespace tolv::testing

#endif
