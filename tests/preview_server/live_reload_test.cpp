// The live preview as a person sees it: headless Chromium keeps one served page open (one
// DevTools session, never navigated by the test) while the document is saved twice, once
// rewritten in place and once replaced by a new file renamed over it, as editors do. Each save
// must show in that page, which must stay where it was scrolled.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/temporary_folder.h"
#include "served_preview.h"
#include "tests/browser/chromium.h"
#include "tests/browser/devtools_browser.h"

namespace {

using tolv::testing::DevToolsBrowser;

// A look at the open page is tried this many times, kPollInterval apart, before the test gives
// up on it: room for a save to reach the browser of a loaded machine, not a measure of speed.
constexpr int kPollTries = 600;
constexpr auto kPollInterval = std::chrono::milliseconds(100);
// Where the page is scrolled to; the document is several windows taller than this.
constexpr int kScrolledTo = 2000;
constexpr int kParagraphs = 200;

// A document with the heading on top and enough text below it to scroll well past kScrolledTo.
std::string tallDocument(const std::string &heading)
{
    std::string text = "Title: Live\n\n# " + heading + "\n\n";
    for (int i = 1; i <= kParagraphs; ++i) {
        text += "Paragraph " + std::to_string(i) + " of a document long enough to scroll.\n\n";
    }
    return text;
}

ino_t inodeOf(const std::filesystem::path &file)
{
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

class LivePreviewInChromium : public tolv::testing::ServedPreview {
protected:
    std::string firstText() const override { return tallDocument("First text"); }

    void SetUp() override
    {
        chromium = tolv::testing::findChromium();
        if (!chromium) GTEST_SKIP() << tolv::testing::kChromiumMissing;
        ServedPreview::SetUp();
    }

    // True once the expression is true in the page, false if it never is within the bound.
    bool eventually(DevToolsBrowser &browser, const std::string &session,
                    const std::string &condition)
    {
        for (int i = 0; i < kPollTries; ++i) {
            auto value = browser.evaluate(session, condition);
            if (value && value->is_boolean() && value->get<bool>()) return true;
            std::this_thread::sleep_for(kPollInterval);
        }
        return false;
    }

    // The page shows the document with this heading and no other, and is loaded whole.
    static std::string showing(const std::string &heading, const std::string &gone)
    {
        return "document.readyState === 'complete' && document.body.innerText.includes('" +
               heading + "') && !document.body.innerText.includes('" + gone + "')";
    }

    std::string where(DevToolsBrowser &browser, const std::string &session)
    {
        auto state = browser.evaluate(session, "JSON.stringify({scrollY: window.scrollY, "
                                               "height: document.documentElement.scrollHeight, "
                                               "text: document.body.innerText.slice(0, 80)})");
        return state ? state->dump() : browser.failure();
    }

    // Opens the served page, waits for the first text and scrolls it to kScrolledTo.
    void openScrolled(DevToolsBrowser &browser, std::string &session)
    {
        ASSERT_TRUE(browser.running()) << browser.failure();
        const auto page = browser.openPage("http://" + host() + base);
        ASSERT_TRUE(page) << browser.failure();
        session = *page;
        ASSERT_TRUE(eventually(browser, session, showing("First text", "Second text")))
            << where(browser, session);
        auto tall = browser.evaluate(session, "document.documentElement.scrollHeight > " +
                                                  std::to_string(kScrolledTo) +
                                                  " + 2 * window.innerHeight");
        ASSERT_TRUE(tall && tall->is_boolean() && tall->get<bool>()) << where(browser, session);
        auto scrolled = browser.evaluate(
            session, "window.scrollTo(0, " + std::to_string(kScrolledTo) + "); window.scrollY");
        ASSERT_TRUE(scrolled && scrolled->is_number()) << browser.failure();
        ASSERT_EQ(scrolled->get<int>(), kScrolledTo);
    }

    std::optional<std::string> chromium;
    tolv::platform::TemporaryFolder profile{"chromium-profile"};
};

TEST_F(LivePreviewInChromium, OpenPageFollowsSavesInPlaceAndByRenameAndKeepsItsScroll)
{
    ASSERT_TRUE(profile.valid());
    DevToolsBrowser browser(*chromium, profile.path());
    std::string session;
    ASSERT_NO_FATAL_FAILURE(openScrolled(browser, session));
    const std::string keptScroll = "window.scrollY === " + std::to_string(kScrolledTo);

    // Rewritten in place: the same file opened, truncated and written.
    const ino_t before = inodeOf(document);
    {
        const std::string text = tallDocument("Second text");
        const int fd = ::open(document.c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(fd);
    }
    ASSERT_EQ(inodeOf(document), before) << "the in-place save made a new file";
    EXPECT_TRUE(eventually(browser, session, showing("Second text", "First text")))
        << "the in-place save never showed: " << where(browser, session);
    EXPECT_TRUE(eventually(browser, session, keptScroll))
        << "the scroll position was lost: " << where(browser, session);

    // Replaced: a new file written beside it and renamed over it.
    const Path fresh = root / "doc.md.tmp";
    std::ofstream(fresh) << tallDocument("Third text");
    std::filesystem::rename(fresh, document);
    ASSERT_NE(inodeOf(document), before) << "the save by rename kept the old file";
    EXPECT_TRUE(eventually(browser, session, showing("Third text", "Second text")))
        << "the save by rename never showed: " << where(browser, session);
    EXPECT_TRUE(eventually(browser, session, keptScroll))
        << "the scroll position was lost: " << where(browser, session);
}

// A save that truncates the file and writes it only later (a slow program's output redirected
// to it) is seen half way: the open page shows the empty document, too short to stay where it
// was. Once the text is written the page goes back there.
TEST_F(LivePreviewInChromium, SaveSeenHalfWrittenStillReturnsToThePlace)
{
    ASSERT_TRUE(profile.valid());
    DevToolsBrowser browser(*chromium, profile.path());
    std::string session;
    ASSERT_NO_FATAL_FAILURE(openScrolled(browser, session));

    const int fd = ::open(document.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    const bool emptied = eventually(browser, session,
                                    "document.readyState === 'complete' && "
                                    "document.body.innerText.trim() === ''");
    const std::string text = tallDocument("Second text");
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    ASSERT_TRUE(emptied) << "the page never showed the emptied file: " << where(browser, session);
    ASSERT_TRUE(written);
    EXPECT_TRUE(eventually(browser, session, showing("Second text", "First text")))
        << "the written text never showed: " << where(browser, session);
    EXPECT_TRUE(eventually(browser, session, "window.scrollY === " + std::to_string(kScrolledTo)))
        << "the page did not go back to its place: " << where(browser, session);
}

// The served page shows the title block and colours its code with the highlight.js the server
// serves, under the page's policy, and does so again after a save.
class ServedCodeInChromium : public LivePreviewInChromium {
protected:
    std::string firstText() const override
    {
        return "Title: Served code\n\n```python\ndef first():\n    return 1\n```\n";
    }
};

TEST_F(ServedCodeInChromium, TitleBlockAndCodeColouredBeforeAndAfterASave)
{
    if (!std::filesystem::exists("/usr/share/javascript/highlight.js/highlight.min.js"))
        GTEST_SKIP() << "highlight.js is not installed (Debian package libjs-highlight.js)";
    ASSERT_TRUE(profile.valid());
    DevToolsBrowser browser(*chromium, profile.path());
    ASSERT_TRUE(browser.running()) << browser.failure();
    const auto page = browser.openPage("http://" + host() + base);
    ASSERT_TRUE(page) << browser.failure();
    auto coloured = [](const std::string &name) {
        return "document.readyState === 'complete' && "
               "document.querySelector('header.title-block h1.title').textContent === "
               "'Served code' && document.querySelectorAll('pre code.hljs .hljs-keyword')"
               ".length >= 2 && document.querySelector('pre code .hljs-title').textContent === '" +
               name + "'";
    };
    EXPECT_TRUE(eventually(browser, *page, coloured("first"))) << where(browser, *page);
    std::ofstream(document)
        << "Title: Served code\n\n```python\ndef second():\n    return 2\n```\n";
    EXPECT_TRUE(eventually(browser, *page, coloured("second"))) << where(browser, *page);
}

} // namespace
