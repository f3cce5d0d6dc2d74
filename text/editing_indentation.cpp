// editing_indentation.cpp — tabs to spaces, and spaces to tabs in leading indentation.
#include "platform/user_defaults.h"
#include "text/editing.h"
#include "text/editing_lines.h"

namespace tolv::text {

int32_t editingTabWidth()
{
    return platform::UserDefaults::standardUserDefaults().boolForKey("tabIsEightSpaces") ? 8 : 4;
}

TextEdits convertTabsToSpacesInRange(StringView text, Range range)
{
    const Range snapped = snapRange(text, range);
    if (snapped.location == NotFound) return {};
    const String spaces(static_cast<size_t>(editingTabWidth()), u' ');
    TextEdits edits;
    for (int64_t at = snapped.location; at < rangeMax(snapped); ++at) {
        if (text[static_cast<size_t>(at)] == u'\t')
            edits.push_back({platform::makeRange(at, 1), spaces});
    }
    return edits;
}
TextEdits convertTabsToSpaces(StringView text)
{
    return convertTabsToSpacesInRange(text, platform::wholeRange(text));
}

// Runs of tab-width spaces become tabs, left to right, only in the indentation at the start of
// each line the range touches, and never on a line of code, whose spaces are its content.
TextEdits convertSpacesToTabsInRange(StringView text, Range range)
{
    const std::vector<Line> touched = linesTouched(text, range);
    if (touched.empty()) return {};
    const std::vector<Line> lines = allLines(text);
    const std::vector<bool> code = codeLines(text, lines);
    const size_t width = static_cast<size_t>(editingTabWidth());
    TextEdits edits;
    size_t index = 0;
    for (const Line &line : touched) {
        while (index < lines.size() && lines[index].start < line.start) ++index;
        if (index < lines.size() && code[index]) continue;
        const StringView content = lineContent(text, line);
        const size_t indent = leadingBlanks(content);
        size_t run = 0;
        for (size_t at = 0; at < indent; ++at) {
            if (content[at] != u' ') {
                run = 0;
                continue;
            }
            if (++run == width) {
                edits.push_back(
                    {platform::makeRange(static_cast<int64_t>(line.start + at + 1 - width),
                                         static_cast<int64_t>(width)),
                     u"\t"});
                run = 0;
            }
        }
    }
    return edits;
}
TextEdits convertSpacesToTabs(StringView text)
{
    return convertSpacesToTabsInRange(text, platform::wholeRange(text));
}

} // namespace tolv::text
