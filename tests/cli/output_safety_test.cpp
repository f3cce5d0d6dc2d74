// What the commands write, run the way users run them: outputs that name a descriptor of the
// command, outputs that are inputs, and --in-place against files it would harm.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using tolv::testing::run_program;

using OutputSafety = tolv::testing::ScratchFolder;

std::string quoted(const std::string &text)
{
    return "'" + text + "'";
}

size_t hidden_temporaries(const fs::path &folder)
{
    size_t count = 0;
    for (const auto &entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(".tolv-")) ++count;
    }
    return count;
}

// `-o PATH` where PATH names the command's own standard output, which the shell redirected to
// a file: appended to (>>), or written after what the shell wrote before (one > for a group).
TEST_F(OutputSafety, AnOutputNamingStandardOutputIsWrittenThroughIt)
{
    const std::string input = file("x.md", "1. a\n1. b\n");
    struct Command {
        const char *name;
        std::string line;   // the command up to its -o
        const char *marker; // a part of its output
    } commands[] = {
        {"tolv", quoted(TOLV_CONVERTER) + " " + quoted(input), "<li>a</li>"},
        {"tolv-doc", quoted(TOLV_DOC) + " lists " + quoted(input), "2. b"},
        {"tolv-preview", quoted(TOLV_PREVIEW) + " " + quoted(input), "<html>"},
        {"tolv -t epub", quoted(TOLV_CONVERTER) + " -t epub " + quoted(input), "PK"},
    };
    for (const auto &command : commands) {
        for (const char *path : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
            const std::string log = file("log", "OLD\n");
            auto appended =
                run_program("/bin/sh", {"-c", command.line + " -o " + path + " >> " + quoted(log)});
            EXPECT_EQ(appended.status, 0) << command.name << " " << path << ": " << appended.err;
            const std::string after = read(log);
            EXPECT_EQ(after.rfind("OLD\n", 0), 0u) << command.name << " " << path;
            EXPECT_NE(after.find(command.marker), std::string::npos) << command.name << " " << path;

            const std::string grouped = (folder / "grouped").string();
            auto group = run_program("/bin/sh", {"-c", "{ echo H; " + command.line + " -o " + path +
                                                           "; echo F; } > " + quoted(grouped)});
            EXPECT_EQ(group.status, 0) << command.name << " " << path << ": " << group.err;
            const std::string text = read(grouped);
            EXPECT_EQ(text.rfind("H\n", 0), 0u) << command.name << " " << path;
            EXPECT_TRUE(text.ends_with("F\n")) << command.name << " " << path;
            EXPECT_NE(text.find(command.marker), std::string::npos) << command.name << " " << path;
        }
    }
    EXPECT_EQ(hidden_temporaries(folder), 0u);
    // A descriptor that is not open for writing is an error, never a file made in its place.
    // The shell closes it first: a caller of the suite may hold descriptor 9 (a lock) open.
    auto closed = run_program("/bin/sh", {"-c", "exec 9>&-; " + quoted(TOLV_DOC) + " lists " +
                                                    quoted(input) + " -o /dev/fd/9"});
    EXPECT_EQ(closed.status, 1) << closed.err;
    EXPECT_NE(closed.err.find("/dev/fd/9"), std::string::npos) << closed.err;
}

