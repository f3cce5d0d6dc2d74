// textDocument/diagnostic: the diagnostics the server publishes, for clients that ask for them
// (a full DocumentDiagnosticReport). The resultId is the document's version and a hash of its
// text: a version alone repeats when a client closes a document and opens it again with other
// text. A request whose previousResultId is the current one gets the "unchanged" report, with
// no run of the diagnostics.
#include <functional>
#include <string>

#include "lsp/diagnostics.h"
#include "lsp/features/feature_handlers.h"

namespace tolv::cli::lsp {

namespace {

std::string resultIdOf(const OpenDocument &document)
{
    const size_t hash = std::hash<platform::String>{}(document.text());
    return std::to_string(document.version()) + "-" + std::to_string(hash);
}

} // namespace

Json pullDiagnostics(OpenDocument &document, const Json &params)
{
    return pullDiagnostics(
        document, params, [](OpenDocument &open) { return documentDiagnostics(open); }, "");
}

Json pullDiagnostics(OpenDocument &document, const Json &params,
                     const std::function<Json(OpenDocument &)> &diagnose, const std::string &salt)
{
    const std::string resultId = resultIdOf(document) + salt;
    if (params.is_object()) {
        const auto previous = params.find("previousResultId");
        if (previous != params.end() && previous->is_string() &&
            previous->get_ref<const std::string &>() == resultId)
            return {{"kind", "unchanged"}, {"resultId", resultId}};
    }
    return {{"kind", "full"}, {"resultId", resultId}, {"items", diagnose(document)}};
}

} // namespace tolv::cli::lsp
