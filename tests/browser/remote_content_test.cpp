// A previewed document loads nothing from another host unless the user allows it: headless
// Chromium opens the preview of a document that names a loopback listener by every route a
// page has to load something (images, style sheets, fonts, media, a rule that applies only
// when the preview's base address starts as expected) or to connect (a preconnection, frames),
// once as written and served by default and once with --allow-remote. Each run names a listener of
// its own, so what reaches one is that run's. The page of the default run is opened first and stays
// open while the allowed one loads everything, so it has had every chance to reach its listener.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "chromium.h"
#include "devtools_browser.h"
#include "loopback_server.h"
#include "platform/process.h"
#include "platform/temporary_folder.h"

extern char **environ;

namespace tolv::testing {
namespace {

namespace fs = std::filesystem;

const std::string kPreviewTool = std::string(TOLV_BINARY_DIR) + "/bin/tolv-preview";
// Looks at the listeners and pages are tried this many times, kPollInterval apart: room for a
// loaded machine's browser, not a measure of speed.
constexpr int kPollTries = 600;
constexpr auto kPollInterval = std::chrono::milliseconds(100);
constexpr int kServerStartMs = 20000;

// One way for a page to reach a host: the markup in the body or the rules in the document's
// style element (ORIGIN stands for the listener, BASE for how the page's base address
// starts), and the path it asks for ("" when only a connection is made).
struct Route {
    const char *path;
    const char *markup;
    const char *rules;
};

const Route kRoutes[] = {
    {"/image", "<img src=\"ORIGIN/image\" alt=\"image\">", ""},
    {"/srcset", "<img srcset=\"ORIGIN/srcset 1x\" alt=\"srcset\">", ""},
    {"/linked.css", "<link rel=\"stylesheet\" href=\"ORIGIN/linked.css\">", ""},
    {"/imported.css", "", "@import url(ORIGIN/imported.css);"},
    {"/attribute", "<p style=\"background-image: url(ORIGIN/attribute)\">attribute</p>", ""},
    {"/element", "<p class=\"element\">element</p>",
     "p.element { background-image: url(ORIGIN/element); }"},
    {"/font", "<p class=\"font\">font</p>",
     "@font-face { font-family: Remote; src: url(ORIGIN/font); } p.font { font-family: Remote; }"},
    {"/audio", "<audio src=\"ORIGIN/audio\" preload=\"auto\" controls></audio>", ""},
    {"/video", "<video src=\"ORIGIN/video\" preload=\"auto\"></video>", ""},
    {"/poster", "<video poster=\"ORIGIN/poster\"></video>", ""},
    // The base address is the file's folder in a written page: the rule reads it.
    {"/base", "<p class=\"based\">based</p>",
     "html:has(base[href^=\"BASE\"]) p.based { background-image: url(ORIGIN/base); }"},
    // Routes that only connect, whatever the policy loads.
    {"", "<link rel=\"preconnect\" href=\"ORIGIN\">", ""},
    {"", "<iframe src=\"ORIGIN/frame\"></iframe>", ""},
    {"", "<iframe srcdoc=\"&lt;link rel=preconnect href=ORIGIN&gt;\"></iframe>", ""},
};

std::string replaced(std::string text, const std::string &name, const std::string &value)
{
    for (size_t at = 0; (at = text.find(name, at)) != std::string::npos; at += value.size()) {
        text.replace(at, name.size(), value);
    }
    return text;
}

std::string documentReaching(const std::string &origin, const std::string &base)
{
    std::string rules, markup;
    // @import must come first in a style sheet; the table lists it among the others.
    for (const Route &route : kRoutes) {
        std::string rule = route.rules;
        (rule.rfind("@import", 0) == 0 ? rules.insert(0, rule + "\n") : rules.append(rule + "\n"));
        if (*route.markup) markup += std::string(route.markup) + "\n";
    }
    return replaced(
        replaced("Title: Remote\n\n<style>\n" + rules + "</style>\n\n" + markup, "ORIGIN", origin),
        "BASE", base);
}

// `tolv-preview --serve` on a document until destroyed (SIGTERM, then SIGKILL if it lingers).
class ServedDocument {
public:
    ServedDocument(const std::string &document, std::vector<std::string> options)
    {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        std::vector<std::string> arguments = {kPreviewTool, "--serve", document};
        arguments.insert(arguments.end(), options.begin(), options.end());
        std::vector<char *> argv;
        for (std::string &argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        std::string line;
        pollfd waiting{out[0], POLLIN, 0};
        while (pid_ > 0 && line.find('\n') == std::string::npos &&
               poll(&waiting, 1, kServerStartMs) > 0) {
            char buffer[512];
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            line.append(buffer, static_cast<size_t>(n));
        }
        close(out[0]);
        // The address it prints, whatever words stand around it.
        const size_t at = line.find("http://127.0.0.1:");
        if (at != std::string::npos)
            address_ = line.substr(at, line.find_first_of(" \t\n", at) - at);
    }

    ~ServedDocument()
    {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < kPollTries; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(kPollInterval);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }

    ServedDocument(const ServedDocument &) = delete;
    ServedDocument &operator=(const ServedDocument &) = delete;

    const std::string &address() const { return address_; }

private:
    pid_t pid_ = -1;
    std::string address_;
};

class RemoteContent : public ::testing::Test {
protected:
    void SetUp() override
    {
        chromium = findChromium();
        if (!chromium) GTEST_SKIP() << kChromiumMissing;
        ASSERT_TRUE(folder.valid());
        ASSERT_TRUE(blocked.running() && allowed.running());
    }

