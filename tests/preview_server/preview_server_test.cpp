// The live preview server as a stranger meets it: each test starts `tolv-preview --serve` on a
// document in a folder of its own, speaks HTTP to it over loopback sockets with bounded waits,
// and stops it with SIGTERM at the end (SIGKILL only if it does not stop).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/preview/served_path.h"
#include "platform/temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kTool = std::string(TOLV_BINARY_DIR) + "/bin/tolv-preview";
// Bounds of every wait, so no test can hang on a server that misbehaves.
// (A page of the 20 MB document takes seconds to make on a loaded machine.)
constexpr int kReplyTimeoutMs = 60000;
constexpr int kStartTimeoutMs = 20000;
constexpr size_t kLargestReply = 64 * 1024 * 1024;

class ServedPreview : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.valid());
        root = fs::path(folder.path()) / "site";
        fs::create_directories(root);
        document = root / "doc.md";
        std::ofstream(document) << "Title: Served\n\n# First text\n\n![picture](picture.svg)\n";
        std::ofstream(root / "picture.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
        std::ofstream(fs::path(folder.path()) / "secret.txt") << "outside";
        start();
    }

    void TearDown() override { stop(); }

    void start() {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            execl(kTool.c_str(), kTool.c_str(), "--serve", document.c_str(), static_cast<char*>(nullptr));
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
    }

    // SIGTERM, then the exit status; a server that does not stop in time is killed and fails.
    int stop() {
        if (pid <= 0) return -1;
        kill(pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 200; ++i) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return status;
            }
            std::this_thread::sleep_for(50ms);
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        pid = -1;
        ADD_FAILURE() << "the server did not stop on SIGTERM";
        return -1;
    }

    int connectToServer() const {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    }

    // Sends the bytes (as far as the server takes them) and answers what comes back until the
    // server closes or goes quiet.
    std::string exchange(const std::string& request) const {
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

    std::string get(const std::string& target, const std::string& method = "GET",
                    const std::string& hostHeader = "") const {
        return exchange(method + " " + target + " HTTP/1.1\r\nHost: " +
                        (hostHeader.empty() ? host() : hostHeader) + "\r\nConnection: close\r\n\r\n");
    }

    static int status(const std::string& reply) {
        return reply.size() > 12 && reply.compare(0, 5, "HTTP/") == 0 ? std::atoi(reply.c_str() + 9) : 0;
    }

    bool alive() const { return status(get("/")) == 200; }

    tolv::platform::TemporaryFolder folder{"served"};
    fs::path root, document;
    pid_t pid = -1;
    int port = 0;
};

}  // namespace


TEST_F(ServedPreview, ServesThePageAndTheFolderWithThePolicy) {
    std::string page = get("/");
    EXPECT_EQ(status(page), 200) << page.substr(0, 300);
    EXPECT_NE(page.find("First text"), std::string::npos);
    EXPECT_NE(page.find("<base href=\"http://127.0.0.1:" + std::to_string(port) + "/\"/>"), std::string::npos);
    EXPECT_NE(page.find("\r\nContent-Security-Policy: default-src 'none'; script-src 'nonce-"), std::string::npos);
    std::string picture = get("/picture.svg");
    EXPECT_EQ(status(picture), 200);
    EXPECT_NE(picture.find("\r\nContent-Security-Policy: default-src 'none'; script-src 'none'"), std::string::npos);
    EXPECT_NE(picture.find("image/svg+xml"), std::string::npos);
    EXPECT_NE(status(get("/missing.png")), 200);
    EXPECT_NE(get("/missing.png").find("Content-Security-Policy"), std::string::npos);
}

TEST_F(ServedPreview, RefusesPathsOutsideTheFolder) {
    fs::create_symlink(fs::path(folder.path()) / "secret.txt", root / "link.txt");
    fs::create_directory_symlink(folder.path(), root / "up");
    for (const char* target : {"/../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E%2Fsecret.txt",
                               "/..%2fsecret.txt", "//etc/passwd", "/etc/passwd",
                               "/link.txt", "/up/secret.txt", "/./doc.md/..",
                               "http://127.0.0.1/../secret.txt", "/..\\secret.txt"}) {
        const std::string reply = get(target);
        EXPECT_NE(status(reply), 200) << target;
        EXPECT_EQ(reply.find("outside"), std::string::npos) << target;
        EXPECT_EQ(reply.find("root:"), std::string::npos) << target;
    }
    EXPECT_TRUE(alive());
}

