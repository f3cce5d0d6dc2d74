// tolv-doc meta FILE [KEY] | meta-set FILE KEY VALUE | meta-clean FILE: the document's metadata
// as the document class sees it (keys in the library's label form).
#include "cli/doc/doc_output.h"
#include "cli/doc/doc_subcommands.h"
#include "cli/doc/edited_output.h"
#include "document/tolv_string.h"

namespace tolv::cli::doc {

namespace {

// Builds a new TolvString from the text and leaves the Document as it was read. The edit commands
// rely on that: they hand the unchanged Document to writeEdited together with the edits.
std::shared_ptr<TolvString> documentOf(const Document &document)
{
    return TolvString::initWithString(document.text);
}

} // namespace

int runMeta(const Invocation &invocation)
{
    std::string error;
    const auto document = loadDocument(invocation.arguments[0], error);
    if (!document) return fail(kExitInputError, error);
    auto tolv = documentOf(*document);
    // With a KEY the command prints that one value, and an unknown key is an error. Without one it
    // lists the keys, and a document that has none gives an empty list and no error.
    if (invocation.arguments.size() > 1) {
        const auto value = tolv->metaForKey(platform::fromUTF8(invocation.arguments[1]));
        if (!value)
            return fail(kExitInputError,
                        "no metadata key '" + invocation.arguments[1] + "' in " + document->name);
        if (invocation.has(OptionJson))
            return printJson({{"key", invocation.arguments[1]}, {"value", jsonString(*value)}});
        return printText(platform::toUTF8(*value) + "\n");
    }
    const auto keys = tolv->metaKeys();
    if (invocation.has(OptionJson)) {
        nlohmann::json list = nlohmann::json::array();
        // value_or returns a vector by value, and the range-for keeps that temporary alive until
        // the loop ends.
        for (const platform::String &key : keys.value_or(std::vector<platform::String>()))
            list.push_back(jsonString(key));
        return printJson({{"keys", list}});
    }
    std::string text;
    for (const platform::String &key : keys.value_or(std::vector<platform::String>()))
        text += platform::toUTF8(key) + "\n";
    return printText(text);
}

int runMetaSet(const Invocation &invocation)
{
    std::string error;
    const auto document = loadDocument(invocation.arguments[0], error);
    if (!document) return fail(kExitInputError, error);
    // A status of zero or more is a refusal and becomes the exit status; a negative one means the
    // edit may go on. The check stands before the edit, so a refused target costs no work.
    if (const int status = checkEditTarget(invocation, *document); status >= 0) return status;
    auto tolv = documentOf(*document);
    // The value goes first and the key second, the reverse of the command line's KEY VALUE. Both
    // are strings, so the compiler would not notice a swap.
    const auto edits = tolv->addMetadataForKey(platform::fromUTF8(invocation.arguments[2]),
                                               platform::fromUTF8(invocation.arguments[1]));
    if (!edits) return fail(kExitUsage, "'" + invocation.arguments[1] + "' is no metadata key");
    return writeEdited(invocation, *document, *edits);
}

int runMetaClean(const Invocation &invocation)
{
    std::string error;
    const auto document = loadDocument(invocation.arguments[0], error);
    if (!document) return fail(kExitInputError, error);
    if (const int status = checkEditTarget(invocation, *document); status >= 0) return status;
    auto tolv = documentOf(*document);
    const auto edits = tolv->cleanMetaData();
    // Having nothing to clean is a note, not a failure: the empty edits still go through
    // writeEdited, so the requested output is made in this case too.
    if (!edits) fail(0, document->name + ": no metadata block, left as it is");
    return writeEdited(invocation, *document, edits.value_or(text::TextEdits()));
}

} // namespace tolv::cli::doc
