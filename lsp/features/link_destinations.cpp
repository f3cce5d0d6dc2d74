/*
 * Finds the destination a link writes and turns it into a file path or a URL. inlineDestination
 * and definitionDestination only locate where the destination begins; both leave the reading to
 * destinationFrom, which returns the unescaped value together with its range in the whole text.
 * localTarget needs both parts of that result, while linkTarget works from the value alone. These
 * two cut off query and fragment before percent decoding, so a "%23" in a file name stays part of
 * the path. No state is kept between calls.
 */
#include "lsp/features/link_destinations.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "document/file_url.h"

namespace tolv::cli::lsp {

namespace {

using platform::Range;
using platform::String;
using platform::StringView;

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The four ranges leave out letters and digits, so a backslash before one of those is an ordinary
// character: "dir\name" keeps its backslash.
bool isAsciiPunctuation(char16_t c)
{
    return (c >= u'!' && c <= u'/') || (c >= u':' && c <= u'@') || (c >= u'[' && c <= u'`') ||
           (c >= u'{' && c <= u'~');
}

// The destination from `start` (blanks and one line end before it skipped): "<...>" on one
// line, or the run up to a blank or an unbalanced ")"; backslash escapes of punctuation read
// as the character.
std::optional<Destination> destinationFrom(StringView text, size_t start)
{
    size_t at = start;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
    // Each half is optional, so "\r\n", "\r" and "\n" all count as one line end. A second line end
    // is not skipped, and without angle brackets it gives an empty destination.
    if (at < text.size() && text[at] == u'\r') ++at;
    if (at < text.size() && text[at] == u'\n') ++at;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
    const bool angled = at < text.size() && text[at] == u'<';
    if (angled) ++at;
    const size_t first = at;
    String out;
    int depth = 0;
    for (; at < text.size(); ++at) {
        const char16_t c = text[at];
        // Tested before the closing characters, so an escaped ")" or ">" neither ends the
        // destination nor changes the depth. The value can then be shorter than its range: "a\)b"
        // gives "a)b" with a range of length 4.
        if (c == u'\\' && at + 1 < text.size() && isAsciiPunctuation(text[at + 1])) {
            out += text[++at];
            continue;
        }
        if (angled) {
            if (c == u'>') break;
            if (c == u'\n' || c == u'\r') return std::nullopt;
        } else {
            if (isBlank(c)) break;
            if (c == u'(') ++depth;
            // The depth is compared before it is lowered, so only a ")" with no open partner stops
            // the scan: "a(b)c)" yields "a(b)c".
            if (c == u')' && depth-- == 0) break;
        }
        out += c;
    }
    // The loop also ends when the text runs out, and an angled destination without its ">" is
    // refused.
    if (angled && (at >= text.size() || text[at] != u'>')) return std::nullopt;
    return Destination{std::move(out), platform::makeRange(static_cast<int64_t>(first),
                                                           static_cast<int64_t>(at - first))};
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<Destination> inlineDestination(StringView text, Range link)
{
    const StringView written =
        text.substr(static_cast<size_t>(link.location), static_cast<size_t>(link.length));
    const auto base = static_cast<size_t>(link.location);
    if (!written.empty() && written[0] == u'<') {
        // The text is cut at the link's end but not at its start: the scan cannot run past the
        // link, and positions stay offsets into the whole text.
        auto found = destinationFrom(text.substr(0, base + written.size()), base);
        return found;
    }
    size_t at = written.find(u'[');
    if (at == StringView::npos) return std::nullopt;
    // Brackets are counted so that an image inside the link text is passed over: in "[![a](b)](c)"
    // the depth goes 1, 2, 1, 0, and the destination read is "c".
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
    // Also covers a bracket that never closes, where the loop leaves the position at or past the
    // end.
    if (at + 1 >= written.size() || written[at + 1] != u'(') return std::nullopt;
    return destinationFrom(text.substr(0, base + written.size()), base + at + 2);
}

std::optional<Destination> definitionDestination(StringView text, int64_t start)
{
    // The search is not limited to one line, so the start must be that of a definition; otherwise
    // a later "]:" would be taken.
    const size_t colon = text.find(u"]:", static_cast<size_t>(start));
    if (colon == StringView::npos) return std::nullopt;
    return destinationFrom(text, colon + 2);
}

std::string percentDecoded(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // An incomplete or malformed escape, such as "%4" at the end or "%zz", is copied as it
        // stands. Decoding works on bytes: "%41" becomes 4 * 16 + 1 = 65, "A".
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

std::optional<LocalTarget> localTarget(StringView text, const Destination &destination,
                                       const std::string &documentPath)
{
    const std::string written = platform::toUTF8(destination.value);
    if (written.empty() || written.rfind("//", 0) == 0 || hasScheme(written)) return std::nullopt;
    LocalTarget target;
    const size_t fragmentAt = written.find('#');
    // npos is the largest size_t, so a missing "?" or "#" never wins the minimum, and with neither
    // the whole string is the path. In "a.md#x?y" the "#" comes first and the "?" belongs to the
    // fragment.
    const size_t pathEnd = std::min(written.find('?'), fragmentAt);
    const std::string path = percentDecoded(written.substr(0, pathEnd));
    if (!path.empty()) {
        std::filesystem::path file(path);
        if (file.is_relative()) {
            if (documentPath.empty()) return std::nullopt;
            file = std::filesystem::path(documentPath).parent_path() / file;
        }
        // Normalising works on the path's text without consulting the disk: "../b.md" in
        // "/w/docs/a.md" gives "/w/b.md", whether or not that file exists.
        target.path = file.lexically_normal().string();
    } else if (pathEnd != 0 && pathEnd != fragmentAt) {
        return std::nullopt; // "?query" alone names nothing
    }
    if (fragmentAt != std::string::npos) {
        target.fragment = percentDecoded(written.substr(fragmentAt + 1));
        // The fragment as written: from after the "#" in the text to the destination's end.
        const StringView raw = text.substr(static_cast<size_t>(destination.range.location),
                                           static_cast<size_t>(destination.range.length));
        // Searched again in the raw text because escapes shift positions: in "a\_b.md#id" the "#"
        // is at 6 in the value but at 7 as written.
        const size_t hash = raw.find(u'#');
        if (hash != StringView::npos)
            target.fragmentRange =
                platform::makeRange(destination.range.location + static_cast<int64_t>(hash) + 1,
                                    destination.range.length - static_cast<int64_t>(hash) - 1);
    }
    return target;
}

std::optional<std::string> linkTarget(const String &written, const std::string &documentPath)
{
    const std::string destination = platform::toUTF8(written);
    if (destination.empty() || destination[0] == '#' || destination.rfind("//", 0) == 0)
        return std::nullopt;
    // Returned before any splitting or decoding, so an address keeps its query and escapes.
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
    // Decoding before encoding makes "a%20b" and "a b" lead to the same fragment.
    if (fragmentAt != std::string::npos)
        target += "#" + percentEncodePath(percentDecoded(destination.substr(fragmentAt + 1)));
    return target;
}

} // namespace tolv::cli::lsp
