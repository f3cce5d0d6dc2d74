// tolv-doc accept|reject FILE (--at OFFSET | --all) [-o OUT | --in-place]
#include "cli/doc/doc_document.h"
#include "cli/doc/doc_output.h"
#include "cli/doc/doc_subcommands.h"
#include "cli/doc/edited_output.h"
#include "text/critic_changes.h"
#include "text/critic_marks.h"

namespace tolv::cli::doc {

namespace {

enum class Decision { Accept, Reject };

// Shared body of both subcommands. Conflicting options are refused before the file is loaded,
// while the offset is parsed only afterwards, since its units are built on the text. The result is
// built in memory, so a step that fails on the way returns before anything is written.
int runEdit(const Invocation &invocation, Decision decision)
{
    // The two answers are equal when both options are given and also when neither is, so one
    // comparison refuses both cases.
    if (invocation.has(OptionAt) == invocation.has(OptionAll)) {
        return fail(kExitUsage, "'" + invocation.subcommand + "' needs --at OFFSET or --all");
    }
    if (invocation.has(OptionOutput) && invocation.has(OptionInPlace)) {
        return fail(kExitUsage, "-o and --in-place exclude each other");
    }
    const std::string &name = invocation.arguments[0];
    if (invocation.has(OptionInPlace) && name == "-") {
        return fail(kExitUsage, "--in-place needs a file, not standard input");
    }
    std::string error;
    const auto document = loadDocument(name, error);
    if (!document) return fail(kExitInputError, error);
    // A status of 0 or more ends the run; -1 means go on. The check needs the loaded document
    // because it looks at what the file held.
    if (const int status = checkEditTarget(invocation, *document); status >= 0) return status;
    const OffsetUnits units(document->text, invocation.has(OptionUtf8));

    platform::String result;
    if (invocation.has(OptionAll)) {
        result = decision == Decision::Accept ? text::stringAcceptingChanges(document->text)
                                              : text::stringRejectingChanges(document->text);
    } else {
        const auto location = units.parse(*invocation.at);
        if (!location)
            return fail(kExitUsage, "--at needs an offset, not '" + *invocation.at + "'");
        // An unparsable offset is a usage error, whereas a well-formed one beyond the text is an
        // input error, because it depends on the file.
        if (*location == platform::NotFound) {
            return fail(kExitInputError,
                        "offset " + *invocation.at + " lies past the end of " + name);
        }
        auto edited = decision == Decision::Accept
                          ? text::acceptChangeAtLocation(document->text, *location)
                          : text::rejectChangeAtLocation(document->text, *location);
        if (!edited)
            return fail(kExitInputError, "no change at offset " + *invocation.at + " in " + name);
        result = std::move(*edited);
    }

    // Unclosed openers stay in the text as they were; say which.
    nlohmann::json unclosed = nlohmann::json::array();
    // The scan reads the text as loaded, not the result, so the reported offsets fit the input
    // file even when accepted or rejected changes have shifted what follows them.
    for (const text::UnclosedCriticMark &mark : text::criticScan(document->text)->unclosed) {
        const std::string kind(text::criticKindName(mark.kind));
        const int64_t location = units.shown(mark.location);
        unclosed.push_back({{"kind", kind}, {"location", location}});
        // The returned status is dropped on purpose of control flow: the message goes out, the
        // loop continues and the exit status does not change.
        fail(0, name + ": unclosed " + kind + " at " + std::to_string(location) + " left as it is");
    }

    const std::string bytes = platform::toUTF8(result);
    if (invocation.has(OptionOutput) || invocation.has(OptionInPlace)) {
        const std::string target = invocation.has(OptionInPlace) ? name : *invocation.output;
        if (!writeDocumentFile(invocation, *document, bytes, error))
            return fail(kExitInputError, error);
        if (invocation.has(OptionJson))
            return printJson({{"written", target}, {"unclosed", unclosed}});
        return kExitSuccess;
    }
    // The JSON text leaves out the byte-order mark, which printDocumentText puts in front of the
    // plain output.
    if (invocation.has(OptionJson)) return printJson({{"text", bytes}, {"unclosed", unclosed}});
    return printDocumentText(*document, bytes);
}

} // namespace

int runAccept(const Invocation &invocation)
{
    return runEdit(invocation, Decision::Accept);
}
int runReject(const Invocation &invocation)
{
    return runEdit(invocation, Decision::Reject);
}

} // namespace tolv::cli::doc
