// The three commands speak alike: help in one shape, --version, and a message for every failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using tolv::testing::run_program;

using CommandVoice = tolv::testing::ScratchFolder;

// Runs the built programs and checks the exit status and wording that run_program captures from
// them. The table pairs the path to start with the name a program must print about itself, so the
// help test can hold all three to one set of expectations. The remaining tests fix a command line
// and look for fragments of standard error. They share no state, and only the merge test writes
// files, through the fixture.
const char *const kCommands[][2] = {
    {TOLV_CONVERTER, "tolv"}, {TOLV_DOC, "tolv-doc"}, {TOLV_PREVIEW, "tolv-preview"}};

TEST_F(CommandVoice, HelpHasOneShapeAndVersionAnswers)
{
    for (const auto &[program, name] : kCommands) {
        const auto help = run_program(program, {"--help"});
        EXPECT_EQ(help.status, 0) << name;
        // The blank after the name matters: without it "Usage: tolv" would also match the help of
        // tolv-doc. The check for position 0 below means nothing may be printed ahead of the
        // usage.
        const size_t usage = help.out.find(std::string("Usage: ") + name + " ");
        const size_t options = help.out.find("\nOptions:\n");
        const size_t statuses = help.out.find("\nExit status:\n  0  ");
        EXPECT_EQ(usage, 0u) << name << ":\n" << help.out;
        EXPECT_NE(options, std::string::npos) << name;
        EXPECT_NE(statuses, std::string::npos) << name;
        EXPECT_LT(options, statuses) << name;
        // The search starts at the exit status heading, so a 1 or 2 listed earlier, among the
        // options, does not count.
        for (const char *status : {"\n  1  ", "\n  2  "})
            EXPECT_NE(help.out.find(status, statuses), std::string::npos) << name << status;
        const auto version = run_program(program, {"--version"});
        EXPECT_EQ(version.status, 0) << name;
        EXPECT_EQ(version.out, std::string(name) + " 4.3\n");
    }
    // The converter's formats with what each writes, as the library's table says it.
    EXPECT_NE(run_program(TOLV_CONVERTER, {"--help"}).out.find("the plain text of the metadata"),
              std::string::npos);
}

TEST_F(CommandVoice, EveryFailureSaysWhat)
{
    struct Case {
        const char *program;
        std::vector<std::string> args;
        int status;
        std::vector<const char *> said;
    } cases[] = {
        {TOLV_CONVERTER, {"--foo=bar"}, 2, {"tolv: unknown option '--foo'"}},
        {TOLV_CONVERTER, {"--full=yes"}, 2, {"tolv: option '--full' takes no value"}},
        {TOLV_CONVERTER,
         {"--metadata", "title=X"},
         1,
         {"no metadata key 'title=X'", "--set KEY=VALUE"}},
        {TOLV_CONVERTER, {"--metadata", "date"}, 1, {"standard input has no metadata key 'date'"}},
        {TOLV_DOC,
         {"stats", "a.md", "b.md"},
         2,
         {"'stats' takes 1 argument, not 2", "Usage: tolv-doc stats FILE"}},
        {TOLV_DOC, {"meta"}, 2, {"'meta' takes 1 or 2 arguments, not none"}},
        {TOLV_PREVIEW, {"--frob"}, 2, {"tolv-preview: unknown option '--frob'"}},
    };
    for (const Case &c : cases) {
        // Each case gets the same input with a title and a body, so asking for "date" fails for
        // the missing key and not for a missing metadata block.
        const auto run = run_program(c.program, c.args, "Title: T\n\nBody\n");
        EXPECT_EQ(run.status, c.status) << c.args[0];
        for (const char *part : c.said) EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
    }
}

TEST_F(CommandVoice, ABareTolvDocListsTheSubcommandsBriefly)
{
    const auto run = run_program(TOLV_DOC, {});
    EXPECT_EQ(run.status, 2);
    // Searching backwards from position 0 can match only at the very start, so no other message
    // may come before the usage.
    EXPECT_EQ(run.err.rfind("Usage: tolv-doc SUBCOMMAND", 0), 0u) << run.err;
    for (const char *name : {" changes ", " stats ", " merge ", " lsp "})
        EXPECT_NE(run.err.find(name), std::string::npos) << name;
    EXPECT_LE(std::count(run.err.begin(), run.err.end(), '\n'), 12) << run.err;
}

TEST_F(CommandVoice, MergeTellsWhatItSkippedAsAMessageAndLogsOnlyWhenVerbose)
{
    file("a.md", "# A\n");
    const std::string index = file("index.txt", "a.md\nmissing.md\n");
    // Both rounds merge the same index, so the log line must come and go with the flag while
    // status 1 and the skip message stay.
    for (const bool verbose : {false, true}) {
        std::vector<std::string> args{"merge", index};
        if (verbose) args.push_back("--verbose");
        const auto run = run_program(TOLV_DOC, args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("tolv-doc: " + index + ": skipped missing.md"), std::string::npos)
            << run.err;
        // A log line: "YYYY-MM-DD HH:MM:SS.mmm tolv[PID] message".
        EXPECT_EQ(run.err.find("] tolv_merge skipped a file") != std::string::npos, verbose)
            << run.err;
    }
}

} // namespace
