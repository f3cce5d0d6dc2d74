// The live preview server as a stranger meets it (served_preview.h starts and stops it): what
// it serves, what it refuses, and how it bears load, large files and saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/preview/page_references.h"
#include "cli/preview/served_path.h"
#include "served_preview.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tolv::testing::ServedPreview;

// The page and its picture are each fetched over a fresh connection, so every check reads the raw
// reply: status line, headers and body in one string.
TEST_F(ServedPreview, ServesThePageAndTheFolderWithThePolicy)
{
    std::string page = get(base);
    EXPECT_EQ(status(page), 200) << page.substr(0, 300);
    EXPECT_NE(page.find("First text"), std::string::npos);
    // The base address is absolute and ends in the secret folder, so a relative link such as
    // picture.svg resolves under it. `base` already starts and ends with a slash, hence no
    // separator here.
    EXPECT_NE(page.find("<base href=\"http://127.0.0.1:" + std::to_string(port) + base + "\"/>"),
              std::string::npos);
    // The leading line break ties the match to the start of a header line, so the same words in
    // the body would not pass. The match ends before the nonce, whose value the test does not
    // know.
    EXPECT_NE(page.find("\r\nContent-Security-Policy: default-src 'none'; script-src 'nonce-"),
              std::string::npos);
    std::string picture = get(at("picture.svg"));
    EXPECT_EQ(status(picture), 200);
    // An SVG can carry script of its own, so the picture's policy allows none, where the page's
    // allows its nonce.
    EXPECT_NE(picture.find("\r\nContent-Security-Policy: default-src 'none'; script-src 'none'"),
              std::string::npos);
    EXPECT_NE(picture.find("image/svg+xml"), std::string::npos);
    EXPECT_NE(status(get(at("missing.png"))), 200);
    EXPECT_NE(get(at("missing.png")).find("Content-Security-Policy"), std::string::npos);
}

// The browser looks up no host the page's links name (the served page is one of a web server,
// where it would), and the installed highlight.js is served for the page's code.
TEST_F(ServedPreview, TurnsOffLookUpsAndServesTheHighlighter)
{
    const std::string page = get(base);
    EXPECT_NE(page.find("\r\nX-DNS-Prefetch-Control: off\r\n"), std::string::npos)
        << page.substr(0, 600);
    // The search is case-sensitive: the header checked above is in mixed case and does not match,
    // so only a lower-case copy in the page would.
    EXPECT_EQ(page.find("x-dns-prefetch-control"), std::string::npos) << "no invalid meta";
    // The skip leaves the test here; the header checks above have already run and still count.
    if (!std::filesystem::exists("/usr/share/javascript/highlight.js/highlight.min.js"))
        GTEST_SKIP() << "highlight.js is not installed (Debian package libjs-highlight.js)";
    const std::string script = get(at(".tolv/highlight/highlight.min.js"));
    EXPECT_EQ(status(script), 200) << script.substr(0, 300);
    EXPECT_NE(script.find("hljs"), std::string::npos);
    // `get` sends the target as written, so the dots reach the server unresolved.
    EXPECT_NE(status(get(at(".tolv/highlight/../mathjax/MathJax.js"))), 200);
}

TEST_F(ServedPreview, RefusesPathsOutsideTheFolder)
{
    // Both links are made while the server runs. They lie inside the served folder but lead to its
    // parent, where SetUp put secret.txt.
    fs::create_symlink(fs::path(folder.path()) / "secret.txt", root / "link.txt");
    fs::create_directory_symlink(folder.path(), root / "up");
    for (const char *target :
         {"/../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E%2Fsecret.txt", "/..%2fsecret.txt",
          "//etc/passwd", "/etc/passwd", "/link.txt", "/up/secret.txt", "/./doc.md/..",
          "http://127.0.0.1/../secret.txt", "/..\\secret.txt"}) {
        const std::string_view given(target);
        const std::string reply =
            get(given[0] == '/' ? base.substr(0, base.size() - 1) + std::string(given)
                                : std::string(given));
        EXPECT_NE(status(reply), 200) << target;
        // "outside" is the whole text of secret.txt and "root:" is found in a passwd file, so a
        // refusal that still carried the content would fail.
        EXPECT_EQ(reply.find("outside"), std::string::npos) << target;
        EXPECT_EQ(reply.find("root:"), std::string::npos) << target;
    }
    EXPECT_TRUE(alive());
}

