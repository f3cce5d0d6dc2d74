/*
 * Finishes a subcommand that edits: one function checks where the result may go, the other applies
 * the edits and delivers the text. The check takes the loaded document, so a handler loads first,
 * then calls checkEditTarget, and calls writeEdited only when the answer was -1. Nothing is
 * written unless the edits apply.
 */
#include "cli/doc/edited_output.h"

#include "cli/doc/doc_output.h"
#include "cli/doc/doc_subcommands.h"
#include "cli/support/atomic_output.h"

namespace tolv::cli::doc {

// The go-on answer is -1 because 0 is already the exit status for success.
int checkEditTarget(const Invocation& invocation, const Document& document) {
    if (invocation.has(OptionOutput) && invocation.has(OptionInPlace)) {
        return fail(kExitUsage, "-o and --in-place exclude each other");
    }
    if (invocation.has(OptionInPlace) && document.name == "-") {
        return fail(kExitUsage, "--in-place needs a file, not standard input");
    }
    if (invocation.has(OptionInPlace) && !document.storedAsUTF8) {
        return fail(kExitInputError, document.name + ": not UTF-8; --in-place would change its "
                                                     "encoding, write the result with -o instead");
    }
    return -1;
}

// Doesn't repeat the target checks: with both options given, --in-place would win here without a
// message.
int writeEdited(const Invocation& invocation, const Document& document, const text::TextEdits& edits) {
    const auto result = text::applyEdits(document.text, edits);
    if (!result) return fail(kExitInputError, "the edits do not apply to " + document.name);
    const OffsetUnits units(document.text, invocation.has(OptionUtf8));
    nlohmann::json list = nlohmann::json::array();
    for (const text::TextEdit& edit : edits) {
        // Ranges are shown as places in the original text, so a client can apply the listed edits
        // to the file it had. They don't locate the replacements in the result.
        const auto [location, length] = units.shown(edit.range);
        list.push_back({{"location", location}, {"length", length}, {"replacement", jsonString(edit.replacement)}});
    }
    const std::string bytes = platform::toUTF8(*result);
    if (invocation.has(OptionOutput) || invocation.has(OptionInPlace)) {
        // For --in-place the target is the name the document was loaded under.
        const std::string target = invocation.has(OptionInPlace) ? document.name : *invocation.output;
        std::string error;
        if (!write_output_file(target, bytes, error)) return fail(kExitInputError, error);
        if (invocation.has(OptionJson)) return printJson({{"written", target}, {"edits", list}});
        return kExitSuccess;
    }
    if (invocation.has(OptionJson)) return printJson({{"text", bytes}, {"edits", list}});
    return printText(bytes);
}

}  // namespace tolv::cli::doc