    // The document of one run, in a folder of its own. Its base rule looks for that folder in
    // a written page (the leak of where the file lies), for the server in a served one.
    std::string write(const std::string &name, const LoopbackServer &listener, bool served)
    {
        const fs::path place = fs::path(folder.path()) / name;
        fs::create_directories(place);
        const fs::path document = place / "doc.md";
        const std::string base = served ? "http://127.0.0.1:" : "file://" + place.string() + "/";
        std::ofstream(document) << documentReaching(listener.origin(), base);
        return document.string();
    }

    // Opens the page and waits until it is loaded.
    void open(DevToolsBrowser &browser, const std::string &address)
    {
        ASSERT_TRUE(browser.running()) << browser.failure();
        const auto session = browser.openPage(address);
        ASSERT_TRUE(session) << browser.failure();
        for (int i = 0; i < kPollTries; ++i) {
            auto state =
                browser.evaluate(*session, "document.readyState === 'complete' && document.title");
            if (state && state->is_string() && *state == "Remote") return;
            std::this_thread::sleep_for(kPollInterval);
        }
        FAIL() << address << " did not load: " << browser.failure();
    }

    // Every route's path has reached the allowed run's listener (bounded wait), and nothing
    // at all, not even a connection, the default run's.
    void expectOnlyAllowedReached()
    {
        auto missing = [&] {
            std::vector<std::string> left;
            for (const Route &route : kRoutes) {
                if (*route.path && !allowed.reached(route.path)) left.push_back(route.path);
            }
            return left;
        };
        for (int i = 0; i < kPollTries && !missing().empty(); ++i)
            std::this_thread::sleep_for(kPollInterval);
        for (const std::string &path : missing())
            ADD_FAILURE() << "allowed, yet never asked for: " << path;
        for (const std::string &path : blocked.requests()) {
            ADD_FAILURE() << "reached by default: " << (path.empty() ? "a connection" : path);
        }
    }

    std::optional<std::string> chromium;
    platform::TemporaryFolder folder{"remote-content"};
    platform::TemporaryFolder profile{"chromium-profile"};
    LoopbackServer blocked, allowed;
};

TEST_F(RemoteContent, WrittenPageLoadsNothingRemoteUnlessAllowed)
{
    const std::string quiet = write("quiet", blocked, false);
    const std::string remote = write("remote", allowed, false);
    const std::string quietPage = fs::path(quiet).replace_extension(".html").string();
    const std::string remotePage = fs::path(remote).replace_extension(".html").string();
    for (const auto &[document, page, options] :
         {std::tuple{quiet, quietPage, std::vector<std::string>{}},
          std::tuple{remote, remotePage, std::vector<std::string>{"--allow-remote"}}}) {
        std::vector<std::string> tool = {kPreviewTool, document, "-o", page};
        tool.insert(tool.end(), options.begin(), options.end());
        auto previewed = platform::runProcess(tool);
        ASSERT_TRUE(previewed && previewed->succeeded())
            << (previewed ? previewed->standardError : "tolv-preview did not start");
    }
    DevToolsBrowser browser(*chromium, profile.path());
    open(browser, "file://" + quietPage);
    open(browser, "file://" + remotePage);
    expectOnlyAllowedReached();
}

TEST_F(RemoteContent, ServedPageLoadsNothingRemoteUnlessAllowed)
{
    ServedDocument quiet(write("quiet", blocked, true), {});
    ServedDocument remote(write("remote", allowed, true), {"--allow-remote"});
    ASSERT_FALSE(quiet.address().empty() || remote.address().empty()) << "no address printed";
    DevToolsBrowser browser(*chromium, profile.path());
    open(browser, quiet.address());
    open(browser, remote.address());
    expectOnlyAllowedReached();
}

} // namespace
} // namespace tolv::testing
