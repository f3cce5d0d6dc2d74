// tolv-doc merge INDEX-FILE [-o OUT] and tolv-doc custom-html FILE.
#include <filesystem>

#include "cli/doc/doc_document.h"
#include "cli/doc/doc_output.h"
#include "cli/doc/doc_subcommands.h"
#include "cli/support/atomic_output.h"
#include "cli/support/input_files.h"
#include "document/tolv_string.h"

namespace tolv::cli::doc {

// The exit status tells whether the merge was whole, not whether text came out. Files that could
// not be taken in are reported one by one, and the text merged without them is still written or
// printed.
int runMerge(const Invocation &invocation)
{
    const std::string &name = invocation.arguments[0];
    if (name == "-")
        return fail(kExitUsage, "merge needs the index file itself: its folder holds the files");
    std::string error;
    const auto document = loadDocument(name, error);
    if (!document) return fail(kExitInputError, error);
    auto tolv = TolvString::initWithString(document->text);
    // Must come before the merge: the text alone does not say where it came from, and the files
    // the index names are found from its folder.
    tolv->setFilePath(platform::fromUTF8(name));
    const auto merged = tolv->tolvMergeString(invocation.has(OptionAllowOutside));
    if (!merged) return fail(kExitInputError, name + ": cannot be merged");
    for (const std::string &missing : merged->missing) fail(0, name + ": skipped " + missing);
    const std::string bytes = platform::toUTF8(merged->text);
    // With one file missing out of three, the merged text still goes out, but the command ends
    // with kExitInputError.
    const int status = merged->missing.empty() ? kExitSuccess : kExitInputError;
    if (invocation.has(OptionOutput)) {
        // The index itself was checked before it was read; a file it names is known only now.
        if (output_names_an_input(*invocation.output, merged->included)) {
            return fail(kExitUsage, "the output " + *invocation.output + " is a file the index " +
                                        name + " merges");
        }
        // A failed write ends the command ahead of the JSON report, so "written" is reported after
        // a write that went through.
        if (!write_output_file(*invocation.output, bytes, error))
            return fail(kExitInputError, error);
        if (invocation.has(OptionJson))
            printJson({{"written", *invocation.output}, {"missing", merged->missing}});
        return status;
    }
    const int printed = invocation.has(OptionJson)
                            ? printJson({{"text", bytes}, {"missing", merged->missing}})
                            : printText(bytes);
    // A failed print outranks missing files; the status for those is returned when printing went
    // well.
    return printed != kExitSuccess ? printed : status;
}

int runCustomHtml(const Invocation &invocation)
{
    std::string error;
    const auto document = loadDocument(invocation.arguments[0], error);
    if (!document) return fail(kExitInputError, error);
    const auto result = TolvString::initWithString(document->text)->customHtmlForText();
    // The JSON form describes success and failure in the same object, so a caller can read
    // exitStatus, timedOut and standardError in either case. The plain form below has no place for
    // the first two.
    if (invocation.has(OptionJson)) {
        printJson({{"succeeded", result.succeeded},
                   {"html", platform::toUTF8(result.html)},
                   {"message", platform::toUTF8(result.message)},
                   {"exitStatus", result.exitStatus},
                   {"timedOut", result.timedOut},
                   {"standardError", result.standardError}});
        return result.succeeded ? kExitSuccess : kExitInputError;
    }
    // On failure the program's own error output comes first, as a note with code 0, and the
    // message that explains the failure ends the command.
    if (!result.succeeded) {
        if (!result.standardError.empty()) fail(0, "the program said: " + result.standardError);
        return fail(kExitInputError, platform::toUTF8(result.message));
    }
    return printText(platform::toUTF8(result.html));
}

} // namespace tolv::cli::doc
