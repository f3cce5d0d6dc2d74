// Sub-processes: pipes both ways, exit status, no shell, failures.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/process.h"
#include "platform/temporary_folder.h"

using namespace tolv::platform;

TEST(Process, RoundTripsLargeInputWithoutDeadlock)
{
    // More than any pipe buffer in both directions at once.
    std::string input;
    for (int i = 0; input.size() < 3'000'000; ++i) input += "line " + std::to_string(i) + "\n";
    const auto result = runProcess({"cat"}, input);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->succeeded());
    EXPECT_EQ(result->standardOutput.size(), input.size());
    EXPECT_TRUE(result->standardOutput == input);
}

TEST(Process, ArgumentsReachTheProgramVerbatim)
{
    const std::string tricky = "a b; echo injected $(id) `x` 'q' \"d\" *";
    const auto result = runProcess({"printf", "%s|%s", tricky, ""});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->standardOutput, tricky + "|");
}

TEST(Process, ReportsStatusStandardErrorAndWorkingDirectory)
{
    TemporaryFolder folder;
    ASSERT_TRUE(folder.valid());
    ProcessOptions options;
    options.workingDirectory = folder.path();
    const auto result = runProcess({"sh", "-c", "pwd; echo oops >&2; exit 3"}, "", options);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->exitStatus, 3);
    EXPECT_FALSE(result->succeeded());
    EXPECT_EQ(result->standardOutput, folder.path() + "\n");
    EXPECT_EQ(result->standardError, "oops\n");
}

TEST(Process, ChildThatIgnoresItsInputDoesNotHurtTheCaller)
{
    const auto result = runProcess({"true"}, std::string(4'000'000, 'x'));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->exitStatus, 0);
}

TEST(Process, ProgramsThatCannotStartGiveNothing)
{
    EXPECT_EQ(runProcess({}), std::nullopt);
    EXPECT_EQ(runProcess({"/nonexistent/program"}), std::nullopt);
    EXPECT_EQ(runProcess({"tolv-no-such-program-anywhere"}), std::nullopt);
}

TEST(Process, TimeoutEndsAHangingChild)
{
    ProcessOptions options;
    options.timeout = std::chrono::milliseconds(200);
    const auto result = runProcess({"sleep", "30"}, "", options);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->timedOut);
    EXPECT_FALSE(result->succeeded());
    EXPECT_EQ(result->terminatingSignal, 9);
}

// What a program starts is ended with it. The test process adopts the orphans (a subreaper), so
// it can see how each one ended: killed, not run to its end. The shell prints its process id,
// which is its group's. A grandchild that outlived the call would run its 5 s to the end and
// exit normally, which fails the test however long it takes.
TEST(Process, NothingOfTheProgramsGroupOutlivesTheCall)
{
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    struct Case {
        const char *name;
        const char *script;
        bool timeout;
    };
    const Case cases[] = {
        {"killed at its timeout", "echo $$; sleep 5 & sleep 5; true", true},
        {"ended, leaving a job behind", "echo $$; sleep 5 & exit 0", false},
        {"ended, a job holding its output", "echo $$; (sleep 5; echo late) & true", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProcessOptions options;
        if (c.timeout) options.timeout = std::chrono::milliseconds(300);
        const auto result = runProcess({"sh", "-c", c.script}, "", options);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->timedOut, c.timeout);
        const pid_t group = std::stoi(result->standardOutput);
        int left = 0;
        int status = 0;
        for (pid_t pid; (pid = waitpid(-group, &status, 0)) > 0;) {
            ++left;
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "process " << pid << " ran to its end";
        }
        EXPECT_EQ(errno, ECHILD);
        EXPECT_GE(left, 1);
        EXPECT_EQ(result->standardOutput.find("late"), std::string::npos);
    }
}

TEST(Process, OutputBeyondTheLimitStopsTheProgram)
{
    ProcessOptions options;
    options.outputLimit = 100'000;
    // Ten megabytes of output, where a program without end would print for ever.
    for (const char *script : {"head -c 10000000 /dev/zero", "head -c 10000000 /dev/zero >&2"}) {
        SCOPED_TRACE(script);
        const auto result = runProcess({"sh", "-c", script}, "", options);
        ASSERT_TRUE(result.has_value());
        EXPECT_TRUE(result->outputLimitReached);
        EXPECT_FALSE(result->succeeded());
        EXPECT_EQ(result->standardOutput.size() + result->standardError.size(), 100'000u);
        EXPECT_EQ(result->terminatingSignal, SIGKILL);
    }
    // Output of exactly the limit is whole, and a success.
    const auto exact = runProcess({"head", "-c", "100000", "/dev/zero"}, "", options);
    ASSERT_TRUE(exact.has_value());
    EXPECT_TRUE(exact->succeeded());
    EXPECT_EQ(exact->standardOutput.size(), 100'000u);
}