// An output that is an input, by name, by another spelling or through a link, is refused
// before anything is written: for every subcommand with -o, and for the merge the index and
// every file it includes.
TEST_F(OutputSafety, TolvDocRefusesAnOutputThatIsAnInput)
{
    const std::string doc = file("doc.md", "Title: T\n\n# A\n\n1. a\n1. b\n\n# B\n{++x++}\n");
    const std::string legacy = file("legacy.md", "Caf\xE9\n1. a\n1. b\n");
    const std::string chapter = file("a.md", "A\n");
    const std::string index = file("index.txt", "a.md\n");
    fs::create_symlink(doc, folder / "link.md");
    const std::string link = (folder / "link.md").string();
    const std::string dotted = (folder / "." / "doc.md").string();
    const std::vector<std::vector<std::string>> cases = {
        {"accept", "--all", doc, "-o", doc},
        {"reject", "--all", doc, "-o", link},
        {"meta-set", doc, "title", "U", "-o", dotted},
        {"meta-clean", link, "-o", doc},
        {"lists", doc, "-o", doc},
        {"lists", legacy, "-o", legacy}, // would re-encode it as UTF-8
        {"move-section", doc, "0.1", "0.0", "-o", doc},
        {"delete-section", doc, "0.0", "--output=" + doc},
        {"merge", index, "-o", index},
        {"merge", index, "-o", chapter},
    };
    const std::string doc_text = read(doc), legacy_text = read(legacy);
    for (const auto &args : cases) {
        auto run = run_program(TOLV_DOC, args);
        EXPECT_EQ(run.status, 2) << args[0] << " " << args.back() << ": " << run.err;
        EXPECT_NE(run.err.find("the output"), std::string::npos) << run.err;
        EXPECT_EQ(read(doc), doc_text) << args[0];
        EXPECT_EQ(read(legacy), legacy_text) << args[0];
        EXPECT_EQ(read(index), "a.md\n") << args[0];
        EXPECT_EQ(read(chapter), "A\n") << args[0];
    }
}

// --in-place refuses, and leaves as it is, what it could not write back without loss.
TEST_F(OutputSafety, InPlaceRefusesWhatItWouldHarm)
{
    const std::string text = "1. a\n1. b\n";
    const std::string read_only = file("read-only.md", text);
    ASSERT_EQ(::chmod(read_only.c_str(), 0444), 0);
    const std::string linked = file("linked.md", text);
    fs::create_hard_link(linked, folder / "second-name.md");
    const std::string with_nul = file("nul.md", std::string("1. a\0\n1. b\n", 11));
    const std::string legacy = file("legacy.md", "Caf\xE9\n1. a\n1. b\n");
    const std::string fifo = (folder / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string file;
        int status;
        const char *message;
    } cases[] = {
        {read_only, 1, "Permission denied"},
        {linked, 1, "hard links"},
        {with_nul, 1, "NUL"},
        {legacy, 1, "not UTF-8"},
        {"/dev/stdin", 2, "names an open descriptor"},
        {"/dev/null", 2, "is a device"},
        // A writer feeds the FIFO, so that a command that reads it is not left waiting (it keeps
        // none of the run's output streams open); timeout ends a command that then waits to
        // write into the FIFO.
        {fifo, 2, "is a FIFO"},
    };
    for (const auto &c : cases) {
        const std::string before = c.file == fifo || c.file.starts_with("/dev") ? "" : read(c.file);
        const std::string writer =
            c.file == fifo ? "(exec >/dev/null 2>&1; printf '1. a\\n' > " + quoted(fifo) + ") & "
                           : "";
        const std::string command = writer + "timeout 20 " + quoted(TOLV_DOC) +
                                    " lists --in-place " + quoted(c.file) +
                                    " <<'END'\n1. a\n1. b\nEND\n";
        auto run = run_program("/bin/sh", {"-c", command});
        EXPECT_EQ(run.status, c.status) << c.file << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.file << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.file;
        if (!before.empty()) {
            EXPECT_EQ(read(c.file), before) << c.file;
        }
        // Let a writer still waiting on the FIFO go.
        const int drain = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        if (drain >= 0) ::close(drain);
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(fs::hard_link_count(linked), 2u);
    EXPECT_EQ(hidden_temporaries(folder), 0u);
}

// Another user's file in the user's own folder: the folder lets the command replace it, its
// permission bits do not let the user write it. Root may give a file away to show it.
TEST_F(OutputSafety, InPlaceRefusesAnotherUsersFile)
{
    const std::string theirs = file("theirs.md", "1. a\n1. b\n");
    const uid_t other = 65534; // nobody
    if (::geteuid() != 0 || ::chown(theirs.c_str(), other, other) != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    ASSERT_EQ(::chmod(theirs.c_str(), 0644), 0);
    auto run = run_program(TOLV_DOC, {"lists", "--in-place", theirs});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("Permission denied"), std::string::npos) << run.err;
    EXPECT_EQ(read(theirs), "1. a\n1. b\n");
    struct stat info {};
    ASSERT_EQ(::stat(theirs.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, other);
    // The same for -o naming such a file as the output.
    auto out = run_program(TOLV_DOC, {"lists", "-o", theirs, "-"}, "1. c\n");
    EXPECT_EQ(out.status, 1) << out.err;
    EXPECT_EQ(read(theirs), "1. a\n1. b\n");
}

// tolv-doc with the hooks preloaded: the sanitizers' run-time must then not insist on coming
// first.
tolv::testing::ProgramRun run_hooked(const std::vector<std::string> &hooks,
                                     const std::vector<std::string> &args)
{
    std::vector<std::string> line{std::string("LD_PRELOAD=") + TOLV_REPLACE_HOOKS};
    const char *asan = std::getenv("ASAN_OPTIONS");
    line.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                   "verify_asan_link_order=0");
    line.insert(line.end(), hooks.begin(), hooks.end());
    line.push_back(TOLV_DOC);
    line.insert(line.end(), args.begin(), args.end());
    return run_program("/usr/bin/env", line);
}

// A file changed while the command works keeps the change: the command sees that it is no
// longer the file it read and leaves it.
TEST_F(OutputSafety, InPlaceLeavesAFileChangedMeanwhile)
{
    const std::string path = file("doc.md", "1. a\n1. b\n");
    auto run = run_hooked({"TOLV_TEST_APPEND_TO=" + path}, {"lists", "--in-place", path});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("changed after it was read"), std::string::npos) << run.err;
    EXPECT_EQ(read(path), "1. a\n1. b\nappended meanwhile\n");
    EXPECT_EQ(hidden_temporaries(folder), 0u);
    // Unchanged, the same run replaces it.
    auto plain = run_hooked({}, {"lists", "--in-place", path});
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(read(path), "1. a\n2. b\nappended meanwhile\n");
}

