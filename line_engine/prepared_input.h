// The line engine's first pass: the text prepared exactly as the PEG engine gets it, and one
// record of each line's shape, in a flat array, made in the same pass over the bytes.
#ifndef TOLV_LINE_ENGINE_PREPARED_INPUT_H
#define TOLV_LINE_ENGINE_PREPARED_INPUT_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "library/input_bytes.h"

namespace tolv::line_engine {

// What a line is to the block rules, each as the grammar itself reads it. Several may hold at
// once (a fence opener is also a pipe line when a '|' follows in its info string).
enum LineFlag : uint8_t {
    kBlank = 1 << 0,        // nothing but spaces before its end (BlankLine; tabs are spaces now)
    kFenceOpener = 1 << 1,  // 3, 4 or 5 backticks at its start, then no backtick (Ticks3-5)
    kSetextEquals = 1 << 2, // nothing but '=', at least one (SetextBottom1)
    kSetextDashes = 1 << 3, // nothing but '-', at least one (SetextBottom2)
    kPipe = 1 << 4,         // holds a '|' somewhere (a table row candidate)
};

// How a line ends, as the grammar's Newline reads it: a line feed, a carriage return and a line
// feed, or a carriage return alone. The last line of the prepared text always ends with a
// line feed (preparation appends two).
enum class LineEnd : uint8_t { line_feed, carriage_return_line_feed, carriage_return };

// The indentation a record holds: a count of spaces past this is kept as this. The block rules
// only ask whether it is under 4, 8, 12 ... for a few levels of indented code in lists; a line
// indented further is code at every level they tell apart.
inline constexpr unsigned kIndentCap = 255;

// One line of the prepared text. Offsets are 32-bit, like the tree's own node offsets, so a
// record costs 12 bytes; `length` excludes the line end.
struct LineRecord {
    uint32_t start;
    uint32_t length;
    uint8_t indent;     // leading spaces, capped at kIndentCap
    uint8_t first_byte; // the first byte past the indentation; 0 on a blank line
    uint8_t flags;      // LineFlag bits
    LineEnd end;
};

// The largest prepared text the records can address. A longer text is refused (`complete` is
// false) and the caller parses it with the PEG engine, whose offsets stop at the same bound.
inline constexpr size_t kMaxPreparedBytes = UINT32_MAX;

struct PreparedInput {
    std::string text;              // byte for byte what tolv::preformat gives
    std::vector<LineRecord> lines; // every line of `text`, in order
    bool complete = false;         // false: the text was past kMaxPreparedBytes
};

// Tabs to stops every 4 bytes (a column counts bytes since the last line feed, a replaced
// reserved byte as its three bytes of U+FFFD), reserved bytes replaced or kept, and two line
// feeds appended, as tolv::preformat does; the text ends at its first NUL byte like a C
// string. The lines are classified as they end.
PreparedInput prepare_input(std::string_view text, ReservedBytes reserved);

} // namespace tolv::line_engine

#endif
