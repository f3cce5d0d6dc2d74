/*
 * writer_state.h — what a writer keeps for one run, in two parts.
 *
 * The shared part is the scratch pad (library/records.h), which the driver makes for a run and
 * the library's lookups read: the caller's flags, the spacing between blocks (`padded`, which
 * pad() keeps), the notes and link definitions with their indexes, the footnote numbering, the
 * quote language, the base heading level, the element ids given out, whether output offsets
 * are recorded, and the driver's block hook.
 *
 * Each format keeps its own part in its writer: the LaTeX writer in the tolv::latex::Writer that
 * its functions pass along, the HTML and ODF writers, whose functions take the scratch pad alone,
 * in a state the pad holds for them (own_state). Nothing of one format lives in the shared part.
 */
#ifndef TOLV_WRITERS_WRITER_STATE_H
#define TOLV_WRITERS_WRITER_STATE_H

#include "library/gstring.h"
#include "library/records.h"
#include "tolv/compat.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Appends line ends until the output ends in `count` of them, as far as `padded` knows: a
// block asks for 2 (a blank line before it) or 1 (a line of its own), and sets `padded` to the
// line ends its own output ends in.
void pad(GString *out, int count, scratch_pad *scratch);

namespace tolv::writers {

// The state of `State`'s writer in this run, made the first time it is asked for. A State
// derives from tolv_writer_state, is made from the scratch pad, and names its writer with
// `static constexpr char tag = 0;` (the tag's address is the kind). A scratch pad serves one
// writer at a time; one that holds another writer's state has it replaced.
template <class State> State &own_state(scratch_pad *scratch);

namespace detail {

// The first request of a run: apart, so that the request the writer makes at every node stays
// a comparison the compiler inlines.
template <class State> [[gnu::noinline]] State &make_own_state(scratch_pad *scratch)
{
    auto made = std::make_unique<State>(*scratch); // a failure leaves the pad as it was
    delete scratch->writer_state;
    scratch->writer_state = made.release();
    return *static_cast<State *>(scratch->writer_state);
}

} // namespace detail

template <class State> inline State &own_state(scratch_pad *scratch)
{
    tolv_writer_state *held = scratch->writer_state;
    if (held != nullptr && held->kind == &State::tag) [[likely]]
        return *static_cast<State *>(held);
    return detail::make_own_state<State>(scratch);
}

// Where a table's printing stands, for the writers that print cells one by one (HTML, ODF).
struct TableCursor {
    const char *alignment = nullptr; // borrowed: the separator line's letters, one per column
    size_t alignment_length = 0;     // of alignment, so that a cell finds its letter at once
    int32_t column = 0;              // the column of the cell at hand
    char cell_type = 'd';            // 'h' in the head, 'd' in the body
};

} // namespace tolv::writers

#endif
