// Sub-processes: pipes both ways, exit status, no shell, failures.
#include <gtest/gtest.h>

#include "platform/process.h"
#include "platform/temporary_folder.h"

using namespace tolv::platform;

TEST(Process, RoundTripsLargeInputWithoutDeadlock) {
    // More than any pipe buffer in both directions at once.
    std::string input;
    for (int i = 0; input.size() < 3'000'000; ++i) input += "line " + std::to_string(i) + "\n";
    // cat writes while it is still reading. A caller that sent all its input before reading would
    // block on a full pipe, with cat blocked on the other one.
    const auto result = runProcess({"cat"}, input);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->succeeded());
    EXPECT_EQ(result->standardOutput.size(), input.size());
    // Comparing inside EXPECT_TRUE keeps a failure from printing both texts of three million
    // bytes.
    EXPECT_TRUE(result->standardOutput == input);
}

TEST(Process, ArgumentsReachTheProgramVerbatim) {
    // A shell would split, run or expand parts of this text. It must arrive as one argument,
    // unchanged.
    const std::string tricky = "a b; echo injected $(id) `x` 'q' \"d\" *";
    const auto result = runProcess({"printf", "%s|%s", tricky, ""});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->standardOutput, tricky + "|");
}

TEST(Process, ReportsStatusStandardErrorAndWorkingDirectory) {
    TemporaryFolder folder;
    ASSERT_TRUE(folder.valid());
    ProcessOptions options;
    options.workingDirectory = folder.path();
    const auto result =
        runProcess({"sh", "-c", "pwd; echo oops >&2; exit 3"}, "", options);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->exitStatus, 3);
    EXPECT_FALSE(result->succeeded());
    EXPECT_EQ(result->standardOutput, folder.path() + "\n");
    EXPECT_EQ(result->standardError, "oops\n");
}

TEST(Process, ChildThatIgnoresItsInputDoesNotHurtTheCaller) {
    // The program exits without reading, so writing to its pipe fails. The SIGPIPE this can raise
    // would by default end the calling process.
    const auto result = runProcess({"true"}, std::string(4'000'000, 'x'));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->exitStatus, 0);
}

TEST(Process, ProgramsThatCannotStartGiveNothing) {
    // An empty command, a missing path and an unknown name give no result at all, unlike a program
    // that ran and failed.
    EXPECT_EQ(runProcess({}), std::nullopt);
    EXPECT_EQ(runProcess({"/nonexistent/program"}), std::nullopt);
    EXPECT_EQ(runProcess({"tolv-no-such-program-anywhere"}), std::nullopt);
}

TEST(Process, TimeoutEndsAHangingChild) {
    ProcessOptions options;
    options.timeout = std::chrono::milliseconds(200);
    const auto result = runProcess({"sleep", "30"}, "", options);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->timedOut);
    EXPECT_FALSE(result->succeeded());
    // A timeout still yields a result. Signal 9 is SIGKILL, which a child cannot catch or ignore.
    EXPECT_EQ(result->terminatingSignal, 9);
}
