// `tolv -t epub`: where the book goes, what the command refuses, and that an ordinary
// conversion loads no conversion library.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "epub_support.h"
#include "run_program.h"

namespace {

namespace fs = std::filesystem;
using namespace tolv::epubtest;
using tolv::testing::run_program;

const char *const kDocument = "Title: Piped\n\n# One\n\nText.\n";

struct TerminalRun {
    int status = -1;
    std::string err;
};

// Runs tolv with its standard output on a pseudo-terminal (standard error on a pipe).
TerminalRun runOnTerminal(const std::vector<std::string> &args)
{
    TerminalRun run;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return run;
    const std::string slaveName = ptsname(master);
    int errors[2];
    if (pipe(errors) != 0) return run;
    const pid_t child = fork();
    if (child == 0) {
        const int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
        dup2(slave, STDOUT_FILENO);
        dup2(errors[1], STDERR_FILENO);
        close(errors[0]);
        std::vector<char *> argv;
        std::string program = TOLV_CONVERTER;
        argv.push_back(program.data());
        std::vector<std::string> copies(args);
        for (auto &arg : copies) argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(errors[1]);
    char buffer[4096];
    for (ssize_t got; (got = read(errors[0], buffer, sizeof buffer)) > 0;)
        run.err.append(buffer, static_cast<size_t>(got));
    close(errors[0]);
    int status = 0;
    waitpid(child, &status, 0);
    close(master);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(EpubCommand, WritesTheBookToAPipe)
{
    ScratchFolder folder("pipe");
    const std::string input = folder.write("doc.md", kDocument);
    const auto run = run_program(TOLV_CONVERTER, {"-t", "epub", input});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(bookFaults(run.out), "");
    // Standard input works too, its images found in the current folder.
    const auto piped = run_program(TOLV_CONVERTER, {"--to=epub"}, kDocument);
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(bookFaults(piped.out), "");
}

TEST(EpubCommand, RefusesATerminalAndSeveralInputs)
{
    ScratchFolder folder("refusals");
    const std::string input = folder.write("doc.md", kDocument);
    const auto terminal = runOnTerminal({"-t", "epub", input});
    EXPECT_EQ(terminal.status, 2);
    EXPECT_NE(terminal.err.find("refusing to write the binary epub result to a terminal"),
              std::string::npos)
        << terminal.err;
    // With -o the terminal does not matter.
    const std::string book = (folder.path() / "book.epub").string();
    EXPECT_EQ(runOnTerminal({"-t", "epub", "-o", book, input}).status, 0);
    EXPECT_EQ(bookFaults(readFile(book)), "");

    const auto two = run_program(TOLV_CONVERTER, {"-t", "epub", input, input});
    EXPECT_EQ(two.status, 2);
    EXPECT_NE(two.err.find("made from one input"), std::string::npos) << two.err;
    EXPECT_NE(run_program(TOLV_CONVERTER, {"--help"}).out.find("epub"), std::string::npos);
}

// An image outside the document's folder is left out unless a folder it lies in is allowed
// with --allow-outside (given as often as needed); the option takes only folders, and only
// for a book.
TEST(EpubCommand, AllowOutsideNamesTheFoldersImagesMayComeFrom)
{
    ScratchFolder folder("allow-outside");
    folder.write("shared/pic.png", fixtureImage("tiny.png"));
    folder.write("more/two.png", fixtureImage("tiny.png"));
    const std::string input = folder.write(
        "doc/doc.md", "# Pictures\n\n![one](../shared/pic.png) ![two](../more/two.png)\n");
    const std::string book = (folder.path() / "book.epub").string();
    const std::string shared = (folder.path() / "shared").string();
    const std::string more = (folder.path() / "more").string();
    auto images = [&] {
        std::vector<std::string> names;
        if (const auto entries = readArchive(readFile(book)))
            for (const Entry &entry : *entries)
                if (entry.name.starts_with("images/")) names.push_back(entry.name);
        return names;
    };
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> images;
        size_t leftOut;
    };
    const std::vector<Case> cases = {
        {{}, {}, 2},
        {{"--allow-outside", shared}, {"images/pic.png"}, 1},
        {{"--allow-outside=" + shared, "--allow-outside", more},
         {"images/pic.png", "images/two.png"},
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        std::vector<std::string> args = c.options;
        for (const char *arg : {"-t", "epub", "-o"}) args.push_back(arg);
        args.push_back(book);
        args.push_back(input);
        const auto run = run_program(TOLV_CONVERTER, args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(images(), c.images);
        size_t notes = 0;
        for (size_t at = run.err.find("is not in the book"); at != std::string::npos;
             at = run.err.find("is not in the book", at + 1))
            ++notes;
        EXPECT_EQ(notes, c.leftOut) << run.err;
    }
    const std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
        {{"-t", "epub", "--allow-outside", (folder.path() / "absent").string(), input},
         "names a folder"},
        {{"-t", "epub", "--allow-outside", (folder.path() / "shared" / "pic.png").string(), input},
         "names a folder"},
        {{"--allow-outside", shared, input}, "for a book (-t epub)"},
        {{"-t", "rtf", "--allow-outside", shared, input}, "for a book (-t epub)"},
        {{"-t", "epub", input, "--allow-outside"}, "needs a value"},
    };
    for (const auto &[args, message] : refused) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const auto run = run_program(TOLV_CONVERTER, args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
}

TEST(EpubCommand, WithoutTheServicesLibraryThereIsAMessageAndNoFile)
{
    // A copy of the program in a folder without the services library beside it.
    ScratchFolder folder("alone");
    fs::create_directories(folder.path() / "bin");
    const fs::path program = folder.path() / "bin" / "tolv";
    fs::copy_file(TOLV_CONVERTER, program);
    const std::string input = folder.write("doc.md", kDocument);
    const std::string book = (folder.path() / "book.epub").string();
    const auto run = run_program(program.string(), {"-t", "epub", "-o", book, input});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("needs the services library libtolv-services.so"), std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(book));
    // Ordinary conversions are untouched.
    EXPECT_EQ(run_program(program.string(), {input}).status, 0);
}

// The conversion core is linked into the command (the whole program is static where the
// toolchain allows): it loads neither libtolv.so nor the services library and what those bring;
// the services helper does, for -t epub.
TEST(EpubCommand, LoadsNoConversionLibrary)
{
    const std::string ldd = TOLV_LDD;
    if (ldd.empty() || ldd.ends_with("NOTFOUND")) GTEST_SKIP() << "ldd is not installed";
    const auto run = run_program(ldd, {TOLV_CONVERTER});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char *library : {"libtolv", "libicu", "libxml2", "libxslt", "libexslt", "libzip"})
        EXPECT_EQ(run.out.find(library), std::string::npos) << library << " in\n" << run.out;
}

} // namespace
