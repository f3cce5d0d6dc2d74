// elastic_tabstops.h — tab-separated columns lined up: every run of consecutive lines that
// share a column gets a left tab stop just after the widest cell of that column. Only
// paragraph styles change, never the text.
//
//   alignTabStops(text, options)           alignTabStopsInRange over the whole text
//   alignTabStopsInRange(text, range, options)
//                                          when options.useElasticTabstops, configures the
//                                          columns of the lines the range touches
//   configureTabStopsDepthInRange(text, depth, range, measurer)
//                                          the columns from `depth` on, for every block of the
//                                          range: a loop over (column, block) pairs, not a
//                                          recursion per column, and no further than
//                                          kMaxTabColumns columns
//   widthOfCellInRange(text, column, range, measurer)
//                                          the width of the widest cell of that column (from 1)
//                                          among the lines of the range where a tab follows it;
//                                          0 when there is none
//
// A cell is the text between two tabs (or the line start and the first tab); a block of depth
// d is a maximal run of consecutive lines with at least d tabs, and the blocks of depth d + 1
// lie inside one of depth d, so a column's alignment never crosses a line without it.
//
// Column width: the widest cell plus a gap of kTabGap (15 points). The minimum width of a
// column is that gap, so a column whose cells are all empty is 15 points wide, not the 15-point
// floor plus the gap (30): one rule, the gap after the widest cell, gives both the gap and the
// minimum. Column k's stop lies at the sum over columns 1 to k of (widest cell + 15), per block.
// At depth 1 a line's existing stops are replaced, not added to.
#ifndef TOLV_RICHTEXT_ELASTIC_TABSTOPS_H
#define TOLV_RICHTEXT_ELASTIC_TABSTOPS_H

#include <cstdint>

#include "platform/text.h"
#include "richtext/attributed_string.h"
#include "richtext/text_measurement.h"

namespace tolv::richtext {

// The space after the widest cell of a column, in points; also a column's least width.
inline constexpr double kTabGap = 15;
// Columns past this many are left with no stop of their own. A line of thousands of tabs
// would otherwise make thousands of passes over its block at every keystroke; no table an
// editor lines up has this many columns.
inline constexpr int32_t kMaxTabColumns = 256;

struct TabStopOptions {
    bool useElasticTabstops = false;
    const TextMeasurer *measurer = nullptr; // null: standardTextMeasurer()

    // "useElasticTabstops" from the standard user defaults.
    static TabStopOptions fromUserDefaults();
};

void alignTabStops(AttributedString &text, const TabStopOptions &options);
void alignTabStopsInRange(AttributedString &text, platform::Range range,
                          const TabStopOptions &options);
void configureTabStopsDepthInRange(AttributedString &text, int32_t depth, platform::Range range,
                                   const TextMeasurer &measurer);
double widthOfCellInRange(const AttributedString &text, int32_t column, platform::Range range,
                          const TextMeasurer &measurer);

} // namespace tolv::richtext

#endif
