// The live preview server as a stranger meets it (served_preview.h starts and stops it): what
// it serves, what it refuses, and how it bears load, large files and saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/preview/served_path.h"
#include "served_preview.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tolv::testing::ServedPreview;

// Each get() in these tests sends Connection: close, so exchange() ends when the server closes
// rather than at its timeout.
TEST_F(ServedPreview, ServesThePageAndTheFolderWithThePolicy) {
    std::string page = get("/");
    EXPECT_EQ(status(page), 200) << page.substr(0, 300);
    EXPECT_NE(page.find("First text"), std::string::npos);
    // The base address is built from the port that start() read from the server's output, so it
    // differs from run to run.
    EXPECT_NE(page.find("<base href=\"http://127.0.0.1:" + std::to_string(port) + "/\"/>"), std::string::npos);
    // The leading line break pins the match to the start of a header line. The search stops at
    // 'nonce-', so the nonce itself may be any value.
    EXPECT_NE(page.find("\r\nContent-Security-Policy: default-src 'none'; script-src 'nonce-"), std::string::npos);
    std::string picture = get("/picture.svg");
    EXPECT_EQ(status(picture), 200);
    // An SVG can carry scripts of its own, so a file from the folder must come with script-src
    // 'none' instead of the page's nonce.
    EXPECT_NE(picture.find("\r\nContent-Security-Policy: default-src 'none'; script-src 'none'"), std::string::npos);
    EXPECT_NE(picture.find("image/svg+xml"), std::string::npos);
    // status() gives 0 when no HTTP reply came, which also passes as "not 200". The next check
    // rules that out, because the refusal must carry the policy header.
    EXPECT_NE(status(get("/missing.png")), 200);
    EXPECT_NE(get("/missing.png").find("Content-Security-Policy"), std::string::npos);
}

TEST_F(ServedPreview, RefusesPathsOutsideTheFolder) {
    // The fixture writes secret.txt, with the text "outside", one level above the served root.
    // Both links lie inside the root but lead out of it, so a check of the path's text alone would
    // let them through.
    fs::create_symlink(fs::path(folder.path()) / "secret.txt", root / "link.txt");
    fs::create_directory_symlink(folder.path(), root / "up");
    // The targets go out exactly as written, since get() does not normalise them: %2e is a dot and
    // %2f a slash.
    for (const char* target : {"/../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E%2Fsecret.txt",
                               "/..%2fsecret.txt", "//etc/passwd", "/etc/passwd",
                               "/link.txt", "/up/secret.txt", "/./doc.md/..",
                               "http://127.0.0.1/../secret.txt", "/..\\secret.txt"}) {
        const std::string reply = get(target);
        EXPECT_NE(status(reply), 200) << target;
        // The status alone would miss a refusal that still carried the file's bytes. "outside" is
        // the text of secret.txt, and "root:" starts the usual first line of /etc/passwd.
        EXPECT_EQ(reply.find("outside"), std::string::npos) << target;
        EXPECT_EQ(reply.find("root:"), std::string::npos) << target;
    }
    EXPECT_TRUE(alive());
}

TEST_F(ServedPreview, RefusesOtherHostsAndMethods) {
    // A trailing colon asks for the real port to be added: with port 8080, "evil.example:" becomes
    // "evil.example:8080". The right port does not make up for a wrong name, nor the right address
    // for a missing port.
    for (const char* other : {"evil.example", "evil.example:" , "127.0.0.1", "127.0.0.2:1", "localhost"}) {
        std::string hostHeader = other;
        if (hostHeader.back() == ':') hostHeader += std::to_string(port);
        EXPECT_EQ(status(get("/", "GET", hostHeader)), 421) << hostHeader;
    }
    // get() replaces an empty host with the real one, so a request without the header has to be
    // written out by hand.
    EXPECT_EQ(status(exchange("GET / HTTP/1.1\r\nConnection: close\r\n\r\n")), 421) << "no Host header";
    EXPECT_EQ(status(get("/", "HEAD")), 200);
    for (const char* method : {"POST", "PUT", "DELETE", "OPTIONS", "PATCH"}) {
        EXPECT_EQ(status(get("/", method)), 405) << method;
    }
}

