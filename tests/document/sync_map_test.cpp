// The sync map: one computation at a time, requests during it collapsed into one retry of the
// format asked for, and map, HTML and multibyte flag published together.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "document_fixture.h"
#include "platform/scheduler.h"

namespace tolv::testing {
namespace {

class SyncMapTest : public DocumentTest {
protected:
    // Waits (bounded) until no computation runs and no retry is pending.
    static bool settles(TolvString &doc)
    {
        for (int i = 0; i < 500; ++i) {
            if (!doc.htmlmapInProgress() && !doc.delayedHtmlMapSet()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
};

TEST_F(SyncMapTest, BuildsTheMapAndTheHtml)
{
    auto doc = document("# T\n\nh\xC3\xA9llo\n");
    doc->updateSyncMapForHTML();
    std::lock_guard<std::recursive_mutex> lock(doc->objectLock());
    ASSERT_NE(doc->htmlmap(), nullptr);
    EXPECT_NE(doc->htmlmap()->tree, nullptr);
    EXPECT_NE(u8(doc->htmlString()).find("<h1"), std::string::npos);
    EXPECT_TRUE(doc->hasMultibyteCharacters());
}

TEST_F(SyncMapTest, RequestsDuringAComputationCollapseIntoOneRetryOfTheAskedFormat)
{
    auto doc = document("# T\n\ntext\n");
    doc->setHtmlmapInProgress(true); // a computation under way
    for (int i = 0; i < 5; ++i) doc->updateSyncMapForFormat(LATEX_FORMAT);
    EXPECT_TRUE(doc->delayedHtmlMapSet());
    EXPECT_FALSE(doc->htmlString().has_value());
    doc->setHtmlmapInProgress(false);
    ASSERT_TRUE(settles(*doc));
    // The retry converted to the format that was asked for.
    EXPECT_NE(u8(doc->htmlString()).find("\\label{t}"), std::string::npos) << u8(doc->htmlString());
}

TEST_F(SyncMapTest, EightThreadsAtOnce)
{
    auto doc = document("# T\n\n\xF0\x9F\x98\x80 text\n");
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                if (t % 2 == 0) {
                    doc->updateSyncMapForHTML();
                } else {
                    std::lock_guard<std::recursive_mutex> lock(doc->objectLock());
                    // Map and HTML change together: both set or both still empty.
                    const bool mapped = doc->htmlmap() && doc->htmlmap()->tree;
                    EXPECT_EQ(mapped, doc->htmlString().has_value());
                }
            }
        });
    }
    for (auto &thread : threads) thread.join();
    ASSERT_TRUE(settles(*doc));
    std::lock_guard<std::recursive_mutex> lock(doc->objectLock());
    EXPECT_TRUE(doc->hasMultibyteCharacters());
    EXPECT_NE(u8(doc->htmlString()).find("<h1"), std::string::npos);
}

TEST(Scheduler, RunsTasksInTimeOrderAndStopsCleanly)
{
    std::mutex mutex;
    std::condition_variable done;
    std::vector<int> order;
    {
        platform::Scheduler scheduler;
        scheduler.runAfter(std::chrono::milliseconds(60), [&] {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(2);
            done.notify_all();
        });
        scheduler.runAfter(std::chrono::milliseconds(10), [&] {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(1);
        });
        scheduler.runAfter(std::chrono::hours(1), [&] { order.push_back(99); }); // dropped
        std::unique_lock<std::mutex> lock(mutex);
        done.wait(lock, [&] { return order.size() >= 2; });
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

} // namespace
} // namespace tolv::testing
