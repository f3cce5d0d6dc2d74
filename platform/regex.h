// regex.h — ICU regular expressions with the conventions the text services rely on.
//
//   Regex(pattern, options)      compiles once; valid() is false (and the error is logged) when
//                                the pattern does not compile. A compiled Regex is immutable and
//                                may be shared between threads (each search makes its own
//                                matcher), so callers keep one in a function-local static.
//   RegexSearch(regex, text, range)
//                                finds the matches inside `range` left to right, treating the
//                                range as the whole subject: \A, \z, \Z, ^ and $ match at its
//                                ends and look-around does not see past them. Every match
//                                attempt runs under kRegexTimeLimit; a search cut by the limit
//                                ends there and reports timedOut().
//   firstMatch, allMatches, numberOfMatches, matchesEntirely
//                                the usual questions asked of one search.
//
// Offsets are UTF-16 units of the text, as everywhere in the platform layer.
#ifndef TOLV_PLATFORM_REGEX_H
#define TOLV_PLATFORM_REGEX_H

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <unicode/regex.h>

#include "platform/text.h"

namespace tolv::platform {

enum RegexOptions : uint32_t {
    RegexNoOptions = 0,
    // "^" and "$" also match at every line start and end.
    RegexAnchorsMatchLines = 1u << 0,
    // "." also matches line breaks.
    RegexDotMatchesLineSeparators = 1u << 1,
};

// ICU counts its time limit in steps of its match engine, each on the order of a millisecond.
// A second per attempt is far beyond what a match over a document takes, so only a runaway
// backtracking search ever reaches it, and then the keystroke that asked is not held up longer.
inline constexpr int32_t kRegexTimeLimit = 1000;

class Regex {
public:
    Regex(StringView pattern, uint32_t options);
    ~Regex();
    Regex(const Regex &) = delete;
    Regex &operator=(const Regex &) = delete;

    bool valid() const { return pattern_ != nullptr; }
    const icu::RegexPattern *pattern() const { return pattern_.get(); }

private:
    std::unique_ptr<icu::RegexPattern> pattern_;
};

struct RegexMatch {
    // groups[0] is the whole match; a group that took no part is notFoundRange().
    std::vector<Range> groups;

    Range range() const { return groups.empty() ? notFoundRange() : groups[0]; }
    Range group(size_t index) const
    {
        return index < groups.size() ? groups[index] : notFoundRange();
    }
};

class RegexSearch {
public:
    // `text` must outlive the search. A range outside the text finds nothing.
    RegexSearch(const Regex &regex, StringView text, Range range);
    ~RegexSearch();
    RegexSearch(const RegexSearch &) = delete;
    RegexSearch &operator=(const RegexSearch &) = delete;

    // The next match, or nullopt at the end (or after a failure or the time limit).
    std::optional<RegexMatch> next();
    bool timedOut() const { return timedOut_; }

private:
    icu::UnicodeString subject_;
    std::unique_ptr<icu::RegexMatcher> matcher_;
    bool timedOut_ = false;
    bool finished_ = false;
};

std::optional<RegexMatch> firstMatch(const Regex &regex, StringView text, Range range);
std::vector<RegexMatch> allMatches(const Regex &regex, StringView text, Range range);
size_t numberOfMatches(const Regex &regex, StringView text, Range range);
// True when the expression matches all of `range` (not merely a part of it).
bool matchesEntirely(const Regex &regex, StringView text, Range range);

// The whole text as a range.
inline Range wholeRange(StringView text)
{
    return makeRange(0, static_cast<int64_t>(text.size()));
}

} // namespace tolv::platform

#endif
