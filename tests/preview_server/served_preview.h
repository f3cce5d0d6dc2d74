// The live preview server as a stranger meets it: a test fixture that starts
// `tolv-preview --serve` on a document in a folder of its own, speaks HTTP to it over loopback
// sockets with bounded waits, and stops it with SIGTERM at the end (SIGKILL only if it does not
// stop). A fixture that derives from it may give another first text of the document, more
// arguments, or a limit on the server's address space. `base` is the secret folder of the
// address the server printed ("/" + secret + "/"), under which everything is served.
#ifndef TOLV_TESTS_PREVIEW_SERVER_SERVED_PREVIEW_H
#define TOLV_TESTS_PREVIEW_SERVER_SERVED_PREVIEW_H

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/temporary_folder.h"

namespace tolv::testing {

inline const std::string kTool = std::string(TOLV_BINARY_DIR) + "/bin/tolv-preview";
// Bounds of every wait, so no test can hang on a server that misbehaves.
// (A page of the 20 MB document takes seconds to make on a loaded machine.)
inline constexpr int kReplyTimeoutMs = 60000;
inline constexpr int kStartTimeoutMs = 20000;
inline constexpr size_t kLargestReply = 64 * 1024 * 1024;

class ServedPreview : public ::testing::Test {
protected:
    using Path = std::filesystem::path;

    // The document as the server first sees it.
    virtual std::string firstText() const
    {
        return "Title: Served\n\n# First text\n\n![picture](picture.svg)\n";
    }

    void SetUp() override
    {
        ASSERT_TRUE(folder.valid());
        root = Path(folder.path()) / "site";
        std::filesystem::create_directories(root);
        document = root / "doc.md";
        std::ofstream(document) << firstText();
        std::ofstream(root / "picture.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
        std::ofstream(Path(folder.path()) / "secret.txt") << "outside";
        prepareFolder();
        start();
    }

    // More files in the folder before the server starts.
    virtual void prepareFolder() {}

    void TearDown() override { stop(); }

    // Arguments after "--serve FILE".
    virtual std::vector<std::string> moreArguments() const { return {}; }
    // The server's RLIMIT_AS in bytes (0: none).
    virtual rlim_t addressSpaceLimit() const { return 0; }

    void start()
    {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        std::vector<std::string> arguments = {kTool, "--serve", document.string()};
        for (const std::string &more : moreArguments()) arguments.push_back(more);
        std::vector<char *> argv;
        for (std::string &argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const rlimit limit{addressSpaceLimit(), addressSpaceLimit()};
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            if (limit.rlim_cur != 0 && setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
            execv(kTool.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        std::string line;
        pollfd wait{out[0], POLLIN, 0};
        while (line.find('\n') == std::string::npos && poll(&wait, 1, kStartTimeoutMs) > 0) {
            char buffer[256];
            ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            line.append(buffer, static_cast<size_t>(n));
        }
        close(out[0]);
        size_t at = line.find("http://127.0.0.1:");
        ASSERT_NE(at, std::string::npos) << "no address printed: " << line;
        port = std::stoi(line.substr(at + 17));
        const size_t slash = line.find('/', at + 17);
        ASSERT_NE(slash, std::string::npos) << line;
        base = line.substr(slash, line.find(' ', slash) - slash);
        ASSERT_EQ(base.size(), 34u) << "no secret folder in " << line;
    }

    // SIGTERM, then the exit status; a server that does not stop in time is killed and fails.
    int stop()
    {
        if (pid <= 0) return -1;
        kill(pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 200; ++i) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        pid = -1;
        ADD_FAILURE() << "the server did not stop on SIGTERM";
        return -1;
    }

    int connectToServer() const
    {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    }

    // Sends the bytes (as far as the server takes them) and answers what comes back until the
    // server closes or goes quiet.
    std::string exchange(const std::string &request) const
    {
        int fd = connectToServer();
        if (fd < 0) return "";
        size_t sent = 0;
        while (sent < request.size()) {
            ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        std::string reply;
        pollfd wait{fd, POLLIN, 0};
        while (reply.size() < kLargestReply && poll(&wait, 1, kReplyTimeoutMs) > 0) {
            char buffer[65536];
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            reply.append(buffer, static_cast<size_t>(n));
        }
        close(fd);
        return reply;
    }

    std::string host() const { return "127.0.0.1:" + std::to_string(port); }

    std::string get(const std::string &target, const std::string &method = "GET",
                    const std::string &hostHeader = "") const
    {
        return exchange(method + " " + target +
                        " HTTP/1.1\r\nHost: " + (hostHeader.empty() ? host() : hostHeader) +
                        "\r\nConnection: close\r\n\r\n");
    }

    static int status(const std::string &reply)
    {
        return reply.size() > 12 && reply.compare(0, 5, "HTTP/") == 0 ? std::atoi(reply.c_str() + 9)
                                                                      : 0;
    }

    // The address of a file of the folder (or "" for the page) under the secret folder.
    std::string at(const std::string &relative) const { return base + relative; }

    // Answers the page once `found` is in it, after waiting for it a bounded while (and at
    // once the server gives no answer at all).
    std::string pageOnceItShows(const std::string &found) const
    {
        std::string page;
        for (int i = 0; i < 200 && page.find(found) == std::string::npos; ++i) {
            if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            page = get(base);
            if (page.empty()) break;
        }
        return page;
    }

    bool alive() const { return status(get(base)) == 200; }

    tolv::platform::TemporaryFolder folder{"served"};
    Path root, document;
    pid_t pid = -1;
    int port = 0;
    std::string base;
};

} // namespace tolv::testing

#endif
