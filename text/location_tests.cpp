/*
 * Answers what a location lies in by matching regular expressions against its line. The header,
 * blockquote and list item tests differ only in the expression they hand to lineMatchesOnce. The
 * verbatim test adds the surrounding block and the list depth, and answers false at the first
 * check that fails.
 */
#include "text/location_tests.h"

#include "platform/regex.h"
#include "text/block_ranges.h"
#include "text/list_ranges.h"
#include "text/range_trimming.h"
#include "text/text_lines.h"

namespace tolv::text {

using platform::makeRange;

namespace {

// True when the expression matches the location's line (terminator included) exactly once.
bool lineMatchesOnce(StringView text, int64_t location, const platform::Regex &expression)
{
    if (!locationFits(location, textLength(text))) return false;
    const Range line = lineRangeForRange(text, makeRange(location, 0));
    return platform::numberOfMatches(expression, text, line) == 1;
}

} // namespace

bool isLocationInHeader(StringView text, int64_t location)
{
    // Static, so the expression is compiled on the first call and reused afterwards.
    static const platform::Regex header(u"^(#+)(?:[ \\t]*)(.*?)([ #]*)$", platform::RegexNoOptions);
    return lineMatchesOnce(text, location, header);
}

bool isLocationInBlockquote(StringView text, int64_t location)
{
    static const platform::Regex quote(u"^(>+\\s*)(.*)$", platform::RegexNoOptions);
    return lineMatchesOnce(text, location, quote);
}

bool isLocationInListItem(StringView text, int64_t location)
{
    static const platform::Regex item(u"^([ \\t]*)((?:[\\*\\+\\-]|\\d+\\.))(\\s+)(.*)$",
                                      platform::RegexNoOptions);
    return lineMatchesOnce(text, location, item);
}

bool isLocationInVerbatim(StringView text, int64_t location)
{
    if (!locationFits(location, textLength(text))) return false;
    const Range block = blockRangeForLocation(text, location);
    if (platform::rangeIsNotFound(block)) return false;
    const StringView blockText =
        text.substr(static_cast<size_t>(block.location), static_cast<size_t>(block.length));
    if (!isIndentedContent(blockText)) return false;
    static const platform::Regex codeLine(u"^((?:\\t| {4})\\s*)(.*)$", platform::RegexNoOptions);
    if (!lineMatchesOnce(text, location, codeLine)) return false;
    const Range line = lineRangeForRange(text, makeRange(location, 0));
    // Outside a list the indentation found above settles the answer.
    if (platform::rangeIsNotFound(listRangeForRange(text, line))) return true;
    const StringView lineText =
        text.substr(static_cast<size_t>(line.location), static_cast<size_t>(line.length));
    // Text one level deeper than its list item continues that item, so code must be deeper still:
    // in a list of depth 0, eight spaces give depth 2 and 2 > 1 holds, while four spaces give 1
    // and fail.
    return listDepth(lineText) > listDepthForLocation(text, location) + 1;
}

} // namespace tolv::text
