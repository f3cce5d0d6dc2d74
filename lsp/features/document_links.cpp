// textDocument/documentLink: every link and image with a destination, from the parse tree the
// conversion reads (document/reference_places.h), so that brackets in code spans or escaped
// ones are no links. "[text](url)", "![alt](url)" and "<url>" give their destination;
// "[text][label]", "[label][]" and "[label]" the destination of the link definition they name,
// matched as the library matches labels (its text, or its label form), the first definition of
// a label winning.
//
// A target is what a client can open:
//   - a destination with a scheme ("https:", "mailto:", "file:") stands as it is written;
//   - a path is a file: a relative one is taken against the document's folder (nothing when
//     the document is no file, such as an unsaved buffer), ".." and "." resolved, written as a
//     percent-encoded file URI (escapes already in the path are read first, so that "%20"
//     stays one space); its "#fragment" stays, its "?query" (which no file has) goes;
//   - a fragment alone ("#id", a heading of this document) is left out: such a target is no
//     URI a client opens, and go-to-definition already takes a heading reference to its heading;
//   - "//host/path" (the scheme of the page that shows it) is left out too.
// A reference to a heading or table, which no definition names, has no link.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/file_url.h"
#include "document/reference_places.h"
#include "lsp/features/feature_handlers.h"
#include "lsp/features/link_destinations.h"
#include "text/labels.h"

namespace tolv::cli::lsp {

namespace {

using platform::String;
using platform::StringView;

// The first definition of each label, by its text and by its label form.
class DefinitionIndex {
public:
    void add(const String &label, int64_t start)
    {
        texts_.emplace(label, start);
        const String form = text::convertedToLabel(label);
        if (!form.empty()) forms_.emplace(form, start);
    }
    std::optional<int64_t> find(const String &written) const
    {
        if (written.empty()) return std::nullopt;
        if (const auto found = texts_.find(written); found != texts_.end()) return found->second;
        const String form = text::convertedToLabel(written);
        if (form.empty()) return std::nullopt;
        if (const auto found = forms_.find(form); found != forms_.end()) return found->second;
        return std::nullopt;
    }

private:
    std::unordered_map<String, int64_t> texts_;
    std::unordered_map<String, int64_t> forms_;
};

} // namespace

Json documentLinks(OpenDocument &document, const Json &)
{
    const platform::String &text = document.text();
    const auto &found = document.facts().references;
    if (!found) return Json::array();
    const std::string documentPath = pathForFileURL(document.uri());
    std::vector<std::pair<platform::Range, std::string>> links;
    auto add = [&](platform::Range range, const std::optional<Destination> &destination) {
        if (!destination) return;
        if (auto target = linkTarget(destination->value, documentPath))
            links.emplace_back(range, std::move(*target));
    };

    DefinitionIndex definitions;
    for (const references::DefinitionPlace &definition : found->definitions)
        if (definition.kind == references::DefinitionKind::Link)
            definitions.add(definition.label, definition.range.location);
    for (const platform::Range &link : found->inlineLinks) add(link, inlineDestination(text, link));
    for (const auto *references : {&found->references, &found->bareLinks})
        for (const references::ReferencePlace &reference : *references)
            if (reference.kind == references::ReferenceKind::Link)
                if (const auto start = definitions.find(reference.label))
                    add(reference.range, definitionDestination(text, *start));
    std::stable_sort(links.begin(), links.end(), [](const auto &a, const auto &b) {
        return a.first.location < b.first.location;
    });
    Json answer = Json::array();
    for (const auto &[range, target] : links)
        answer.push_back({{"range", document.rangeOf(range)}, {"target", target}});
    return answer;
}

} // namespace tolv::cli::lsp
