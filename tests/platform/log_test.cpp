// The log: its line format, its sink and its threads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"

using namespace tolv::platform;

// Checks that a log line is a time stamp, the program's name and process id, then the message, and
// that messages reach whichever sink is installed. Installing a sink hands back the one before it,
// and a scoped capture does this for the length of a block. The sink is shared by the whole
// process, so a test that changes it must put it back.
TEST(Log, FormatsNSLogLikeLines)
{
    const std::string line = formatLogLine("attempt quicklook for a.md");
    // "9999-99-99 99:99:99.999 tolv[" with 9 for any digit, then the process id.
    const std::string stamp = "9999-99-99 99:99:99.999 tolv[";
    // Asserted, not expected, because the loop below indexes line up to the length of stamp.
    ASSERT_GT(line.size(), stamp.size()) << line;
    for (size_t i = 0; i < stamp.size(); ++i) {
        if (stamp[i] == '9')
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line[i]))) << line;
        else
            EXPECT_EQ(line[i], stamp[i]) << line;
    }
    const std::string rest = line.substr(stamp.size());
    EXPECT_EQ(rest, std::to_string(getpid()) + "] attempt quicklook for a.md");
}

TEST(Log, CaptureCollectsMessagesAndRestoresTheSink)
{
    std::vector<std::string> outer;
    // This sink stands in for the default one, so that the test can see what arrives once the
    // capture has ended.
    const LogSink original = setLogSink([&outer](std::string_view m) { outer.emplace_back(m); });
    {
        ScopedLogCapture capture;
        log("error in updateConvertedStringForType.");
        logFormat("error checking has_metadata %s", "T");
        logFormat("%d%%", 50);
        EXPECT_EQ(capture.messages(),
                  (std::vector<std::string>{"error in updateConvertedStringForType.",
                                            "error checking has_metadata T", "50%"}));
        EXPECT_TRUE(capture.contains("50%"));
    }
    log("after");
    // Only "after" is here: the capture kept its three messages to itself and reinstalled this
    // sink when its block ended.
    EXPECT_EQ(outer, std::vector<std::string>{"after"});
    // The lambda refers to the local outer, so it must not stay installed once the test returns.
    setLogSink(original);
}

TEST(Log, IsSafeFromSeveralThreads)
{
    ScopedLogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i) logFormat("thread %d line %d", t, i);
        });
    for (auto &thread : threads) thread.join();
    // Read only after the joins, when no thread can still be adding messages.
    const auto messages = capture.messages();
    EXPECT_EQ(messages.size(), 400u);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "thread 3 line 99"), 1);
}