TEST_F(ServedPreview, RefusesOtherHostsAndMethods)
{
    for (const char *other :
         {"evil.example", "evil.example:", "127.0.0.1", "127.0.0.2:1", "localhost"}) {
        std::string hostHeader = other;
        if (hostHeader.back() == ':') hostHeader += std::to_string(port);
        EXPECT_EQ(status(get(base, "GET", hostHeader)), 421) << hostHeader;
    }
    // `get` replaces an empty host with the right one, so a request without the header has to be
    // written out by hand.
    EXPECT_EQ(status(exchange("GET " + base + " HTTP/1.1\r\nConnection: close\r\n\r\n")), 421)
        << "no Host header";
    EXPECT_EQ(status(get(base, "HEAD")), 200);
    for (const char *method : {"POST", "PUT", "DELETE", "OPTIONS", "PATCH"}) {
        EXPECT_EQ(status(get(base, method)), 405) << method;
    }
}

TEST_F(ServedPreview, SurvivesHugeRequestsAndManyConnections)
{
    const std::string megabyte(1 << 20, 'a');
    // `status` gives 0 for an empty reply, so closing the connection counts as a refusal here too;
    // the later `alive` check tells that from a crash.
    EXPECT_NE(status(get("/" + megabyte)), 200);
    EXPECT_NE(status(exchange("GET " + base + " HTTP/1.1\r\nHost: " + host() +
                              "\r\nX-Big: " + megabyte + "\r\n\r\n")),
              200);
    EXPECT_TRUE(alive());

    // 200 connections at once, each asking for the page: each is served or refused, and the
    // server is still there afterwards.
    std::vector<std::thread> clients;
    // Each thread writes only its own slot and the vector is not resized, so no lock is needed. A
    // slot stays 0 if no reply came.
    std::vector<int> statuses(200, 0);
    for (size_t i = 0; i < statuses.size(); ++i) {
        // The index is captured by value because the loop goes on changing it while the threads
        // run.
        clients.emplace_back([&, i] { statuses[i] = status(get(at("picture.svg"))); });
    }
    for (auto &client : clients) client.join();
    int served = 0;
    for (int code : statuses) served += code == 200;
    EXPECT_GT(served, 0);
    EXPECT_TRUE(alive());
}

TEST_F(ServedPreview, FollowsTheFileGrowingLargeAndEverySave)
{
    // A save (in place, then by rename) shows in the page that is served next.
    std::ofstream(document) << "Title: Served\n\n# Second text\n";
    // `pageOnceItShows` returns its last page even when the text never came, so the result is
    // searched again.
    EXPECT_NE(pageOnceItShows("Second text").find("Second text"), std::string::npos);
    const fs::path fresh = root / "doc.md.new";
    std::ofstream(fresh) << "Title: Served\n\n# Third text\n";
    fs::rename(fresh, document);
    EXPECT_NE(pageOnceItShows("Third text").find("Third text"), std::string::npos);

    // The file grows to 20 MB while pages are asked for.
    {
        std::ofstream grow(document, std::ios::app);
        // A paragraph is 1002 bytes, so 20 steps of 1000 paragraphs add 20,040,000 bytes, just
        // over the size checked below.
        const std::string paragraph = std::string(1000, 'x') + "\n\n";
        for (int step = 0; step < 20; ++step) {
            for (int i = 0; i < 1000; ++i) grow << paragraph;
            // Without the flush, the end of a step could stay in the stream's buffer, unseen by
            // the server.
            grow.flush();
            if (step % 5 == 0) get(at("picture.svg"));
        }
    }
    EXPECT_GE(fs::file_size(document), 20u * 1000 * 1000);
    EXPECT_EQ(status(get(base)), 200);
    EXPECT_TRUE(alive());
}

TEST_F(ServedPreview, StopsCleanlyOnASignal)
{
    // `stop` clears `pid`, so the call in TearDown returns at once. A server ended by the signal
    // itself, instead of exiting with 0, fails the first check.
    const int exit = stop();
    EXPECT_TRUE(WIFEXITED(exit)) << exit;
    EXPECT_EQ(WEXITSTATUS(exit), 0);
}

// A document that refers to files of its folder, hidden ones among them.
class ServedReferences : public ServedPreview {
protected:
    std::string firstText() const override
    {
        // The links cover an escaped space, a query with a fragment, and hidden files. Being
        // referred to is thus shown not to be enough for a hidden one.
        return "Title: Referring\n\n# Referring\n\n![picture](picture.svg) "
               "![small](img/small%20one.png)\n\n"
               "[notes](notes.txt?v=1#top) ![hidden](.hidden.png) [key](.ssh/id_rsa) "
               "[link](shown.txt)\n";
    }

    void prepareFolder() override
    {
        fs::create_directories(root / "img");
        fs::create_directories(root / ".ssh");
        for (const char *name :
             {"img/small one.png", "notes.txt", ".hidden.png", ".ssh/id_rsa", "unreferenced.txt"}) {
            // Each file holds a known phrase and its own name, so a refusal can be searched for
            // leaked content.
            std::ofstream(root / name) << "bytes of " << name;
        }
        fs::create_symlink(root / ".ssh" / "id_rsa", root / "shown.txt");
    }
};

