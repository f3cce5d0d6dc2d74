// tolv-doc SUBCOMMAND ...: the text services of Tolv documents on the command line. A command of
// its own beside tolv, so that no subcommand name can clash with a file name given to tolv.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/doc/doc_output.h"
#include "cli/doc/doc_subcommands.h"
#include "cli/doc/edited_output.h"
#include "platform/log.h"
#include "tolv/version.h"

namespace {

using namespace tolv::cli::doc;

// The name and its arguments; a subcommand that takes none has no blank after its name.
std::string invocationOf(const Subcommand &subcommand)
{
    std::string text = subcommand.name;
    if (*subcommand.synopsis) text += std::string(" ") + subcommand.synopsis;
    return text;
}

std::string usageOf(const Subcommand &subcommand)
{
    return "Usage: tolv-doc " + invocationOf(subcommand) + "\n";
}

std::string helpText()
{
    std::string text = "Usage: tolv-doc SUBCOMMAND [OPTIONS] ARGUMENTS\n"
                       "\n"
                       "Text services for Tolv documents. FILE may be - for standard input.\n"
                       "\n"
                       "Subcommands:\n";
    for (const Subcommand &subcommand : subcommands()) {
        text += "  " + invocationOf(subcommand) + "\n      " + subcommand.summary + "\n";
    }
    text +=
        "\n"
        "Options:\n"
        "  --json         print the result as JSON\n"
        "  --utf8         offsets in UTF-8 bytes of the text (default: UTF-16 code units)\n"
        "  --at OFFSET    the change at OFFSET (accept, reject)\n"
        "  --all          every change (accept, reject)\n"
        "  --range START:LENGTH  only the range (transformations with a range form)\n"
        "  --filter WORDS the sections holding every word (toc)\n"
        "  --allow-outside  merge files outside the index file's folder too (merge)\n"
        "  -o, --output OUT  write the result to OUT instead of standard output\n"
        "  --in-place     replace FILE with the result (atomically)\n"
        "  --sheet SHEET  the style sheet, a JSON file (style)\n"
        "  --html         print the styled text as an HTML page (style)\n"
        "  --verbose      also the services' log lines (time, process, message) on standard error\n"
        "  -h, --help     this text (after a subcommand: its usage)\n"
        "  --version      the version\n"
        "\n"
        "Exit status:\n"
        "  0  done\n"
        "  1  an input error: an unreadable file, an offset past the end, no change there, a\n"
        "     failed write\n"
        "  2  a usage error\n";
    return text;
}

// What a bare `tolv-doc` prints: the usage and the subcommands' names, wrapped.
std::string shortUsage()
{
    constexpr size_t kLineWidth = 78; // a terminal's 80 columns, with room for the indent
    std::string text = "Usage: tolv-doc SUBCOMMAND [OPTIONS] ARGUMENTS\nSubcommands:\n ";
    size_t column = 1;
    for (const Subcommand &subcommand : subcommands()) {
        const size_t width = std::string_view(subcommand.name).size() + 1;
        if (column + width > kLineWidth) {
            text += "\n ";
            column = 1;
        }
        text += std::string(" ") + subcommand.name;
        column += width;
    }
    return text + "\nTry 'tolv-doc --help' for more information.\n";
}

// "1 argument", "2 arguments".
std::string arguments(size_t count)
{
    return std::to_string(count) + (count == 1 ? " argument" : " arguments");
}

// Removes the global option --verbose (before a "--"), answering whether it was there.
bool takeVerbose(std::vector<std::string> &args)
{
    bool verbose = false;
    for (auto at = args.begin(); at != args.end() && *at != "--";) {
        if (*at == "--verbose") {
            verbose = true;
            at = args.erase(at);
        } else {
            ++at;
        }
    }
    return verbose;
}

int run(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // The services log what they skip or fail on as timestamped lines under the library's
    // name; the subcommands tell the user in plain messages of their own, so the log lines are
    // shown only when asked for.
    if (!takeVerbose(args)) tolv::platform::setLogSink([](std::string_view) {});
    if (args.empty()) {
        std::fputs(shortUsage().c_str(), stderr);
        return kExitUsage;
    }
    if (args[0] == "-h" || args[0] == "--help") return printText(helpText());
    if (args[0] == "--version")
        return printText(std::string("tolv-doc ") + TOLV_VERSION_STRING + "\n");
    const Subcommand *subcommand = findSubcommand(args[0]);
    if (!subcommand) {
        return fail(kExitUsage, "unknown subcommand '" + args[0] + "' (see tolv-doc --help)");
    }
    std::string error;
    const auto invocation =
        parseInvocation(args[0], std::vector<std::string>(args.begin() + 1, args.end()),
                        subcommand->options, error);
    if (!invocation) {
        fail(kExitUsage, error);
        std::fputs(usageOf(*subcommand).c_str(), stderr);
        return kExitUsage;
    }
    if (invocation->help) {
        return printText(usageOf(*subcommand) + "\n" + subcommand->summary + "\n");
    }
    if (invocation->arguments.size() < subcommand->arguments ||
        invocation->arguments.size() > subcommand->arguments + subcommand->optional) {
        const size_t given = invocation->arguments.size();
        const size_t most = subcommand->arguments + subcommand->optional;
        const std::string wanted = subcommand->optional == 0 ? arguments(subcommand->arguments)
                                   : subcommand->arguments == 0
                                       ? "at most " + arguments(most)
                                       : std::to_string(subcommand->arguments) +
                                             (subcommand->optional == 1 ? " or " : " to ") +
                                             arguments(most);
        fail(kExitUsage, std::string("'") + subcommand->name + "' takes " + wanted + ", not " +
                             (given == 0 ? std::string("none") : std::to_string(given)));
        std::fputs(usageOf(*subcommand).c_str(), stderr);
        return kExitUsage;
    }
    // What -o and --in-place would write is checked before FILE is read (a FIFO would hang).
    if (const int status = checkOutputTargets(*invocation); status >= 0) return status;
    return subcommand->run(*invocation);
}

} // namespace

// Memory running out anywhere (a huge document, a limit set by the user), or any other error
// thrown, is a failure with a message, as every other failure is, never an abort.
int main(int argc, char **argv)
{
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc &) {
        std::fputs("tolv-doc: out of memory\n", stderr);
        return kExitInputError;
    } catch (const std::exception &error) {
        // A text past what a service can hold (an ICU string's 32-bit length), for one.
        return fail(kExitInputError, error.what());
    }
}
