/*
 * Decides whether an edited document may go where the invocation sends it, and then writes or
 * prints it. The checks have two stages: checkOutputTargets needs only the invocation and the
 * file's status, while checkEditTarget needs the loaded document. Both answer -1 to go on, so
 * callers must test for 0 or more and not for non-zero. writeEdited runs neither check itself; it
 * applies the edits, then hands the bytes to writeDocumentFile or to standard output.
 */
#include "cli/doc/edited_output.h"

#include <sys/stat.h>

#include <cstring>

#include "cli/doc/doc_output.h"
#include "cli/doc/doc_subcommands.h"
#include "cli/support/atomic_output.h"
#include "cli/support/own_descriptors.h"

namespace tolv::cli::doc {

namespace {

// What a node that is no regular file is, for the message that refuses it.
const char *kindOf(mode_t mode)
{
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISSOCK(mode)) return "a socket";
    return "no regular file";
}

int checkInPlace(const std::string &name)
{
    if (name == "-") return fail(kExitUsage, "--in-place needs a file, not standard input");
    // This test comes before the stat because a descriptor's name can lead to a regular file,
    // which the file type test further down would let through.
    if (own_descriptor_named(name) >= 0) {
        return fail(kExitUsage,
                    "--in-place needs a file, not " + name + ", which names an open descriptor");
    }
    // stat follows symbolic links, so the type and the link count below are those of the file a
    // link points to.
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) return -1; // the read says why
    // Such a node has no text to give back: reading it may wait for ever (a FIFO without a
    // writer), and writing the result into it sends it away.
    if (!S_ISREG(info.st_mode)) {
        return fail(kExitUsage,
                    "--in-place needs a regular file; " + name + " is " + kindOf(info.st_mode));
    }
    // Replacing the file would part it from its other names, which would keep the old text;
    // writing into its data instead could not be undone by a failure half-way.
    if (info.st_nlink > 1) {
        return fail(kExitInputError, name + ": has " + std::to_string(info.st_nlink) +
                                         " hard links, which --in-place would split; write the "
                                         "result with -o instead");
    }
    // The message takes its reason from errno, so no call that may change errno belongs between
    // this test and the message.
    if (!user_may_write(name)) {
        return fail(kExitInputError, "cannot replace " + name + ": " + std::strerror(errno));
    }
    return -1;
}

} // namespace

int checkOutputTargets(const Invocation &invocation)
{
    if (invocation.has(OptionOutput) && invocation.has(OptionInPlace)) {
        return fail(kExitUsage, "-o and --in-place exclude each other");
    }
    // Without a positional argument there is no input to compare the output with or to replace.
    if (invocation.arguments.empty()) return -1;
    const std::string &name = invocation.arguments[0];
    if (invocation.has(OptionOutput) && output_names_an_input(*invocation.output, {name})) {
        return fail(
            kExitUsage,
            "the output " + *invocation.output + " is the input " + name +
                (invocation.subcommand == "merge" ? "" : "; --in-place replaces it safely"));
    }
    if (invocation.has(OptionInPlace)) return checkInPlace(name);
    return -1;
}

int checkEditTarget(const Invocation &invocation, const Document &document)
{
    if (!invocation.has(OptionInPlace)) return -1;
    // Only --in-place gets this far: the other outputs leave the file itself, with its encoding
    // and bytes, as it was.
    if (!document.storedAsUTF8) {
        return fail(kExitInputError, document.name + ": not UTF-8; --in-place would change its "
                                                     "encoding, write the result with -o instead");
    }
    if (document.holdsNul) {
        return fail(kExitInputError, document.name +
                                         ": holds NUL bytes, which --in-place would "
                                         "write back as U+FFFD; write the result with -o instead");
    }
    return -1;
}

bool writeDocumentFile(const Invocation &invocation, const Document &document,
                       std::string_view bytes, std::string &error)
{
    const std::string text = document.byteOrderMark + std::string(bytes);
    // The output path is read without a test of its own, so a caller must have made sure that
    // either -o or --in-place was given.
    if (!invocation.has(OptionInPlace)) return write_output_file(*invocation.output, text, error);
    // checkInPlace looked at the path before the read, but the identity belongs to the read
    // itself. Without one there is nothing to compare the present file with, so the replacement is
    // refused.
    if (!document.identity) {
        error = "not replacing " + document.name + ": it was no regular file when read";
        return false;
    }
    return replace_file_read_earlier(document.name, *document.identity, text, error);
}

int printDocumentText(const Document &document, const std::string &bytes)
{
    return printText(document.byteOrderMark + bytes);
}

int writeEdited(const Invocation &invocation, const Document &document,
                const text::TextEdits &edits)
{
    // Nothing has been written or printed yet when the edits turn out not to apply.
    const auto result = text::applyEdits(document.text, edits);
    if (!result) return fail(kExitInputError, "the edits do not apply to " + document.name);
    // The edits' ranges refer to the text before any edit, so the units are built on that text and
    // not on the result. If an edit at 5 adds three characters, a later edit at 20 is still listed
    // from 20, not 23.
    const OffsetUnits units(document.text, invocation.has(OptionUtf8));
    nlohmann::json list = nlohmann::json::array();
    for (const text::TextEdit &edit : edits) {
        const auto [location, length] = units.shown(edit.range);
        list.push_back({{"location", location},
                        {"length", length},
                        {"replacement", jsonString(edit.replacement)}});
    }
    const std::string bytes = platform::toUTF8(*result);
    if (invocation.has(OptionOutput) || invocation.has(OptionInPlace)) {
        const std::string target =
            invocation.has(OptionInPlace) ? document.name : *invocation.output;
        std::string error;
        if (!writeDocumentFile(invocation, document, bytes, error))
            return fail(kExitInputError, error);
        if (invocation.has(OptionJson)) return printJson({{"written", target}, {"edits", list}});
        return kExitSuccess;
    }
    // The text here carries no byte-order mark, unlike the file and the plain output.
    if (invocation.has(OptionJson)) return printJson({{"text", bytes}, {"edits", list}});
    return printDocumentText(document, bytes);
}

} // namespace tolv::cli::doc
