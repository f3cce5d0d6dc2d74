// The ICU matcher is made per search over a read-only alias of the caller's text, so a search
// copies nothing and a compiled pattern is shared safely between threads.
#include "platform/regex.h"

#include <limits>

#include "platform/log.h"

namespace tolv::platform {

namespace {

// Bits other than the two tested here are dropped without an error, so a new option has no effect
// until it is mapped here.
uint32_t icuFlags(uint32_t options)
{
    uint32_t flags = 0;
    if (options & RegexAnchorsMatchLines) flags |= UREGEX_MULTILINE;
    if (options & RegexDotMatchesLineSeparators) flags |= UREGEX_DOTALL;
    return flags;
}

// ICU addresses its subjects with 32-bit offsets.
constexpr int64_t kMaxSubjectLength = std::numeric_limits<int32_t>::max();

// The order of the tests matters: once location <= length holds, the subtraction cannot go
// negative, and no sum is formed that could overflow for a location such as NotFound. With a
// length of 5, {5, 0} passes as an empty range at the end, while {3, 3} fails because 3 > 2.
bool rangeInside(Range range, int64_t length)
{
    return range.location >= 0 && range.length >= 0 && range.location <= length &&
           range.length <= length - range.location;
}

} // namespace

Regex::Regex(StringView pattern, uint32_t options)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(toUnicodeString(pattern), icuFlags(options), where, status));
    if (U_FAILURE(status)) {
        log("Error with regexp: " + toUTF8(pattern));
        return;
    }
    // Set only after a successful compile, so a non-null pattern_ is what valid() can rely on.
    pattern_ = std::move(compiled);
}

Regex::~Regex() = default;

RegexSearch::RegexSearch(const Regex &regex, StringView text, Range range)
{
    const auto length = static_cast<int64_t>(text.size());
    // These checks come before the casts to 32 bits below. Setting finished_ makes next() return
    // before it touches matcher_, which is still null here.
    if (!regex.valid() || length > kMaxSubjectLength || !rangeInside(range, length)) {
        finished_ = true;
        return;
    }
    // The matcher keeps a reference to this string and not a copy, so it has to be a member,
    // declared before matcher_ so that it is destroyed after it. The false says that the text need
    // not end in a NUL.
    subject_ = icu::UnicodeString(false, text.data(), static_cast<int32_t>(length));
    UErrorCode status = U_ZERO_ERROR;
    matcher_.reset(regex.pattern()->matcher(subject_, status));
    if (U_FAILURE(status) || !matcher_) {
        finished_ = true;
        return;
    }
    // ICU takes an exclusive end: {3, 4} becomes 3 to 7. ICU calls do nothing once status holds a
    // failure, so the single check after both calls covers them.
    matcher_->region(range.location, rangeMax(range), status);
    matcher_->setTimeLimit(kRegexTimeLimit, status);
    if (U_FAILURE(status)) finished_ = true;
}

RegexSearch::~RegexSearch() = default;

std::optional<RegexMatch> RegexSearch::next()
{
    if (finished_) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const bool found = matcher_->find(status);
    if (status == U_REGEX_TIME_OUT) {
        timedOut_ = true;
        log("regular expression search stopped at its time limit");
    }
    // A time-out is a failure status too, so it also ends the search here; timedOut_ is what tells
    // it from running out of matches.
    if (!found || U_FAILURE(status)) {
        finished_ = true;
        return std::nullopt;
    }
    RegexMatch match;
    const int32_t groups = matcher_->groupCount();
    // groupCount() leaves out group 0, the whole match, hence the extra one.
    match.groups.reserve(static_cast<size_t>(groups) + 1);
    for (int32_t group = 0; group <= groups; ++group) {
        const int32_t start = matcher_->start(group, status);
        const int32_t end = matcher_->end(group, status);
        if (U_FAILURE(status) || start < 0) {
            // Cleared so that a failure on one group does not turn the ICU calls for the following
            // groups into no-ops.
            status = U_ZERO_ERROR;
            match.groups.push_back(notFoundRange());
        } else {
            // The subject is the whole text, so offsets count from its start and not from the
            // range: a match from 12 to 15 in a search of {10, 20} gives {12, 3}.
            match.groups.push_back(makeRange(start, end - start));
        }
    }
    return match;
}

std::optional<RegexMatch> firstMatch(const Regex &regex, StringView text, Range range)
{
    RegexSearch search(regex, text, range);
    return search.next();
}

// Matches found before a failure or the time limit are kept, and the result does not show that the
// search was cut short.
std::vector<RegexMatch> allMatches(const Regex &regex, StringView text, Range range)
{
    std::vector<RegexMatch> matches;
    RegexSearch search(regex, text, range);
    while (auto match = search.next()) matches.push_back(std::move(*match));
    return matches;
}

size_t numberOfMatches(const Regex &regex, StringView text, Range range)
{
    size_t count = 0;
    RegexSearch search(regex, text, range);
    while (search.next()) ++count;
    return count;
}

// Uses matches() and not a find() whose result is compared with the range: for "a|ab" over "ab",
// find() settles for "a", while matches() goes on to the alternative that reaches the end.
bool matchesEntirely(const Regex &regex, StringView text, Range range)
{
    const auto length = static_cast<int64_t>(text.size());
    if (!regex.valid() || length > kMaxSubjectLength || !rangeInside(range, length)) return false;
    const icu::UnicodeString subject(false, text.data(), static_cast<int32_t>(length));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(regex.pattern()->matcher(subject, status));
    if (U_FAILURE(status) || !matcher) return false;
    matcher->region(range.location, rangeMax(range), status);
    matcher->setTimeLimit(kRegexTimeLimit, status);
    const bool matched = matcher->matches(status);
    if (status == U_REGEX_TIME_OUT) log("regular expression search stopped at its time limit");
    return matched && U_SUCCESS(status);
}

} // namespace tolv::platform
