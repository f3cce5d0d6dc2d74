// What the commands read from a source without an end, and what they do when memory runs out:
// a message and status 1, never an abort and never an empty success.
#include <gtest/gtest.h>

#include <string>

#include "run_program.h"
#include "scratch_folder.h"
#include "tests/support/sanitizers.h"

namespace {

using tolv::testing::run_program;

using InputBounds = tolv::testing::ScratchFolder;

std::string quoted(const std::string &text)
{
    return "'" + text + "'";
}

TEST_F(InputBounds, ADeviceOrAProgramGivesAtMostTheBound)
{
    const std::string sources[] = {"/dev/zero", "/dev/urandom", "yes |"};
    for (const std::string &source : sources) {
        const bool piped = source.ends_with("|");
        for (const std::string &command : {quoted(TOLV_DOC) + " stats", quoted(TOLV_CONVERTER)}) {
            const std::string line = piped ? source + " " + command + " -" : command + " " + source;
            auto run = run_program("/bin/sh", {"-c", line});
            EXPECT_EQ(run.status, 1) << line << ": " << run.err;
            EXPECT_EQ(run.out, "") << line;
            EXPECT_NE(run.err.find("more than 64 MiB"), std::string::npos)
                << line << ": " << run.err;
        }
    }
}

TEST_F(InputBounds, TolvDocRunningOutOfMemoryIsAFailureWithAMessage)
{
#ifdef TOLV_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves";
#endif
    // The case as it was found: reading up to the bound from /dev/zero needs more than 100 MB.
    const std::string out = file("out.md", "kept\n");
    for (const std::string &args :
         {std::string("stats /dev/zero"), "lists /dev/zero -o " + quoted(out)}) {
        auto run = run_program("/bin/sh",
                               {"-c", "ulimit -v 100000; exec " + quoted(TOLV_DOC) + " " + args});
        EXPECT_EQ(run.status, 1) << args << ": " << run.err;
        EXPECT_NE(run.err.find("out of memory"), std::string::npos) << args << ": " << run.err;
        EXPECT_EQ(read(out), "kept\n");
    }
}

} // namespace