// Interrupted before its rename, a command leaves the file as it was and no temporary file.
TEST_F(OutputSafety, AnInterruptedWriteLeavesNoTemporaryFile)
{
    const std::string path = file("doc.md", "1. a\n1. b\n");
    const std::string out = (folder / "out.md").string();
    for (const char *signal : {"2", "15"}) {
        for (const std::vector<std::string> &args :
             {std::vector<std::string>{"lists", "--in-place", path}, {"lists", path, "-o", out}}) {
            auto run = run_hooked({std::string("TOLV_TEST_SIGNAL_AT_RENAME=") + signal}, args);
            EXPECT_EQ(run.status, -1) << "ended by the signal " << signal << ": " << run.err;
            EXPECT_EQ(read(path), "1. a\n1. b\n");
            EXPECT_FALSE(fs::exists(out));
            EXPECT_EQ(hidden_temporaries(folder), 0u) << "signal " << signal;
        }
    }
}

// Only the edit changes the file: its byte-order mark stays.
TEST_F(OutputSafety, InPlaceKeepsTheByteOrderMark)
{
    const std::string path = file("marked.md", "\xEF\xBB\xBF"
                                               "1. a\n1. b\n");
    auto run = run_program(TOLV_DOC, {"lists", "--in-place", path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read(path), "\xEF\xBB\xBF"
                          "1. a\n2. b\n");
    auto accepted = run_program(
        TOLV_DOC, {"accept", "--all", "--in-place", file("critic.md", "\xEF\xBB\xBFx{++y++}\n")});
    EXPECT_EQ(accepted.status, 0) << accepted.err;
    EXPECT_EQ(read(folder / "critic.md"), "\xEF\xBB\xBFxy\n");
}

} // namespace
