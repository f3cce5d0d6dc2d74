// The tolv converter as users run it: options, inputs, outputs and exit statuses.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "run_program.h"
#include "scratch_folder.h"
#include "tests/support/sanitizers.h"

namespace {

namespace fs = std::filesystem;
using tolv::testing::run_program;

using TolvCommand = tolv::testing::ScratchFolder;

// With no file argument the converter reads standard input, and "-" asks for the same by name.
TEST_F(TolvCommand, ConvertsStandardInputToHtml)
{
    auto run = run_program(TOLV_CONVERTER, {}, "Hello *world*\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("<em>world</em>"), std::string::npos) << run.out;
    auto dash = run_program(TOLV_CONVERTER, {"-"}, "Hello\n");
    // The two spellings are compared with each other, not with fixed HTML, so a change in how a
    // paragraph is rendered does not touch this check.
    EXPECT_EQ(dash.out, run_program(TOLV_CONVERTER, {}, "Hello\n").out);
}

TEST_F(TolvCommand, ConvertsSeveralFilesOneAfterTheOther)
{
    auto run = run_program(TOLV_CONVERTER, {file("a.md", "first\n"), file("b.md", "second\n")});
    EXPECT_EQ(run.status, 0) << run.err;
    const size_t first = run.out.find("first"), second = run.out.find("second");
    // Both words must be found before the positions are compared: npos is the largest size_t, so a
    // missing "second" would pass as coming after "first".
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
}

TEST_F(TolvCommand, WritesOutputFile)
{
    const fs::path out = folder / "page.html";
    auto run = run_program(TOLV_CONVERTER, {"--full", "-o", out.string(), file("a.md", "Hi\n")});
    EXPECT_EQ(run.status, 0) << run.err;
    // With -o the page goes to the file alone; standard output has to stay empty.
    EXPECT_EQ(run.out, "");
    const std::string page = read(out);
    // rfind with position 0 can match only at the very start, so this is a "begins with" check and
    // fails if anything precedes the doctype.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u) << page;
    EXPECT_NE(page.find("</html>"), std::string::npos);
}

// Mistakes in the command line end with status 2, while inputs that cannot be read and writes that
// fail end with 1 in the tests below. The file names in the table are never created, so each
// expected message has to come from the options themselves.
TEST_F(TolvCommand, UsageErrorsExitTwoWithAMessage)
{
    struct Case {
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {{"--no-such-option"}, "unknown option"},
        {{"-t", "postscript"}, "unknown format"},
        {{"-t"}, "needs a value"},
        {{"--flags", "lots"}, "--flags takes a number"},
        {{"-o", "x.html", "a.md", "b.md"}, "single input"},
        // Formats that cannot show review marks refuse a request to show them.
        {{"-t", "opml", "--accept", "--reject"}, "cannot show Critic changes"},
        {{"-t", "text", "--critic=show"}, "cannot show Critic changes"},
        {{"--critic=plain"}, "--critic takes show or text"},
        {{"--reject", "--critic=text"}, "--critic names how marks are read"},
    };
    for (const auto &c : cases) {
        auto run = run_program(TOLV_CONVERTER, c.args);
        // Every row has at least one argument, which indexing args[0] here relies on.
        EXPECT_EQ(run.status, 2) << c.args[0];
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(TolvCommand, UnreadableInputIsNamedAndLeavesNoOutputFile)
{
    const fs::path out = folder / "out.html";
    const std::string missing = (folder / "missing.md").string();
    auto run = run_program(TOLV_CONVERTER, {"-o", out.string(), missing});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(missing), std::string::npos) << run.err;
    // The test creates no file itself, so the count of directory entries must be exactly 0.
    EXPECT_FALSE(fs::exists(out));
    // nothing else was left in the folder either (no temporary file)
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 0);
}

TEST_F(TolvCommand, HelpAndVersion)
{
    auto help = run_program(TOLV_CONVERTER, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: tolv"), std::string::npos);
    auto version = run_program(TOLV_CONVERTER, {"--version"});
    EXPECT_EQ(version.status, 0);
    // The whole output is compared, so a new version number has to be entered here as well as in
    // the man page test, which looks for the same number.
    EXPECT_EQ(version.out, "tolv 4.3\n");
}

TEST_F(TolvCommand, MetadataQueries)
{
    const std::string doc = file("meta.md", "Title: Field Notes\nAuthor Name: Ann\n\nBody.\n");
    auto keys = run_program(TOLV_CONVERTER, {"--metadata-keys", doc});
    EXPECT_EQ(keys.status, 0);
    // Keys are listed in normalised form, in document order: "Author Name" comes out as
    // "authorname". The query below is written with a space and still has to find it.
    EXPECT_EQ(keys.out, "title\nauthorname\n");
    auto value = run_program(TOLV_CONVERTER, {"--metadata", "author name", doc});
    EXPECT_EQ(value.status, 0);
    EXPECT_EQ(value.out, "Ann\n");
    // A key the document lacks gives status 1 and no output, not an empty line with status 0.
    auto absent = run_program(TOLV_CONVERTER, {"--metadata", "date", doc});
    EXPECT_EQ(absent.status, 1);
    EXPECT_EQ(absent.out, "");
}

TEST_F(TolvCommand, FlagOptionsReachTheConversion)
{
    // Each row feeds its input through standard input and looks for one fragment of the result.
    // The brackets in the --tree rows hold a start and an end just past the text: "Hi" is [0,2],
    // and the brace at offset 2 of "a {--old--}" is [2,3].
    struct Case {
        std::vector<std::string> args;
        std::string input;
        const char *present;
    } cases[] = {
        {{}, "\"quoted\"\n", "&#8220;quoted&#8221;"},
        {{"--no-smart"}, "\"quoted\"\n", "&quot;quoted&quot;"},
        {{"--filter-html"}, "a <b>bold</b> c\n", "a bold c"},
        {{"--accept"}, "a {++b++} c\n", "a b c"},
        {{"--reject"}, "a {++b++} c\n", "<p>a c</p>"},
        {{"-t", "highlight"}, "a {++b++} c\n", "a <ins>b</ins> c"},
        {{"--tree"}, "Hi\n", "STR [0,2] \"Hi\""},
        // With no Critic option the marks are shown, in every format that can show them,
        // and read as text in those that cannot (or with --critic=text).
        {{}, "a {--old--} {~~x~>y~~}\n", "<p>a <del>old</del> <del>x</del><ins>y</ins></p>"},
        {{"--critic=show"}, "a {++b++}\n", "<p>a <ins>b</ins></p>"},
        {{"-t", "latex"}, "a {--old--} b\n", "a \\tolvdel{old} b"},
        {{"--critic=text"}, "a {--old--} b\n", "<p>a {&#8211;old&#8211;} b</p>"},
        {{"-t", "opml"}, "a {--old--} b\n", "a {--old--} b"},
        {{"--tree"}, "a {--old--}\n", "STR [2,3] \"{\""},
    };
    for (const auto &c : cases) {
        auto run = run_program(TOLV_CONVERTER, c.args, c.input);
        EXPECT_EQ(run.status, 0) << run.err;
        // Some rows run with no arguments at all, so the failure message must test for that before
        // it uses args[0].
        EXPECT_NE(run.out.find(c.present), std::string::npos)
            << (c.args.empty() ? "" : c.args[0]) << ": " << run.out;
    }
}

TEST_F(TolvCommand, NulBytesDoNotCutTheDocumentShort)
{
    // The length is passed because a string built from the bare literal would end at the NUL. It
    // counts 6 for "before", 1 for the NUL, 5 for "after" and 1 for the newline: 13.
    auto run = run_program(TOLV_CONVERTER, {}, std::string("before\0after\n", 13));
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("after"), std::string::npos) << run.out;
}

TEST_F(TolvCommand, OptionValuesFollowGetoptConventions)
{
    // Every spelling of -o and -t; an attached value is the value as it stands, so "-o=" names
    // the file "=...", and the next argument stays an input.
    struct Case {
        std::vector<std::string> args;
        const char *written; // the file that must hold the output
        const char *present;
    } cases[] = {
        {{"-o", "a.html"}, "a.html", "<h1"},
        {{"-ob.html"}, "b.html", "<h1"},
        {{"--output", "c.html"}, "c.html", "<h1"},
        {{"--output=d.html"}, "d.html", "<h1"},
        {{"-o=e.htm"}, "=e.htm", "<h1"},
        {{"-t", "opml", "-o", "f.out"}, "f.out", "<opml"},
        {{"-topml", "-o", "g.out"}, "g.out", "<opml"},
        {{"--to", "opml", "-o", "h.out"}, "h.out", "<opml"},
        {{"--to=opml", "-o", "i.out"}, "i.out", "<opml"},
    };
    const std::string input = file("notes.md", "# notes\n");
    // The working directory belongs to the whole test process. It has to be put back, or later
    // tests would run in a folder that TearDown has removed.
    const fs::path before = fs::current_path();
    fs::current_path(folder); // the relative names above are the folder's
    // The checks in this loop are EXPECT, not ASSERT: a failing ASSERT would return from the test
    // before the working directory is restored.
    for (const auto &c : cases) {
        auto args = c.args;
        // The input comes last, directly after the option's value. A parser that took "-o=e.htm"
        // as lacking a value would consume notes.md as the output name, which the check that the
        // input is unchanged would show.
        args.push_back("notes.md");
        auto run = run_program(TOLV_CONVERTER, args);
        EXPECT_EQ(run.status, 0) << c.args[0] << ": " << run.err;
        EXPECT_EQ(read(input), "# notes\n") << c.args[0] << " changed the input";
        // read gives an empty string for a file that cannot be opened, so an output written under
        // another name fails the search below.
        const std::string out = read(folder / c.written);
        EXPECT_NE(out.find(c.present), std::string::npos) << c.args[0] << ": " << out;
    }
    fs::current_path(before);
}

TEST_F(TolvCommand, RefusesAnOutputThatIsAnInput)
{
    const std::string input = file("notes.md", "# notes\n");
    fs::create_symlink(input, folder / "link.md");
    // All rows lead to one file: by the same name, through a "." component, with a symbolic link
    // as the input, and with the link as the output. Comparing the paths as text would catch only
    // the first.
    const std::vector<std::vector<std::string>> cases = {
        {"-o", input, input},
        {"-o", (folder / "." / "notes.md").string(), input},
        {"-o", input, (folder / "link.md").string()},
        {"--output=" + (folder / "link.md").string(), input},
    };
    // Taken by value, because the format option is inserted into each row before the run.
    for (auto args : cases) {
        args.insert(args.begin(), {"-t", "html"}); // else the extension .md would be refused first
        auto run = run_program(TOLV_CONVERTER, args);
        // After the insertion the shortest row has four arguments, so index 3 exists in all of
        // them. It is the output path in the first three rows and the input in the last.
        EXPECT_EQ(run.status, 2) << args[3];
        EXPECT_NE(run.err.find("is one of the inputs"), std::string::npos) << run.err;
        EXPECT_EQ(read(input), "# notes\n");
    }
}

TEST_F(TolvCommand, ReadErrorsAreInputErrorsAndWriteNothing)
{
    // Both paths can be opened and fail only when read: a directory by its kind, and the process's
    // memory file because nothing is mapped at its start. A check that the open succeeded would
    // miss them.
    fs::create_directory(folder / "adir");
    const fs::path out = folder / "out.html";
    struct Case {
        std::string path;
        const char *reason;
    } cases[] = {
        {(folder / "adir").string(), "Is a directory"},
        {"/proc/self/mem", "Input/output error"},
    };
    for (const auto &c : cases) {
        auto to_file = run_program(TOLV_CONVERTER, {c.path, "-o", out.string()});
        EXPECT_EQ(to_file.status, 1) << c.path;
        EXPECT_NE(to_file.err.find(c.path + ": " + c.reason), std::string::npos) << to_file.err;
        EXPECT_FALSE(fs::exists(out)) << c.path;
        // To standard output, a file before the unreadable one is not printed either.
        auto to_stdout = run_program(TOLV_CONVERTER, {file("a.md", "first\n"), c.path});
        // The first file is readable, yet nothing of it may appear: the inputs must all have been
        // read before any output is written.
        EXPECT_EQ(to_stdout.status, 1) << c.path;
        EXPECT_EQ(to_stdout.out, "") << c.path;
    }
}

TEST_F(TolvCommand, AFailedWriteOfStandardOutputIsAnError)
{
    // run_program cannot hand the child /dev/full: a shell does the redirection.
    for (const std::string args : {"", " --help", " --tree"}) {
        // Writes to /dev/full fail as on a full disk. The status of a pipeline is that of its last
        // command, here the converter, so it does not matter that echo may find no reader with
        // --help. Standard error is not redirected and still reaches run.err.
        auto run = run_program("/bin/sh", {"-c", std::string("echo Hi | '") + TOLV_CONVERTER + "'" +
                                                     args + " > /dev/full"});
        EXPECT_EQ(run.status, 1) << args;
        EXPECT_NE(run.err.find("cannot write standard output"), std::string::npos) << run.err;
    }
}

// The steps share one folder, and the last check counts its entries: a.md, target.html, link.html,
// private.html, pipe and stdout make 6. A step that adds or drops a file must change that number.
TEST_F(TolvCommand, OutputKeepsWhatIsAtThePath)
{
    const std::string input = file("a.md", "Hi\n");

    // A symbolic link is written through, and stays a link.
    const fs::path target = folder / "target.html";
    file("target.html", "old\n");
    fs::create_symlink(target, folder / "link.html");
    // Renaming a new file onto the path would replace the link itself, so both the link's survival
    // and the target's new content are checked.
    auto through = run_program(TOLV_CONVERTER, {input, "-o", (folder / "link.html").string()});
    EXPECT_EQ(through.status, 0) << through.err;
    EXPECT_TRUE(fs::is_symlink(folder / "link.html"));
    EXPECT_EQ(read(target), "<p>Hi</p>\n");

    // An existing file keeps its permission bits.
    const fs::path private_file = folder / "private.html";
    file("private.html", "old\n");
    // Read and write for the owner alone is narrower than what a new file gets under a usual
    // umask, so a replacement that did not carry the mode over would be noticed.
    fs::permissions(private_file, fs::perms::owner_read | fs::perms::owner_write);
    auto kept = run_program(TOLV_CONVERTER, {input, "-o", private_file.string()});
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(read(private_file), "<p>Hi</p>\n");
    EXPECT_EQ(fs::status(private_file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // A FIFO is written into, not replaced by a file.
    const fs::path fifo = folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reading end is opened first, and without blocking: the open then succeeds with no writer
    // present, and the converter's own open finds a reader instead of waiting for one. Keeping it
    // open also preserves the written bytes in the pipe until they are read below.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    auto piped = run_program(TOLV_CONVERTER, {input, "-o", fifo.string()});
    EXPECT_EQ(piped.status, 0) << piped.err;
    char buffer[64] = {};
    const ssize_t n = ::read(reader, buffer, sizeof buffer - 1);
    ::close(reader);
    // read returns -1 on failure, which as a size_t would be an enormous length, so anything not
    // above zero becomes an empty string.
    EXPECT_EQ(std::string(buffer, n > 0 ? size_t(n) : 0), "<p>Hi</p>\n");
    EXPECT_TRUE(fs::is_fifo(fifo));

    // A link to the standard output, as /dev/stdout is (made here, so that a faulty build
    // replaces a link of this folder and not the system's).
    fs::create_symlink("/proc/self/fd/1", folder / "stdout");
    // The link is resolved in the process that opens it, so descriptor 1 is the converter's own
    // standard output, which run_program collects.
    auto to_stdout = run_program(TOLV_CONVERTER, {input, "-o", (folder / "stdout").string()});
    EXPECT_EQ(to_stdout.status, 0) << to_stdout.err;
    EXPECT_EQ(to_stdout.out, "<p>Hi</p>\n");

    // Nothing but the files made above is left in the folder (no temporary file).
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 6);
}

// tolv with a parse budget of nothing (TOLV_PARSE_TIME_FACTOR=0): every conversion passes its
// deadline at its first reading of the clock. (The command is a static program where the
// toolchain allows: a clock preloaded into it would not be seen.)
class SpentBudget {
public:
    // Changes the environment of the test process itself, and relies on commands started during
    // the object's lifetime inheriting it.
    SpentBudget()
    {
        const char *factor = std::getenv("TOLV_PARSE_TIME_FACTOR");
        had_factor_ = factor != nullptr;
        // The value is copied before setenv runs, since the pointer from getenv may no longer be
        // valid after that.
        saved_factor_ = factor ? factor : "";
        ::setenv("TOLV_PARSE_TIME_FACTOR", "0", 1);
    }
    // Restores the variable at the end of the scope, also when a failed assertion leaves the test
    // early. Otherwise every later conversion in this process would start with no budget.
    ~SpentBudget()
    {
        if (had_factor_)
            ::setenv("TOLV_PARSE_TIME_FACTOR", saved_factor_.c_str(), 1);
        else
            ::unsetenv("TOLV_PARSE_TIME_FACTOR");
    }

private:
    // Tells a variable that was unset from one set to an empty string, as saved_factor_ is empty
    // in both cases.
    bool had_factor_ = false;
    std::string saved_factor_;
};

TEST_F(TolvCommand, AConversionThatGivesUpFailsAndLeavesTheOutputAlone)
{
    // 4000 repetitions of a three-character opening give 12000 bytes of brackets that are never
    // closed.
    std::string hostile;
    for (int k = 0; k < 4000; ++k) hostile += "[a ";
    const std::string input = file("hostile.md", hostile + "\n");
    const fs::path out = folder / "out.html";
    for (const std::vector<std::string> &options :
         {std::vector<std::string>{}, {"--tree"}, {"-t", "text"}}) {
        // Written anew in each round, so that damage done under one set of options is not reported
        // again under the next.
        file("out.html", "kept\n");
        // Declared inside the loop, so the budget is back before the plain run at the end.
        SpentBudget spent;
        auto to_file = run_program(TOLV_CONVERTER, [&] {
            auto args = options;
            args.insert(args.end(), {input, "-o", out.string()});
            return args;
        }());
        EXPECT_EQ(to_file.status, 1) << to_file.err;
        // Status 1 also stands for other failures, such as an unreadable input; the message shows
        // that the deadline was the cause.
        EXPECT_NE(to_file.err.find("passed its deadline"), std::string::npos) << to_file.err;
        EXPECT_EQ(read(out), "kept\n");
        auto to_stdout = run_program(TOLV_CONVERTER, options, hostile);
        EXPECT_EQ(to_stdout.status, 1) << to_stdout.err;
        EXPECT_EQ(to_stdout.out, "");
    }
    // The same command with its budget converts.
    auto plain = run_program(TOLV_CONVERTER, {input});
    // Succeeding on the same input shows that the failures above came from the budget and not from
    // the text.
    EXPECT_EQ(plain.status, 0) << plain.err;
}

TEST_F(TolvCommand, AMetadataQueryThatGivesUpFails)
{
    std::string long_block;
    // The block runs from key0 to key19999, and the empty line added after it ends the metadata.
    for (int k = 0; k < 20000; ++k) long_block += "key" + std::to_string(k) + ": value\n";
    const std::string input = file("meta.md", long_block + "\nBody.\n");
    for (const std::vector<std::string> &options :
         {std::vector<std::string>{"--metadata-keys"}, {"--metadata", "key7"}}) {
        SpentBudget spent;
        auto args = options;
        args.push_back(input);
        auto result = run_program(TOLV_CONVERTER, args);
        EXPECT_EQ(result.status, 1) << options[0];
        EXPECT_EQ(result.out, "") << options[0];
        // A query for an absent key also ends with status 1 and no output, so only the message
        // separates giving up from not finding. The plain run below confirms that key7 is there.
        EXPECT_NE(result.err.find("passed its deadline"), std::string::npos) << result.err;
    }
    auto plain = run_program(TOLV_CONVERTER, {"--metadata", "key7", input});
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, "value\n");
}

TEST_F(TolvCommand, ReadsTextInItsEncodingAndWarnsOfAGuess)
{
    // Makes little-endian UTF-16 by putting a zero byte after each character, which is right for
    // ASCII only. With mark set, the byte-order mark FF FE comes first.
    auto utf16 = [](const std::string &ascii, bool mark) {
        std::string bytes = mark ? "\xFF\xFE" : "";
        // The braces make a string of two characters, c and a zero byte. With parentheses it would
        // be c copies of the zero byte.
        for (char c : ascii) bytes += std::string{c, '\0'};
        return bytes;
    };
    // In the last row the bytes 93, E9 and 94 do not form valid UTF-8 and must come out as curly
    // quotes and an accented e. The literals are split because a hexadecimal escape takes every
    // hex digit that follows, and "C", "a" and "f" are such digits.
    struct Case {
        const char *name;
        std::string bytes;
        const char *html;
        bool warned;
    } cases[] = {
        {"UTF-16 with mark", utf16("# Wide\n", true), "<h1 id=\"wide\">Wide</h1>", false},
        {"UTF-16 without mark", utf16("# Wide\n", false), "<h1 id=\"wide\">Wide</h1>", false},
        {"UTF-8 with mark", "\xEF\xBB\xBF# Marked\n", "<h1 id=\"marked\">Marked</h1>", false},
        {"Windows-1252",
         "\x93"
         "Caf\xE9\x94\n",
         "<p>\xE2\x80\x9C"
         "Caf\xC3\xA9\xE2\x80\x9D</p>",
         true},
    };
    for (const auto &c : cases) {
        auto run = run_program(TOLV_CONVERTER, {"--no-smart", file("in.md", c.bytes)});
        EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
        EXPECT_NE(run.out.find(c.html), std::string::npos) << c.name << ": " << run.out;
        // Compared with the expected flag in both directions, so a warning for the UTF-8 or UTF-16
        // rows fails as much as a missing one for the guess.
        EXPECT_EQ(run.err.find("read as Windows-1252") != std::string::npos, c.warned)
            << c.name << ": " << run.err;
    }
}

TEST_F(TolvCommand, RunningOutOfMemoryIsAFailureWithAMessage)
{
#ifdef TOLV_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves";
#endif
    // 8 MB of ordinary text takes several hundred megabytes to convert; 100 MB of address space
    // is enough to start tolv and read the file.
    std::string text;
    // Whole lines are added until the size reaches 8388608 bytes, so the text passes that by less
    // than one line.
    while (text.size() < (8u << 20))
        text += "A line of *text* with a [link](http://example.com), eighty bytes long.\n";
    const std::string input = file("large.md", text);
    const fs::path out = folder / "out.html";
    file("out.html", "kept\n");
    for (const std::string options : {"", "--tree", "-t text"}) {
        // The shell sets the limit on itself, in units of 1024 bytes, and exec turns it into the
        // converter, so the test process is unaffected and the status is the converter's own. The
        // options stay unquoted so that "-t text" splits into two arguments, while the paths are
        // quoted.
        auto run = run_program("/bin/sh", {"-c", "ulimit -v 100000; exec '" +
                                                     std::string(TOLV_CONVERTER) + "' " + options +
                                                     " '" + input + "' -o '" + out.string() + "'"});
        EXPECT_EQ(run.status, 1) << options << ": " << run.err;
        EXPECT_NE(run.err.find("out of memory"), std::string::npos) << options << ": " << run.err;
        // The file is written once, before the loop, so each of the three runs must have left it
        // alone.
        EXPECT_EQ(read(out), "kept\n") << options;
    }
}

} // namespace
