/*
 * Finds the blocks of a text fenced by backticks and tells whether a position lies in one. One
 * pass gathers the lines that can open or close a fence, a second pairs each opener with its
 * closer. The ranges come out in text order without overlaps, which the binary search in
 * fenceContaining depends on.
 */
#include "text/fenced_code.h"

#include <algorithm>

#include "text/text_lines.h"

namespace tolv::text {

namespace {

size_t leadingBackticks(StringView content)
{
    size_t count = 0;
    while (count < content.size() && content[count] == u'`') ++count;
    return count;
}

constexpr size_t kShortestFence = 3;
constexpr size_t kLongestFence = 5;

} // namespace

std::vector<Range> fencedCodeRanges(StringView text)
{
    // First the closing lines of each length, then the openers in order: an opener's block
    // ends at the first closing line of its length after it.
    std::vector<size_t> closers[kLongestFence + 1];
    std::vector<Line> lines;
    for (size_t start = 0; start < text.size();) {
        const Line line = lineFrom(text, start);
        const StringView content = lineContent(text, line);
        const size_t ticks = leadingBackticks(content);
        if (ticks >= kShortestFence && ticks <= kLongestFence) {
            // "```cpp" can only open a block, and so can a last line without a line end. The
            // stored numbers index `lines`, not the lines of the text.
            if (ticks == content.size() && line.terminated())
                closers[ticks].push_back(lines.size());
            lines.push_back(line);
        }
        if (line.end == start) break;
        start = line.end;
    }
    std::vector<Range> fences;
    for (size_t index = 0; index < lines.size(); ++index) {
        const size_t ticks = leadingBackticks(lineContent(text, lines[index]));
        const auto &candidates = closers[ticks];
        // Strictly after `index`, so a bare fence never closes itself.
        const auto closer = std::upper_bound(candidates.begin(), candidates.end(), index);
        if (closer == candidates.end()) continue;
        const Line &open = lines[index];
        const Line &close = lines[*closer];
        fences.push_back(platform::makeRange(static_cast<int64_t>(open.start),
                                             static_cast<int64_t>(close.end - open.start)));
        // Lines up to the closer are code; skip them.
        index = *closer;
    }
    return fences;
}

// The end is exclusive: a fence at 10 of length 5 holds 14 but not 15. The pointer is into
// `fences`.
const Range *fenceContaining(const std::vector<Range> &fences, int64_t position)
{
    const auto found = std::partition_point(fences.begin(), fences.end(), [&](const Range &fence) {
        return rangeMax(fence) <= position;
    });
    if (found == fences.end() || found->location > position) return nullptr;
    return &*found;
}

} // namespace tolv::text
