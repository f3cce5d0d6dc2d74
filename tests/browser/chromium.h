// Headless Chromium for the tests that look at pages as a browser shows them: where the program
// is (nullopt when it is not installed, and the test skips with kChromiumMissing), and the
// options every run takes so that it stays off the network and out of the user's profile.
#ifndef TOLV_TESTS_BROWSER_CHROMIUM_H
#define TOLV_TESTS_BROWSER_CHROMIUM_H

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tolv::testing {

inline constexpr const char *kChromiumMissing =
    "chromium is not installed (Debian package chromium)";

inline std::optional<std::string> findChromium()
{
    const char *path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        for (const char *name : {"chromium", "chromium-browser"}) {
            std::filesystem::path candidate = std::filesystem::path(folder) / name;
            if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        }
    }
    return std::nullopt;
}

// The program and the options of a headless run with its own profile folder; the caller adds
// what the run is for. Chromium refuses to start its sandbox as root, so root runs without it.
inline std::vector<std::string> headlessChromium(const std::string &chromium,
                                                 const std::string &profile)
{
    std::vector<std::string> command = {chromium,
                                        "--headless",
                                        "--disable-gpu",
                                        "--no-first-run",
                                        "--disable-background-networking",
                                        "--disable-component-update",
                                        "--disable-sync",
                                        "--user-data-dir=" + profile};
    if (geteuid() == 0) command.insert(command.begin() + 1, "--no-sandbox");
    return command;
}

} // namespace tolv::testing

#endif
