// Top-level lists and quotes whose nested documents are parsed as the HTML writer reaches them
// (streamed_blocks.cpp says when and why).
#ifndef TOLV_DRIVER_STREAMED_BLOCKS_H
#define TOLV_DRIVER_STREAMED_BLOCKS_H

#include "driver/driver_internal.h"

#include <unordered_map>

namespace tolv::driver {

// Whether HTML conversions on the calling thread let lists and quotes wait for the writer (on
// by default). The output is the same either way; the switch is for the test that proves it.
// Returns the previous setting.
bool set_block_streaming(bool enabled);
bool block_streaming();

// The top-level lists and quotes that wait for the writer (none of them can hold a heading,
// which the writer must know before it prints), the conversion's flags and its budget.
struct StreamedBlocks {
    int extensions;
    Budget *budget;
    std::unordered_map<const node *, int> waiting; // with the nesting depth of each
};

// process_raw_blocks_at for every block of `tree` but the lists and quotes, at the top level or
// in heading sections, that can wait; those are noted in `blocks`.
void process_unstreamed_blocks(node *tree, StreamedBlocks &blocks);

// The writer's hook (BlockHook): before a waiting list or quote is printed its nested documents are
// parsed, after it its tree is released. `context` is a StreamedBlocks.
void stream_block(node *block, bool printed, void *context);

} // namespace tolv::driver

#endif
