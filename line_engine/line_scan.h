// The inner loop of the line pass: the next byte that ends a run of plain bytes, and whether a
// '|' came before it. Two kernels, a 16-byte one (SSE2, on every x86-64) and a portable one of
// 8-byte words; they must agree byte for byte (tests/line_engine compares them).
#ifndef TOLV_LINE_ENGINE_LINE_SCAN_H
#define TOLV_LINE_ENGINE_LINE_SCAN_H

namespace tolv::line_engine {

// The first byte in [at, end) that is a line feed, a carriage return or a tab, or (with
// `replace`) a reserved byte; `end` when there is none. Sets `pipe` when a '|' lies before it.
const char *find_run_end_portable(const char *at, const char *end, bool replace, bool &pipe);
// The same, 16 bytes a step where the processor has SSE2; else the portable kernel.
const char *find_run_end(const char *at, const char *end, bool replace, bool &pipe);

} // namespace tolv::line_engine

#endif
