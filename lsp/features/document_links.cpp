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
#include "text/labels.h"

namespace tolv::cli::lsp {

namespace {

using platform::String;
using platform::StringView;

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isAsciiPunctuation(char16_t c)
{
    return (c >= u'!' && c <= u'/') || (c >= u':' && c <= u'@') || (c >= u'[' && c <= u'`') ||
           (c >= u'{' && c <= u'~');
}

// The destination at the start of `rest` (blanks and one line end before it skipped):
// "<...>" on one line, or the run up to a blank or an unbalanced ")"; backslash escapes of
// punctuation read as the character.
String destinationAt(StringView rest)
{
    size_t at = 0;
    while (at < rest.size() && (rest[at] == u' ' || rest[at] == u'\t')) ++at;
    if (at < rest.size() && rest[at] == u'\r') ++at;
    if (at < rest.size() && rest[at] == u'\n') ++at;
    while (at < rest.size() && (rest[at] == u' ' || rest[at] == u'\t')) ++at;
    String out;
    const bool angled = at < rest.size() && rest[at] == u'<';
    if (angled) ++at;
    int depth = 0;
    for (; at < rest.size(); ++at) {
        const char16_t c = rest[at];
        if (c == u'\\' && at + 1 < rest.size() && isAsciiPunctuation(rest[at + 1])) {
            out += rest[++at];
            continue;
        }
        if (angled) {
            if (c == u'>') return out;
            if (c == u'\n' || c == u'\r') return {};
        } else {
            if (isBlank(c)) break;
            if (c == u'(') ++depth;
            if (c == u')' && depth-- == 0) break;
        }
        out += c;
    }
    return angled ? String() : out;
}

// The destination a link with one of its own writes: "<url>", or what stands in the
// parentheses after the bracket pair that opens it.
String inlineDestination(StringView written)
{
    if (!written.empty() && written[0] == u'<') return destinationAt(written);
    size_t at = written.find(u'[');
    if (at == StringView::npos) return {};
    int depth = 0;
    for (; at < written.size(); ++at) {
        const char16_t c = written[at];
        if (c == u'\\') {
            ++at;
            continue;
        }
        if (c == u'[') ++depth;
        if (c == u']' && --depth == 0) break;
    }
    if (at + 1 >= written.size() || written[at + 1] != u'(') return {};
    return destinationAt(written.substr(at + 2));
}

// The destination of a link definition that starts at `start` ("[label]: url").
String definitionDestination(StringView text, int64_t start)
{
    const size_t colon = text.find(u"]:", static_cast<size_t>(start));
    if (colon == StringView::npos) return {};
    return destinationAt(text.substr(colon + 2));
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percentDecoded(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// "scheme:" (two letters at least, so that a drive letter "C:" is a path).
bool hasScheme(const std::string &destination)
{
    size_t at = 0;
    while (at < destination.size() &&
           (std::isalnum(static_cast<unsigned char>(destination[at])) || destination[at] == '+' ||
            destination[at] == '-' || destination[at] == '.'))
        ++at;
    return at >= 2 && at < destination.size() && destination[at] == ':' &&
           std::isalpha(static_cast<unsigned char>(destination[0]));
}

std::optional<std::string> targetOf(const String &written, const std::string &documentPath)
{
    const std::string destination = platform::toUTF8(written);
    if (destination.empty() || destination[0] == '#' || destination.rfind("//", 0) == 0)
        return std::nullopt;
    if (hasScheme(destination)) return destination;
    const size_t fragmentAt = destination.find('#');
    const size_t pathEnd = std::min(destination.find('?'), fragmentAt);
    const std::string path = percentDecoded(destination.substr(0, pathEnd));
    if (path.empty()) return std::nullopt;
    std::filesystem::path file(path);
    if (file.is_relative()) {
        if (documentPath.empty()) return std::nullopt;
        file = std::filesystem::path(documentPath).parent_path() / file;
    }
    std::string target = fileURLForPath(file.lexically_normal().string());
    if (fragmentAt != std::string::npos)
        target += "#" + percentEncodePath(percentDecoded(destination.substr(fragmentAt + 1)));
    return target;
}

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
    const auto found = references::documentReferences(text);
    if (!found) return Json::array();
    const std::string documentPath = pathForFileURL(document.uri());
    std::vector<std::pair<platform::Range, std::string>> links;
    auto add = [&](platform::Range range, const String &destination) {
        if (auto target = targetOf(destination, documentPath))
            links.emplace_back(range, std::move(*target));
    };

    DefinitionIndex definitions;
    for (const references::DefinitionPlace &definition : found->definitions)
        if (definition.kind == references::DefinitionKind::Link)
            definitions.add(definition.label, definition.range.location);
    for (const platform::Range &link : found->inlineLinks)
        add(link, inlineDestination(StringView(text).substr(static_cast<size_t>(link.location),
                                                            static_cast<size_t>(link.length))));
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
