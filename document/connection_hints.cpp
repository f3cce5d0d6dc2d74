// connection_hints.cpp — see connection_hints.h.
#include "document/connection_hints.h"

#include <cctype>
#include <string_view>
#include <vector>

namespace tolv::preview {

namespace {

// Disarms link hints by renaming their rel attribute in the page's text. makeConnectionHintsInert
// finds each "<link" tag and hands it to findHintNames, which walks the attributes, tests rel
// values with opensConnections and records the matching names as offsets. Nothing changes during
// that scan; the page is rebuilt afterwards from the recorded offsets, which must therefore be in
// page order and refer to the unmodified text.
constexpr std::string_view kLinkTag = "<link";
constexpr std::string_view kInertName = "data-inert-rel";
constexpr std::string_view kHints[] = {"preconnect", "dns-prefetch"};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// `word` must already be lower case, since only `text` is folded; the cast keeps bytes above 127
// from reaching std::tolower as negative values.
bool equalIgnoringCase(std::string_view text, std::string_view word)
{
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    }
    return true;
}

bool opensConnections(std::string_view rel)
{
    if (rel.find('&') != std::string_view::npos) return true;
    size_t at = 0;
    // Trailing blanks give one last empty word, which equals no hint because the lengths differ.
    while (at < rel.size()) {
        while (at < rel.size() && isSpace(rel[at])) ++at;
        size_t end = at;
        while (end < rel.size() && !isSpace(rel[end])) ++end;
        for (std::string_view hint : kHints) {
            if (equalIgnoringCase(rel.substr(at, end - at), hint)) return true;
        }
        at = end;
    }
    return false;
}

struct Span {
    size_t at, length;
};

// Reads the attributes of the tag whose name ends at `at`, noting the name of each rel
// attribute that opens connections; answers where the tag ends.
size_t findHintNames(const std::string &page, size_t at, std::vector<Span> &names)
{
    while (at < page.size() && page[at] != '>') {
        if (isSpace(page[at]) || page[at] == '/') {
            ++at;
            continue;
        }
        const size_t name = at++; // a first "=" belongs to the name
        while (at < page.size() && !isSpace(page[at]) && page[at] != '/' && page[at] != '>' &&
               page[at] != '=')
            ++at;
        const size_t nameEnd = at;
        while (at < page.size() && isSpace(page[at])) ++at;
        // An attribute without "=" keeps this empty value, and `at` already stands past the blanks
        // after its name.
        size_t value = at, valueEnd = at;
        if (at < page.size() && page[at] == '=') {
            ++at;
            while (at < page.size() && isSpace(page[at])) ++at;
            if (at < page.size() && (page[at] == '"' || page[at] == '\'')) {
                // A ">" inside quotes does not end the tag; a quote that never closes takes the
                // rest of the page as its value.
                const size_t close = page.find(page[at], at + 1);
                value = at + 1;
                valueEnd = close == std::string::npos ? page.size() : close;
                at = close == std::string::npos ? page.size() : close + 1;
            } else {
                // Unlike a name, an unquoted value may hold "/", so href=/a/b stays one value.
                value = at;
                while (at < page.size() && !isSpace(page[at]) && page[at] != '>') ++at;
                valueEnd = at;
            }
        }
        const std::string_view attribute(page.data() + name, nameEnd - name);
        if (equalIgnoringCase(attribute, "rel") &&
            opensConnections(std::string_view(page.data() + value, valueEnd - value))) {
            names.push_back({name, nameEnd - name});
        }
    }
    return at;
}

} // namespace

void makeConnectionHintsInert(std::string &page)
{
    std::vector<Span> names;
    size_t at = 0;
    while ((at = page.find('<', at)) != std::string::npos) {
        const size_t nameEnd = at + kLinkTag.size();
        // The size test comes first because page[nameEnd] is read below; the character after the
        // name keeps "<linked" out.
        if (nameEnd < page.size() &&
            equalIgnoringCase(std::string_view(page).substr(at, kLinkTag.size()), kLinkTag) &&
            (isSpace(page[nameEnd]) || page[nameEnd] == '/' || page[nameEnd] == '>')) {
            at = findHintNames(page, nameEnd, names);
        } else {
            ++at;
        }
    }
    if (names.empty()) return;
    // One pass builds the page anew, so the cost stays linear however many hints it holds.
    std::string result;
    result.reserve(page.size() + names.size() * kInertName.size());
    size_t copied = 0;
    for (const Span &name : names) {
        // In a page that begins <link rel=preconnect> the span is at 6 with length 3: the first 6
        // characters are kept and copying resumes at 9.
        result.append(page, copied, name.at - copied);
        result.append(kInertName);
        copied = name.at + name.length;
    }
    result.append(page, copied, std::string::npos);
    page = std::move(result);
}

} // namespace tolv::preview
