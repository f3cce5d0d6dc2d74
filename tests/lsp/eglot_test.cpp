// The server under Emacs's eglot, in batch: emacs/eglot_session.el opens a document, waits for
// its diagnostics and stops the server as eglot does, which must end it with status 0. Skipped,
// saying so, where emacs is not installed (Debian packages emacs-nox and elpa-eglot;
// scripts/install-deps.sh installs them).
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "editor_process.h"

namespace tolv::testing {
namespace {

namespace fs = std::filesystem;

// A failure guard for the whole editor run; each wait inside the session has its own bound.
constexpr auto kRunBound = std::chrono::minutes(10);

TEST(EglotClient, DiagnosticsArriveAndShutdownEndsTheServer)
{
    const std::string program = programOnPath("emacs");
    if (program.empty())
        GTEST_SKIP() << "emacs is not installed (apt-get install emacs-nox elpa-eglot): skipped";
    const fs::path folder = fs::temp_directory_path() / ("tolv-eglot-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "documents");
    const std::string session = (fs::path(TOLV_TEST_DIR) / "emacs" / "eglot_session.el").string();
    // HOME keeps Emacs's own files (its package state among them) in the test's folder.
    const EditorRun run = runEditor({program, "--batch", "-Q", "-l", session},
                                    {{"TOLV_DOC", std::string(TOLV_BINARY_DIR) + "/bin/tolv-doc"},
                                     {"TOLV_EGLOT_FOLDER", (folder / "documents").string()},
                                     {"HOME", folder.string()}},
                                    folder / "editor-output.txt", kRunBound);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("passed"), std::string::npos) << run.output;
    fs::remove_all(folder);
}

} // namespace
} // namespace tolv::testing
