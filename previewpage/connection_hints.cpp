// connection_hints.cpp — see connection_hints.h.
#include "previewpage/connection_hints.h"

#include <cctype>
#include <string_view>
#include <vector>

namespace tolv::preview {

namespace {

// Scans a page the way a browser reads tags and renames the attributes that would open a
// connection, so that the browser no longer knows them. makeConnectionHintsInert finds each
// candidate tag and hands it to findConnectingNames, which walks the attributes and asks
// connectsBy, and for a rel also namesHint, whether they count. The scan only collects the offsets
// of names; the page is rebuilt once afterwards, so no insertion shifts an offset still in use.
constexpr std::string_view kInertPrefix = "data-inert-";
constexpr std::string_view kHints[] = {"preconnect", "dns-prefetch"};

// Which attributes of an element connect: a link's rel when it names a hint, every frame
// source.
enum class Connects { Never, WhenHint, Always };
struct Attribute {
    std::string_view element, name;
    Connects connects;
};
// Keep new rows in lower case: element names are compared byte for byte with a name already
// lower-cased, and equalIgnoringCase folds only its first argument, the text from the page. The
// words in kHints follow the same rule.
constexpr Attribute kAttributes[] = {
    {"link", "rel", Connects::WhenHint},
    {"iframe", "src", Connects::Always},
    {"iframe", "srcdoc", Connects::Always},
    {"frame", "src", Connects::Always},
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}
bool endsName(char c)
{
    return isSpace(c) || c == '/' || c == '>';
}

bool equalIgnoringCase(std::string_view text, std::string_view word)
{
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    }
    return true;
}

// Compares whole words between white space: "stylesheet PreConnect" matches on its second word,
// "preconnects" does not match. An empty value holds no word and answers false.
bool namesHint(std::string_view rel)
{
    if (rel.find('&') != std::string_view::npos) return true;
    size_t at = 0;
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

Connects connectsBy(std::string_view element, std::string_view attribute)
{
    for (const Attribute &known : kAttributes) {
        if (known.element == element && equalIgnoringCase(attribute, known.name))
            return known.connects;
    }
    return Connects::Never;
}

bool elementHasAny(std::string_view element)
{
    for (const Attribute &known : kAttributes) {
        if (known.element == element) return true;
    }
    return false;
}

// Reads the attributes of the tag whose name (lower case) ends at `at`, noting where the name
// of each attribute that connects starts; answers where the tag ends.
size_t findConnectingNames(const std::string &page, std::string_view element, size_t at,
                           std::vector<size_t> &names)
{
    while (at < page.size() && page[at] != '>') {
        if (isSpace(page[at]) || page[at] == '/') {
            ++at;
            continue;
        }
        const size_t name = at++; // a first "=" belongs to the name
        while (at < page.size() && !endsName(page[at]) && page[at] != '=') ++at;
        const size_t nameEnd = at;
        while (at < page.size() && isSpace(page[at])) ++at;
        // Without "=" the value stays empty: a bare rel names no hint, while a bare src is still
        // noted, as its row says Always.
        size_t value = at, valueEnd = at;
        if (at < page.size() && page[at] == '=') {
            ++at;
            while (at < page.size() && isSpace(page[at])) ++at;
            if (at < page.size() && (page[at] == '"' || page[at] == '\'')) {
                const size_t close = page.find(page[at], at + 1);
                value = at + 1;
                // A quote that is never closed takes the rest of the page as its value, which ends
                // the caller's search too.
                valueEnd = close == std::string::npos ? page.size() : close;
                at = close == std::string::npos ? page.size() : close + 1;
            } else {
                value = at;
                while (at < page.size() && !isSpace(page[at]) && page[at] != '>') ++at;
                valueEnd = at;
            }
        }
        const Connects connects =
            connectsBy(element, std::string_view(page).substr(name, nameEnd - name));
        if (connects == Connects::Always ||
            (connects == Connects::WhenHint &&
             namesHint(std::string_view(page).substr(value, valueEnd - value)))) {
            names.push_back(name);
        }
    }
    return at;
}

} // namespace

void makeConnectionHintsInert(std::string &page)
{
    std::vector<size_t> names;
    std::string element;
    size_t at = 0;
    while ((at = page.find('<', at)) != std::string::npos) {
        // Moving past the "<" first keeps it from being found again: in "<<link" the first is
        // dropped for want of a name and the second is read.
        size_t end = ++at;
        while (end < page.size() && std::isalpha(static_cast<unsigned char>(page[end]))) ++end;
        if (end == at || end == page.size() || !endsName(page[end])) continue;
        element.clear();
        for (size_t i = at; i < end; ++i)
            element.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(page[i]))));
        // Going on from the tag's end keeps the offsets in rising order, which the rebuilding
        // below relies on.
        if (elementHasAny(element)) at = findConnectingNames(page, element, end, names);
    }
    if (names.empty()) return;
    // One pass builds the page anew, so the cost stays linear however many it holds.
    std::string result;
    result.reserve(page.size() + names.size() * kInertPrefix.size());
    size_t copied = 0;
    // For "<link rel=preconnect>" the one offset is 6, and the result is "<link
    // data-inert-rel=preconnect>".
    for (size_t name : names) {
        result.append(page, copied, name - copied);
        result.append(kInertPrefix);
        copied = name;
    }
    result.append(page, copied, std::string::npos);
    page = std::move(result);
}

} // namespace tolv::preview
