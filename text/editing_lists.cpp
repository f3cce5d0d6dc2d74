// editing_lists.cpp — switching list markers, and renumbering a list by depth.
#include <algorithm>

#include "platform/characters.h"
#include "text/editing.h"
#include "text/editing_lines.h"
#include "text/list_ranges.h"

namespace tolv::text {

namespace {

// The length of "digits." at the start of the view, 0 when there is none.
size_t numberMarkerLength(StringView view)
{
    size_t end = 0;
    while (end < view.size() && isDigit(view[end])) ++end;
    return end > 0 && end < view.size() && view[end] == u'.' ? end + 1 : 0;
}

bool isNumberMarker(StringView marker)
{
    return marker.size() >= 2 && numberMarkerLength(marker) == marker.size();
}

// The decimal number of "digits." plus one, as many digits as it needs: a number of any length
// renumbers exactly.
String nextNumberMarker(StringView marker)
{
    String digits(marker.substr(0, marker.size() - 1));
    size_t at = digits.size();
    while (at > 0 && digits[at - 1] == u'9') digits[--at] = u'0';
    if (at == 0) {
        digits.insert(digits.begin(), u'1');
    } else {
        ++digits[at - 1];
    }
    return digits + u'.';
}

} // namespace

TextEdits cleanListAtRange(StringView text, Range range)
{
    const Range snapped = snapRange(text, range);
    if (snapped.location == NotFound) return {};
    const Range list = listRangeForRange(text, snapped);
    if (list.location == NotFound || !rangeFits(list, textLength(text))) return {};
    TextEdits edits;
    int64_t depth = -1;
    std::vector<String> markers; // the last marker written at each depth
    for (const Line &line : linesTouched(text, list)) {
        const StringView content = lineContent(text, line);
        const size_t indent = leadingBlanks(content);
        size_t markerLength = 0;
        if (indent < content.size()) {
            const char16_t first = content[indent];
            markerLength = first == u'*' || first == u'+' || first == u'-'
                               ? 1
                               : numberMarkerLength(content.substr(indent));
        }
        // A list line: the marker is followed by white space.
        if (markerLength == 0 || indent + markerLength >= content.size() ||
            !platform::isRegexSpace(content[indent + markerLength])) {
            continue;
        }
        const StringView marker = content.substr(indent, markerLength);
        const int64_t lineDepth = listDepth(content);
        String written;
        if (depth < lineDepth) {
            ++depth;
            written = isNumberMarker(marker) ? String(u"1.") : String(marker);
        } else {
            if (lineDepth < depth) depth = lineDepth;
            const String &stored = markers[static_cast<size_t>(depth)];
            written = isNumberMarker(stored) ? nextNumberMarker(stored) : stored;
        }
        if (static_cast<size_t>(depth) < markers.size()) {
            markers[static_cast<size_t>(depth)] = written;
        } else {
            markers.push_back(written);
        }
        appendEdits(edits,
                    replacementEdits(text,
                                     platform::makeRange(static_cast<int64_t>(line.start + indent),
                                                         static_cast<int64_t>(markerLength)),
                                     written));
    }
    return edits;
}

TextEdits cleanLists(StringView text)
{
    // Every list of the text, each renumbered once. Renumbering changes only markers, so the
    // lists of the text as it is are the lists of the text as each one is renumbered.
    TextEdits edits;
    for (const Range &list : listRangesInText(text))
        appendEdits(edits, cleanListAtRange(text, platform::makeRange(list.location, 0)));
    const auto result = applyEdits(text, edits);
    return result ? editsTo(text, *result) : TextEdits{};
}

TextEdits toggleListItemsInRange(StringView text, Range range)
{
    const Range snapped = snapRange(text, range);
    if (snapped.location == NotFound) return {};
    const Range list = listRangeForRange(text, snapped);
    const auto markers = listItemMarkersForRange(text, snapped);
    if (!markers) return {};
    TextEdits toggles;
    for (const Range &marker : *markers) {
        if (!rangeFits(marker, textLength(text))) continue;
        const StringView view =
            text.substr(static_cast<size_t>(marker.location), static_cast<size_t>(marker.length));
        const size_t at = leadingBlanks(view);
        const size_t number = numberMarkerLength(view.substr(at));
        const int64_t start = marker.location + static_cast<int64_t>(at);
        if (number > 0) {
            toggles.push_back({platform::makeRange(start, static_cast<int64_t>(number)), u"*"});
        } else if (at < view.size() && (view[at] == u'*' || view[at] == u'+' || view[at] == u'-')) {
            toggles.push_back({platform::makeRange(start, 1), u"1."});
        }
    }
    std::sort(toggles.begin(), toggles.end(), [](const TextEdit &a, const TextEdit &b) {
        return a.range.location < b.range.location;
    });
    auto toggled = applyEdits(text, toggles);
    if (!toggled) return {};
    if (list.location == NotFound) return editsTo(text, *toggled);
    auto cleaned =
        applyEdits(*toggled, cleanListAtRange(*toggled, platform::makeRange(list.location, 0)));
    return editsTo(text, cleaned ? *cleaned : *toggled);
}

} // namespace tolv::text
