// Headless Chromium driven over the DevTools protocol, for tests that must watch one open page
// change (a --dump-dom run sees a single load and ends). The browser is started with
// --remote-debugging-pipe: it reads commands on its descriptor 3 and writes replies and events
// on its descriptor 4, each a JSON text ended by a NUL byte. No other library is needed.
//
//   DevToolsBrowser browser(chromium, profileFolder);
//   auto page = browser.openPage("http://127.0.0.1:8000/");   // a session id
//   auto text = browser.evaluate(*page, "document.body.innerText");
//
// Every wait is bounded (kReplyTimeout for one reply); a browser that does not answer makes
// the call fail, never hang. The destructor closes the browser and reaps it (SIGKILL to the
// browser process it started, and only to that one, when it does not close in time).
#ifndef TOLV_TESTS_BROWSER_DEVTOOLS_BROWSER_H
#define TOLV_TESTS_BROWSER_DEVTOOLS_BROWSER_H

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "chromium.h"

extern char **environ;

namespace tolv::testing {

class DevToolsBrowser {
public:
    // One reply of a loaded machine's browser, page loads included.
    static constexpr std::chrono::seconds kReplyTimeout{60};
    // How long the browser may take to close once asked before it is killed.
    static constexpr std::chrono::seconds kCloseTimeout{20};

