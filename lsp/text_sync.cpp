#include "lsp/text_sync.h"

#include "lsp/lsp_server.h"
#include "lsp/params_fields.h"

namespace tolv::cli::lsp {

namespace {

// Applies the changes in order; throws RequestError before changing `document` when the first
// one does not fit (the caller guards a list of several with a copy).
void applyChanges(OpenDocument &document, const Json &changes, int64_t version)
{
    for (const Json &change : changes) {
        const platform::String text = platform::fromUTF8(stringField(change, "text"));
        if (change.contains("range"))
            document.replaceRange(document.rangeAt(change["range"]), text, version);
        else
            document.replaceText(text, version);
    }
}

} // namespace

Json didOpen(Server &server, const Json &params)
{
    const Json &item = objectField(params, "textDocument");
    server.openDocument(OpenDocument(stringField(item, "uri"), integerField(item, "version"),
                                     platform::fromUTF8(stringField(item, "text"))));
    return nullptr;
}

Json didChange(Server &server, const Json &params)
{
    const Json &item = objectField(params, "textDocument");
    const std::string &uri = stringField(item, "uri");
    OpenDocument *document = server.findDocument(uri);
    if (!document) {
        server.log("a change to a document that is not open was dropped: " + uri);
        return nullptr;
    }
    try {
        const int64_t version = integerField(item, "version");
        const Json &changes = arrayField(params, "contentChanges");
        if (changes.size() == 1) {
            applyChanges(*document, changes, version);
        } else {
            // A later change may fail after earlier ones were made: work on a copy.
            OpenDocument changed = *document;
            applyChanges(changed, changes, version);
            *document = std::move(changed);
        }
    } catch (const RequestError &error) {
        server.warnUser("a change to " + uri + " did not fit its text and was dropped (" +
                        error.what() + "); the server keeps version " +
                        std::to_string(document->version()) +
                        ". Close and reopen the document to send it whole again.");
        return nullptr;
    }
    server.diagnosticsStale(uri);
    return nullptr;
}

Json didClose(Server &server, const Json &params)
{
    server.closeDocument(stringField(objectField(params, "textDocument"), "uri"));
    return nullptr;
}

// Diagnostics follow the editor's text, not the file; but the index reads the file again, for
// the time the document is closed and for clients that watch no files.
Json didSave(Server &server, const Json &params)
{
    server.workspace().fileChanged(stringField(objectField(params, "textDocument"), "uri"));
    return nullptr;
}

} // namespace tolv::cli::lsp
