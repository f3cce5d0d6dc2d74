// tolv-doc SUBCOMMAND ...: the text services of Tolv documents on the command line. A command of
// its own beside tolv, so that no subcommand name can clash with a file name given to tolv.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "cli/doc/doc_output.h"
#include "cli/doc/doc_subcommands.h"
#include "cli/doc/edited_output.h"
#include "tolv/version.h"

namespace {

using namespace tolv::cli::doc;

// The name and its arguments; a subcommand that takes none has no blank after its name.
std::string invocationOf(const Subcommand& subcommand) {
    std::string text = subcommand.name;
    if (*subcommand.synopsis) text += std::string(" ") + subcommand.synopsis;
    return text;
}

std::string usageOf(const Subcommand& subcommand) {
    return "usage: tolv-doc " + invocationOf(subcommand) + "\n";
}

std::string helpText() {
    std::string text =
        "usage: tolv-doc SUBCOMMAND [OPTIONS] ARGUMENTS\n"
        "\n"
        "Text services for Tolv documents. FILE may be - for standard input.\n"
        "\n"
        "Subcommands:\n";
    for (const Subcommand& subcommand : subcommands()) {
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
        "  -h, --help     this text (after a subcommand: its usage)\n"
        "  --version      the version\n"
        "\n"
        "Exit status: 0 done, 1 input error (unreadable file, offset past the end, no change\n"
        "there, failed write), 2 usage error.\n";
    return text;
}

int run(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fputs(helpText().c_str(), stderr);
        return kExitUsage;
    }
    if (args[0] == "-h" || args[0] == "--help") return printText(helpText());
    if (args[0] == "--version") return printText(std::string("tolv-doc ") + TOLV_VERSION_STRING + "\n");
    const Subcommand* subcommand = findSubcommand(args[0]);
    if (!subcommand) {
        return fail(kExitUsage, "unknown subcommand '" + args[0] + "' (see tolv-doc --help)");
    }
    std::string error;
    const auto invocation = parseInvocation(args[0], std::vector<std::string>(args.begin() + 1, args.end()),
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
        fail(kExitUsage, std::string("'") + subcommand->name + "' needs " +
                             std::to_string(subcommand->arguments) +
                             (subcommand->optional ? " or more" : "") + " argument(s)");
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