TEST_F(ServedPreview, RefusesOtherHostsAndMethods) {
    for (const char* other : {"evil.example", "evil.example:" , "127.0.0.1", "127.0.0.2:1", "localhost"}) {
        std::string hostHeader = other;
        if (hostHeader.back() == ':') hostHeader += std::to_string(port);
        EXPECT_EQ(status(get("/", "GET", hostHeader)), 421) << hostHeader;
    }
    EXPECT_EQ(status(exchange("GET / HTTP/1.1\r\nConnection: close\r\n\r\n")), 421) << "no Host header";
    EXPECT_EQ(status(get("/", "HEAD")), 200);
    for (const char* method : {"POST", "PUT", "DELETE", "OPTIONS", "PATCH"}) {
        EXPECT_EQ(status(get("/", method)), 405) << method;
    }
}

TEST_F(ServedPreview, SurvivesHugeRequestsAndManyConnections) {
    const std::string megabyte(1 << 20, 'a');
    EXPECT_NE(status(get("/" + megabyte)), 200);
    EXPECT_NE(status(exchange("GET / HTTP/1.1\r\nHost: " + host() + "\r\nX-Big: " + megabyte + "\r\n\r\n")), 200);
    EXPECT_TRUE(alive());

    // 200 connections at once, each asking for the page: each is served or refused, and the
    // server is still there afterwards.
    std::vector<std::thread> clients;
    std::vector<int> statuses(200, 0);
    for (size_t i = 0; i < statuses.size(); ++i) {
        clients.emplace_back([&, i] { statuses[i] = status(get("/picture.svg")); });
    }
    for (auto& client : clients) client.join();
    int served = 0;
    for (int code : statuses) served += code == 200;
    EXPECT_GT(served, 0);
    EXPECT_TRUE(alive());
}

TEST_F(ServedPreview, FollowsTheFileGrowingLargeAndEverySave) {
    // A save (in place, then by rename) shows in the page that is served next.
    std::ofstream(document) << "Title: Served\n\n# Second text\n";
    std::string page;
    for (int i = 0; i < 100 && page.find("Second text") == std::string::npos; ++i) {
        std::this_thread::sleep_for(50ms);
        page = get("/");
    }
    EXPECT_NE(page.find("Second text"), std::string::npos);
    const fs::path fresh = root / "doc.md.new";
    std::ofstream(fresh) << "Title: Served\n\n# Third text\n";
    fs::rename(fresh, document);
    for (int i = 0; i < 100 && page.find("Third text") == std::string::npos; ++i) {
        std::this_thread::sleep_for(50ms);
        page = get("/");
    }
    EXPECT_NE(page.find("Third text"), std::string::npos);

    // The file grows to 20 MB while pages are asked for.
    {
        std::ofstream grow(document, std::ios::app);
        const std::string paragraph = std::string(1000, 'x') + "\n\n";
        for (int step = 0; step < 20; ++step) {
            for (int i = 0; i < 1000; ++i) grow << paragraph;
            grow.flush();
            if (step % 5 == 0) get("/picture.svg");
        }
    }
    EXPECT_GE(fs::file_size(document), 20u * 1000 * 1000);
    EXPECT_EQ(status(get("/")), 200);
    EXPECT_TRUE(alive());
}

TEST_F(ServedPreview, StopsCleanlyOnASignal) {
    const int exit = stop();
    EXPECT_TRUE(WIFEXITED(exit)) << exit;
    EXPECT_EQ(WEXITSTATUS(exit), 0);
}

TEST(ServedPath, LexicalRefusals) {
    using tolv::preview::servedRelativePath;
    EXPECT_EQ(servedRelativePath("/a/b.png"), "a/b.png");
    EXPECT_EQ(servedRelativePath("//a//b.png"), "a/b.png");
    for (const char* bad : {"", "a.png", "/", "/..", "/a/../b", "/./a", "/a\\b"}) {
        EXPECT_EQ(servedRelativePath(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(servedRelativePath(std::string("/a\0b", 4)), std::nullopt);
    EXPECT_EQ(servedRelativePath("/" + std::string(tolv::preview::kLongestServedPath, 'a')), std::nullopt);
}