TEST_F(ServedPreview, SurvivesHugeRequestsAndManyConnections) {
    const std::string megabyte(1 << 20, 'a');
    // exchange() stops sending once the server takes no more, so a refusal before the whole
    // megabyte is read passes too.
    EXPECT_NE(status(get("/" + megabyte)), 200);
    EXPECT_NE(status(exchange("GET / HTTP/1.1\r\nHost: " + host() + "\r\nX-Big: " + megabyte + "\r\n\r\n")), 200);
    EXPECT_TRUE(alive());

    // 200 connections at once, each asking for the page: each is served or refused, and the
    // server is still there afterwards.
    std::vector<std::thread> clients;
    // The vector has its full size before the threads start and each thread writes only its own
    // element, so no lock is needed. Entries stay 0 where no reply came.
    std::vector<int> statuses(200, 0);
    for (size_t i = 0; i < statuses.size(); ++i) {
        // The index is captured by value because the loop changes it while the threads run.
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
    // The server may need a moment to notice the save, so up to 100 tries are made, 50 ms apart:
    // about 5 seconds plus the time of the replies.
    for (int i = 0; i < 100 && page.find("Second text") == std::string::npos; ++i) {
        std::this_thread::sleep_for(50ms);
        page = get("/");
    }
    EXPECT_NE(page.find("Second text"), std::string::npos);
    const fs::path fresh = root / "doc.md.new";
    std::ofstream(fresh) << "Title: Served\n\n# Third text\n";
    fs::rename(fresh, document);
    // The page still holds the second text here, so at least one new request is made.
    for (int i = 0; i < 100 && page.find("Third text") == std::string::npos; ++i) {
        std::this_thread::sleep_for(50ms);
        page = get("/");
    }
    EXPECT_NE(page.find("Third text"), std::string::npos);

    // The file grows to 20 MB while pages are asked for.
    {
        std::ofstream grow(document, std::ios::app);
        // A paragraph is 1002 bytes, so 20 steps of 1000 add 20,040,000 bytes, just above the size
        // checked below.
        const std::string paragraph = std::string(1000, 'x') + "\n\n";
        for (int step = 0; step < 20; ++step) {
            for (int i = 0; i < 1000; ++i) grow << paragraph;
            // Without the flush, part of a step could stay in the stream's buffer, unseen by the
            // server.
            grow.flush();
            if (step % 5 == 0) get("/picture.svg");
        }
    }
    EXPECT_GE(fs::file_size(document), 20u * 1000 * 1000);
    EXPECT_EQ(status(get("/")), 200);
    EXPECT_TRUE(alive());
}

TEST_F(ServedPreview, StopsCleanlyOnASignal) {
    // stop() clears pid, so the call in TearDown sends no second signal.
    const int exit = stop();
    // Death by an unhandled SIGTERM would not count as an exit, so the server has to catch the
    // signal and leave by itself.
    EXPECT_TRUE(WIFEXITED(exit)) << exit;
    EXPECT_EQ(WEXITSTATUS(exit), 0);
}

TEST(ServedPath, LexicalRefusals) {
    using tolv::preview::servedRelativePath;
    EXPECT_EQ(servedRelativePath("/a/b.png"), "a/b.png");
    EXPECT_EQ(servedRelativePath("//a//b.png"), "a/b.png");
    // Dot segments are refused even where the result would stay inside, as in "/a/../b".
    for (const char* bad : {"", "a.png", "/", "/..", "/a/../b", "/./a", "/a\\b"}) {
        EXPECT_EQ(servedRelativePath(bad), std::nullopt) << bad;
    }
    // The length of 4 keeps the NUL and the "b" after it; without it the string would end at "/a".
    EXPECT_EQ(servedRelativePath(std::string("/a\0b", 4)), std::nullopt);
    EXPECT_EQ(servedRelativePath("/" + std::string(tolv::preview::kLongestServedPath, 'a')), std::nullopt);
}
