// preview_page.cpp — see preview_page.h.
#include "plugin/preview_page.h"

#include <cctype>
#include <string_view>

namespace tolv::plugin {

namespace {

constexpr std::string_view kHttpEquiv = "http-equiv";
constexpr std::string_view kHyphenReference = "&#45;";
constexpr size_t kHyphenAt = 4;  // "http" + "-"

// The word must be given in lower case, since only the text is folded. The position must not
// exceed the text's size, or the unsigned subtraction would wrap around.
bool matchesIgnoringCase(const std::string& text, size_t at, std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
    }
    return true;
}

}  // namespace

void makeHttpEquivInert(std::string& page) {
    std::string result;
    // Start of the part not yet copied to the result. In "<meta http-equiv=" the match is at 6 and
    // the hyphen at 10, so 0 to 9 are copied, the reference is added and copying resumes at 11.
    size_t copied = 0;
    for (size_t at = 0; at < page.size(); ++at) {
        if ((page[at] != 'h' && page[at] != 'H') || !matchesIgnoringCase(page, at, kHttpEquiv))
            continue;
        const size_t hyphen = at + kHyphenAt;
        result.append(page, copied, hyphen - copied);
        result.append(kHyphenReference);
        copied = hyphen + 1;
        at = hyphen;
    }
    // After a match this is at least 5, so zero can stand for no match.
    if (copied == 0) return;  // nothing found: the page stays as it is
    result.append(page, copied, std::string::npos);
    page = std::move(result);
}

void insertFirstInHead(std::string& page, const std::string& element) {
    size_t head = page.find("<head>");
    // The 6 is the length of "<head>". A later call puts its element ahead of those inserted
    // earlier.
    page.insert(head == std::string::npos ? 0 : head + 6, element);
}

}  // namespace tolv::plugin