    DevToolsBrowser(const std::string &chromium, const std::string &profile)
        : log_(profile + "/chromium.log")
    {
        int toBrowser[2], fromBrowser[2];
        if (pipe2(toBrowser, O_CLOEXEC) != 0) return;
        if (pipe2(fromBrowser, O_CLOEXEC) != 0) {
            close(toBrowser[0]);
            close(toBrowser[1]);
            return;
        }
        // The browser's ends are moved above 4 first, so that placing them on 3 and 4 cannot
        // overwrite one with the other.
        const int commands = fcntl(toBrowser[0], F_DUPFD_CLOEXEC, 10);
        const int replies = fcntl(fromBrowser[1], F_DUPFD_CLOEXEC, 10);
        close(toBrowser[0]);
        close(fromBrowser[1]);
        toBrowser_ = toBrowser[1];
        fromBrowser_ = fromBrowser[0];

        std::vector<std::string> arguments = headlessChromium(chromium, profile);
        arguments.insert(arguments.end(),
                         {"--remote-debugging-pipe", "--window-size=1000,800", "about:blank"});
        std::vector<char *> argv;
        for (std::string &argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_adddup2(&actions, commands, 3);
        posix_spawn_file_actions_adddup2(&actions, replies, 4);
        // The browser starts with SIGPIPE at its default and nothing blocked, whatever this
        // process set.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults, empty;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigemptyset(&empty);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setsigmask(&attributes, &empty);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        if (posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        close(commands);
        close(replies);
    }

    ~DevToolsBrowser()
    {
        if (pid_ > 0) {
            command("Browser.close");
            if (!exitsWithin(kCloseTimeout)) kill(pid_, SIGKILL);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        for (int fd : {toBrowser_, fromBrowser_}) {
            if (fd >= 0) close(fd);
        }
    }

    DevToolsBrowser(const DevToolsBrowser &) = delete;
    DevToolsBrowser &operator=(const DevToolsBrowser &) = delete;

    bool running() const { return pid_ > 0; }

    // Why the last call failed, with the end of the browser's own log.
    std::string failure() const
    {
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        std::string log = text.str();
        if (log.size() > 2000) log = log.substr(log.size() - 2000);
        return failure_ + "\nchromium said:\n" + log;
    }

    // Sends one command (to the browser, or to a page's session) and answers its result, or
    // nullopt when the browser answered an error, closed the pipe or did not answer in time.
    std::optional<nlohmann::json>
    command(const std::string &method, const nlohmann::json &parameters = nlohmann::json::object(),
            const std::string &session = "")
    {
        if (pid_ <= 0) {
            failure_ = "chromium did not start";
            return std::nullopt;
        }
        const int id = ++lastId_;
        nlohmann::json message = {{"id", id}, {"method", method}, {"params", parameters}};
        if (!session.empty()) message["sessionId"] = session;
        std::string bytes = message.dump();
        bytes.push_back('\0');
        if (!sendAll(bytes)) {
            failure_ = method + ": the browser's pipe is closed";
            return std::nullopt;
        }
        const auto end = std::chrono::steady_clock::now() + kReplyTimeout;
        for (;;) {
            size_t nul;
            while ((nul = received_.find('\0')) != std::string::npos) {
                nlohmann::json reply =
                    nlohmann::json::parse(received_.substr(0, nul), nullptr, false);
                received_.erase(0, nul + 1);
                // Events (no id) and late replies to calls given up on are not ours.
                if (!reply.is_object() || reply.value("id", -1) != id) continue;
                if (reply.contains("error")) {
                    failure_ = method + ": " + reply["error"].dump();
                    return std::nullopt;
                }
                return reply.value("result", nlohmann::json::object());
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                failure_ = method + ": no reply in time";
                return std::nullopt;
            }
            pollfd waiting{fromBrowser_, POLLIN, 0};
            const int ready = poll(&waiting, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0 || !drain()) {
                failure_ = method + ": the browser stopped answering";
                return std::nullopt;
            }
        }
    }

    // Opens a new page at the address and answers the session that speaks to it.
    std::optional<std::string> openPage(const std::string &address)
    {
        auto target = command("Target.createTarget", {{"url", address}});
        if (!target) return std::nullopt;
        auto attached = command("Target.attachToTarget",
                                {{"targetId", (*target)["targetId"]}, {"flatten", true}});
        if (!attached) return std::nullopt;
        return (*attached)["sessionId"].get<std::string>();
    }

    // The value of a JavaScript expression in the page (nullopt while the page has no document
    // to run it in, as in the middle of a reload, or when it throws).
    std::optional<nlohmann::json> evaluate(const std::string &session,
                                           const std::string &expression)
    {
        auto result = command("Runtime.evaluate",
                              {{"expression", expression}, {"returnByValue", true}}, session);
        if (!result) return std::nullopt;
        if (result->contains("exceptionDetails")) {
            failure_ = expression + ": " + (*result)["exceptionDetails"].dump();
            return std::nullopt;
        }
        return (*result)["result"].value("value", nlohmann::json());
    }

private:
    // Waits for the browser process to end, on its process descriptor, up to the bound.
    bool exitsWithin(std::chrono::milliseconds bound) const
    {
        const int process = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
        if (process < 0) return false;
        pollfd ending{process, POLLIN, 0};
        const bool ended = poll(&ending, 1, static_cast<int>(bound.count())) > 0;
        close(process);
        return ended;
    }

    // Writes the whole command. A browser that has gone leaves a pipe without a reader, and a
    // write to it raises SIGPIPE, which would end the test program: the signal is blocked for
    // the write, and one that the write raised is taken off before the mask returns.
    bool sendAll(const std::string &bytes)
    {
        sigset_t pipeSignal, previous;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
        size_t sent = 0;
        bool broken = false;
        while (sent < bytes.size()) {
            const ssize_t n = write(toBrowser_, bytes.data() + sent, bytes.size() - sent);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                broken = true;
                break;
            }
            sent += static_cast<size_t>(n);
        }
        if (broken && errno == EPIPE && !sigismember(&previous, SIGPIPE)) {
            const timespec zero{0, 0};
            sigtimedwait(&pipeSignal, nullptr, &zero);
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return !broken;
    }

    // Reads what the browser has written; false when its end is closed.
    bool drain()
    {
        char buffer[65536];
        const ssize_t n = read(fromBrowser_, buffer, sizeof buffer);
        if (n <= 0) return false;
        received_.append(buffer, static_cast<size_t>(n));
        return true;
    }

    std::string log_;
    pid_t pid_ = -1;
    int toBrowser_ = -1;
    int fromBrowser_ = -1;
    int lastId_ = 0;
    std::string received_;
    std::string failure_;
};

} // namespace tolv::testing

#endif
