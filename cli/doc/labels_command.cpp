// tolv-doc labels FILE: the labels a document defines, as an editor offers them.
#include "cli/doc/doc_document.h"
#include "cli/doc/doc_output.h"
#include "cli/doc/doc_subcommands.h"
#include "text/labels.h"

namespace tolv::cli::doc {

int runLabels(const Invocation &invocation)
{
    std::string error;
    const auto document = loadDocument(invocation.arguments[0], error);
    if (!document) return fail(kExitInputError, error);
    // JSON keeps the two kinds apart with one call for each, while the plain list comes from the
    // combined call and does not say which kind a label is. Both arrays are present even when
    // empty.
    if (invocation.has(OptionJson)) {
        nlohmann::json headers = nlohmann::json::array();
        nlohmann::json references = nlohmann::json::array();
        for (const auto &label : text::definedHeaders(document->text))
            headers.push_back(jsonString(label));
        for (const auto &label : text::definedReferences(document->text)) {
            references.push_back(jsonString(label));
        }
        return printJson({{"headers", headers}, {"references", references}});
    }
    std::string lines;
    for (const auto &label : text::definedHeadersAndReferences(document->text)) {
        // Each label ends its own line, the last one included; a document without labels gives an
        // empty text.
        lines += platform::toUTF8(label) + "\n";
    }
    return printText(lines);
}

} // namespace tolv::cli::doc
