// The live preview server against what a hostile neighbour or an odd save does to it (served
// preview.h starts and stops it): a second server on its port, something other than a file
// in the document's place, its folder removed and made again, connections that stay open,
// and a large file asked for many times at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "served_preview.h"

#include "tests/support/sanitizers.h"

namespace {

namespace fs = std::filesystem;
using tolv::testing::kReplyTimeoutMs;
using tolv::testing::ServedPreview;

struct Finished {
    bool exited = false; // false: still running at the bound, and killed
    int status = -1;
    std::string standardError;
};

// Runs the tool to its end, killing it if it has not ended within the bound.
Finished runTool(const std::vector<std::string> &arguments)
{
    std::vector<std::string> all = {tolv::testing::kTool};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int errors[2];
    if (pipe(errors) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(errors[1], 2);
        close(errors[0]);
        close(errors[1]);
        const int nothing = open("/dev/null", O_WRONLY);
        dup2(nothing, 1);
        execv(all[0].c_str(), argv.data());
        _exit(127);
    }
    close(errors[1]);
    Finished finished;
    pollfd wait{errors[0], POLLIN, 0};
    char buffer[4096];
    while (poll(&wait, 1, tolv::testing::kStartTimeoutMs) > 0) {
        const ssize_t n = read(errors[0], buffer, sizeof buffer);
        if (n <= 0) break;
        finished.standardError.append(buffer, static_cast<size_t>(n));
    }
    close(errors[0]);
    int status = 0;
    for (int i = 0; i < 100 && !finished.exited; ++i) {
        if (waitpid(child, &status, WNOHANG) == child) {
            finished.exited = true;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    if (!finished.exited) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return finished;
}

TEST_F(ServedPreview, SecondServerOnThePortIsRefused)
{
    const fs::path other = root / "other.md";
    std::ofstream(other) << "# Other\n";
    const Finished second = runTool({"--serve", other.string(), "--port", std::to_string(port)});
    EXPECT_TRUE(second.exited) << "the second server ran on the same port";
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.standardError.find("cannot listen"), std::string::npos)
        << second.standardError;
    // Every request still reaches the first one.
    for (int i = 0; i < 12; ++i) EXPECT_NE(get(base).find("First text"), std::string::npos) << i;
}

TEST_F(ServedPreview, SomethingElseInTheFilesPlaceGetsAPageThatSaysSo)
{
    const struct {
        const char *what;
        void (*make)(const fs::path &);
    } cases[] = {
        {"a FIFO", [](const fs::path &at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [](const fs::path &at) { fs::create_symlink("/dev/zero", at); }},
        {"a folder", [](const fs::path &at) { fs::create_directory(at); }},
    };
    int saves = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(document);
        c.make(document);
        // The exchange's wait is bounded: a server that hangs on the file answers nothing.
        const std::string page = pageOnceItShows("not a regular file");
        EXPECT_EQ(status(page), 200);
        EXPECT_NE(page.find("doc.md is not a regular file"), std::string::npos)
            << page.substr(0, 300);
        fs::remove(document);
        const std::string text = "Saved again " + std::to_string(++saves);
        std::ofstream(document) << "# " << text << "\n";
        EXPECT_NE(pageOnceItShows(text).find(text), std::string::npos);
    }
    const int exit = stop();
    EXPECT_TRUE(WIFEXITED(exit) && WEXITSTATUS(exit) == 0) << exit;
}

TEST_F(ServedPreview, FolderRemovedAndMadeAgainIsFollowed)
{
    fs::remove_all(root);
    EXPECT_NE(pageOnceItShows("doc.md is gone").find("doc.md is gone"), std::string::npos);
    fs::create_directories(root);
    std::ofstream(document) << "# Made again\n";
    EXPECT_NE(pageOnceItShows("Made again").find("Made again"), std::string::npos);
    // And followed from then on.
    std::ofstream(document) << "# Saved in the new folder\n";
    EXPECT_NE(pageOnceItShows("Saved in the new folder").find("Saved in the new folder"),
              std::string::npos);
}

// Open event streams (one per preview tab) and clients that send their request a header line
// at a time: neither may leave a page request unanswered, nor keep a signal from ending the
// server.
TEST_F(ServedPreview, HeldConnectionsLeaveRoomForPagesAndTheStop)
{
    // Of each, more than the workers cpp-httplib's own pool has on most machines (at least 8).
    constexpr int kHeld = 20;
    std::vector<int> streams;
    for (int i = 0; i < kHeld; ++i) {
        const int fd = connectToServer();
        ASSERT_GE(fd, 0);
        streams.push_back(fd);
        const std::string request =
            "GET " + at(".tolv/events?since=0") + " HTTP/1.1\r\nHost: " + host() + "\r\n\r\n";
        ASSERT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(request.size()));
    }
    // Each stream is answered and held open (the server waits for a save on it).
    for (int fd : streams) {
        std::string reply;
        pollfd wait{fd, POLLIN, 0};
        while (reply.find("\r\n\r\n") == std::string::npos && poll(&wait, 1, kReplyTimeoutMs) > 0) {
            char buffer[1024];
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            reply.append(buffer, static_cast<size_t>(n));
        }
        if (reply.find("text/event-stream") == std::string::npos) {
            ADD_FAILURE() << "stream " << (&fd - streams.data()) << " was not answered";
            break;
        }
    }
    // Slow clients: each sends a header line a second, well inside the read timeout, until the
    // server is stopped.
    std::atomic<bool> stopped{false};
    std::vector<std::thread> slow;
    for (int i = 0; i < kHeld; ++i) {
        slow.emplace_back([&] {
            const int fd = connectToServer();
            const std::string start = "GET " + base + " HTTP/1.1\r\nHost: " + host() + "\r\n";
            if (fd < 0 || send(fd, start.data(), start.size(), MSG_NOSIGNAL) <= 0) return;
            while (!stopped && send(fd, "X-Slow: 1\r\n", 11, MSG_NOSIGNAL) > 0) {
                std::this_thread::sleep_for(std::chrono::seconds(1));
            }
            close(fd);
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // let them begin
    EXPECT_EQ(status(get(base)), 200) << "a page request waited behind the held connections";
    EXPECT_EQ(status(get(at("picture.svg"))), 200);
    const int exit = stop();
    stopped = true;
    for (auto &client : slow) client.join();
    for (int fd : streams) close(fd);
    EXPECT_TRUE(WIFEXITED(exit) && WEXITSTATUS(exit) == 0)
        << "the held connections kept the server from stopping";
}

// Three clients read a large file of the folder at once, from a server whose address space
// leaves room for the server and much less than one copy of the file per client.
class LargeServedFile : public ServedPreview {
protected:
    static constexpr uintmax_t kFileBytes = uintmax_t{256} * 1024 * 1024;
    static constexpr int kClients = 3;

    std::string firstText() const override { return "# Large\n\n[data](large.bin)\n"; }
    // Sparse: it takes no room on the disk.
    void prepareFolder() override
    {
        std::ofstream(root / "large.bin");
        fs::resize_file(root / "large.bin", kFileBytes);
    }
    // What the server itself takes (its libraries, threads, heap), measured on a first run,
    // and room for a few more threads, and for a little over one copy of the file.
    rlim_t addressSpaceLimit() const override { return limit; }

    void SetUp() override
    {
#ifdef TOLV_UNDER_ASAN
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves";
#endif
        ServedPreview::SetUp();
        ASSERT_EQ(status(get(base)), 200);
        const rlim_t own = peakAddressSpace();
        ASSERT_GT(own, 0u);
        stop();
        limit = own + rlim_t{64} * 1024 * 1024 + static_cast<rlim_t>(kFileBytes + kFileBytes / 4);
        start();
    }

    rlim_t peakAddressSpace() const
    {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmPeak:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
        }
        return 0;
    }

    // The number of body bytes of a 200 answer (the bytes are counted, not kept).
    uintmax_t bodyBytes(const std::string &target) const
    {
        const int fd = connectToServer();
        if (fd < 0) return 0;
        const std::string request =
            "GET " + target + " HTTP/1.1\r\nHost: " + host() + "\r\nConnection: close\r\n\r\n";
        if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(request.size())) {
            close(fd);
            return 0;
        }
        std::string head;
        uintmax_t body = 0;
        pollfd wait{fd, POLLIN, 0};
        static thread_local char buffer[1 << 16];
        while (poll(&wait, 1, kReplyTimeoutMs) > 0) {
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            if (head.find("\r\n\r\n") == std::string::npos) {
                head.append(buffer, static_cast<size_t>(n));
                const size_t end = head.find("\r\n\r\n");
                if (end != std::string::npos) body = head.size() - end - 4;
            } else {
                body += static_cast<uintmax_t>(n);
            }
        }
        close(fd);
        return status(head) == 200 ? body : 0;
    }

    rlim_t limit = 0;
};

TEST_F(LargeServedFile, IsStreamedToEveryClientWithoutACopyEach)
{
    std::vector<uintmax_t> received(kClients, 0);
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.emplace_back(
            [&, i] { received[static_cast<size_t>(i)] = bodyBytes(at("large.bin")); });
    }
    for (auto &client : clients) client.join();
    for (int i = 0; i < kClients; ++i)
        EXPECT_EQ(received[static_cast<size_t>(i)], kFileBytes) << "client " << i;
    EXPECT_TRUE(alive());
}

} // namespace
