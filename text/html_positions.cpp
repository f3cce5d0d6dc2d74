#include "text/html_positions.h"

#include "platform/characters.h"

namespace tolv::text {

namespace {

// What "\s" matches: the run before a tag may hold any of these.
size_t skipSpaceBackwards(StringView text, size_t position)
{
    while (position > 0) {
        size_t units = 0;
        if (!platform::isRegexSpace(platform::codePointBefore(text, position, &units))) break;
        position -= units;
    }
    return position;
}

} // namespace

int64_t locationInsideHTMLForLocation(StringView text, int64_t location)
{
    if (!locationFits(location, textLength(text))) return location;
    // Reads '\s*(<[^>]*>\s*)+' backwards from the location: the leftmost start wins, so each
    // tag reaches back to the first "<" after the previous ">".
    size_t position = static_cast<size_t>(location);
    int64_t start = NotFound;
    for (;;) {
        const size_t beforeSpace = skipSpaceBackwards(text, position);
        if (beforeSpace == 0 || text[beforeSpace - 1] != u'>') break;
        const size_t close = beforeSpace - 1;
        size_t stretch = close; // the first unit after the previous ">" (or 0)
        while (stretch > 0 && text[stretch - 1] != u'>') --stretch;
        size_t open = stretch;
        while (open < close && text[open] != u'<') ++open;
        if (open == close) break; // no "<" for this ">"
        position = open;
        start = static_cast<int64_t>(skipSpaceBackwards(text, open));
        if (static_cast<size_t>(start) < stretch) start = static_cast<int64_t>(stretch);
    }
    return start == NotFound ? location : start;
}

int64_t locationOutsideHTMLTag(StringView text, int64_t location)
{
    if (!locationFits(location, textLength(text))) return location;
    const auto here = static_cast<size_t>(location);
    // Inside an unclosed tag: a "<" after the last ">" before the location.
    size_t back = here;
    bool open = false;
    while (back > 0 && text[back - 1] != u'>') {
        if (text[back - 1] == u'<') open = true;
        --back;
    }
    if (!open) return location;
    for (size_t forward = here; forward < text.size(); ++forward) {
        if (text[forward] == u'<') return location;
        if (text[forward] == u'>') return static_cast<int64_t>(forward + 1);
    }
    return location;
}

} // namespace tolv::text