TEST_F(ServedReferences, ServesOnlyWhatThePageRefersToUnderTheSecret)
{
    // Slash, 32 characters, slash: the same 34 characters in length as a real `base`, so the shape
    // alone does not explain the refusal.
    const std::string wrongSecret = "/" + std::string(32, '0') + "/";
    const struct {
        std::string target;
        int status;
    } cases[] = {
        {base, 200},
        {at("picture.svg"), 200},
        {at("img/small%20one.png"), 200},
        {at("notes.txt"), 200},
        {at("unreferenced.txt"), 404},
        {at("doc.md"), 404},
        {at(".hidden.png"), 404},
        {at(".ssh/id_rsa"), 404},
        {at("shown.txt"), 404}, // referred to, but a link to a hidden file
        {at("img/"), 404},
        {"/picture.svg", 404},
        {"/", 404},
        {wrongSecret + "picture.svg", 404},
        {base.substr(0, base.size() - 1), 404},
    };
    for (const auto &c : cases) {
        const std::string reply = get(c.target);
        EXPECT_EQ(status(reply), c.status) << c.target;
        if (c.status != 200) {
            EXPECT_EQ(reply.find("bytes of"), std::string::npos) << c.target;
        }
    }
    // A save that no longer refers to a file takes it off the server.
    std::ofstream(document) << "Title: Referring\n\n# Fewer\n\n![small](img/small%20one.png)\n";
    // This must hold before the next check means anything: picture.svg stays on the disk, and its
    // 404 comes from the new text no longer naming it.
    ASSERT_NE(pageOnceItShows("Fewer").find("Fewer"), std::string::npos);
    EXPECT_EQ(status(get(at("picture.svg"))), 404);
    EXPECT_EQ(status(get(at("img/small%20one.png"))), 200);
}

TEST(ServedPath, LexicalRefusals)
{
    using tolv::preview::servedRelativePath;
    EXPECT_EQ(servedRelativePath("/a/b.png"), "a/b.png");
    EXPECT_EQ(servedRelativePath("//a//b.png"), "a/b.png");
    // Dot segments are refused, not resolved: "/a/../b" fails although it would stay inside the
    // folder. A hidden name is refused at any depth.
    for (const char *bad :
         {"", "a.png", "/", "/..", "/a/../b", "/./a", "/a\\b", "/.ssh/id_rsa", "/a/.git/config"}) {
        EXPECT_EQ(servedRelativePath(bad), std::nullopt) << bad;
    }
    // The explicit length keeps the NUL byte in the string; without it the literal would end at
    // "/a".
    EXPECT_EQ(servedRelativePath(std::string("/a\0b", 4)), std::nullopt);
    EXPECT_EQ(servedRelativePath("/" + std::string(tolv::preview::kLongestServedPath, 'a')),
              std::nullopt);
}

TEST(PageReferences, KeepsRelativePathsOnly)
{
    const std::string page =
        "<html><head><link rel=stylesheet href=\"style.css\"><base href=\"http://x/\"></head><body>"
        "<img src=\"a%20b.png\"> <img src=\"a%20b.png?again\"> <a href=\"notes.txt#part\">n</a>"
        "<img srcset=\"small.png 1x, big.png 2x,http://x/r.png 3x\"> <video "
        "poster=\"still.jpg\"></video>"
        "<object data=\"sub/doc.pdf\"></object><svg><image xlink:href=\"figure.svg\"/></svg>"
        "<a href=\"http://host/x.png\">r</a><a href=\"//host/y.png\">r</a><a "
        "href=\"/etc/passwd\">r</a>"
        "<a href=\"#note\">f</a><a href=\"mailto:a@b\">m</a><img src=\"data:image/png;base64,AA\">"
        "<a href=\"file:///etc/hosts\">f</a><a title=\"t.png\">not a reference</a>"
        "<div><div><p><a href=\"deep.png\">d</a></p></div></div><p>after</p><a "
        "href=\"last.png\">l</a>"
        "</body></html>";
    // Names come in order of first appearance, unescaped and without query or fragment, so
    // "a%20b.png" and "a%20b.png?again" give a single "a b.png". The page's own base address does
    // not make style.css remote.
    EXPECT_EQ(tolv::preview::localReferences(page),
              (std::vector<std::string>{"style.css", "a b.png", "notes.txt", "small.png", "big.png",
                                        "still.jpg", "sub/doc.pdf", "figure.svg", "deep.png",
                                        "last.png"}));
    EXPECT_TRUE(tolv::preview::localReferences("").empty());
}
