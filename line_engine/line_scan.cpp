/*
 * Scans forward in blocks of 16 or 8 bytes and leaves the rest to a byte loop, so no load reaches
 * past `end`. `pipe` is set here but never cleared. A tab ends a run but not its line, so
 * prepare_input carries the flag over several calls and resets it when a line ends.
 */
#include "line_engine/line_scan.h"

#include <cstdint>
#include <cstring>

#include "library/input_bytes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolv::line_engine {

namespace {

bool ends_run(unsigned char byte, bool replace)
{
    // Without `replace`, reserved bytes count as plain and stay in the run, which the caller
    // copies whole.
    return byte == '\n' || byte == '\r' || byte == '\t' ||
           (replace && is_reserved_input_byte(byte));
}

// Byte by byte from `at`, the tail of both kernels.
const char *find_run_end_bytes(const char *at, const char *end, bool replace, bool &pipe)
{
    for (; at < end; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        if (ends_run(byte, replace)) return at;
        if (byte == '|') pipe = true;
    }
    return at;
}

// Nonzero when one of the eight bytes of `v` is zero: "(v - ones) & ~v & highs".
constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
// Only zero or nonzero can be relied on: the borrow out of a zero byte also marks a 0x01 just
// above it, so the result does not tell which byte matched.
uint64_t has_zero_byte(uint64_t v)
{
    return (v - kOnes) & ~v & kHighs;
}

} // namespace

const char *find_run_end_portable(const char *at, const char *end, bool replace, bool &pipe)
{
    for (uint64_t word; end - at >= 8; at += 8) {
        std::memcpy(&word, at, sizeof word);
        uint64_t stops = has_zero_byte(word ^ (kOnes * '\n')) |
                         has_zero_byte(word ^ (kOnes * '\r')) |
                         has_zero_byte(word ^ (kOnes * '\t'));
        // A byte below 3 (the reserved 1 and 2, and NUL, which a prepared text never holds)
        // and a byte 0xFF, the third reserved one.
        if (replace) stops |= ((word - kOnes * 3) & ~word & kHighs) | has_zero_byte(~word);
        if (stops) break; // the word holds the run's end: found byte by byte below
        // Tested after the stops, since a '|' in the same word may lie past the run's end and must
        // not count.
        if (has_zero_byte(word ^ (kOnes * '|'))) pipe = true;
    }
    return find_run_end_bytes(at, end, replace, pipe);
}

#if defined(__SSE2__)
const char *find_run_end(const char *at, const char *end, bool replace, bool &pipe)
{
    const __m128i line_feed = _mm_set1_epi8('\n'), carriage_return = _mm_set1_epi8('\r'),
                  tab = _mm_set1_epi8('\t'), bar = _mm_set1_epi8('|'),
                  reserved_01 = _mm_set1_epi8(0x01), reserved_02 = _mm_set1_epi8(0x02),
                  reserved_ff = _mm_set1_epi8(static_cast<char>(0xFF));
    for (; end - at >= 16; at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        __m128i stops = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, line_feed), _mm_cmpeq_epi8(v, carriage_return)),
            _mm_cmpeq_epi8(v, tab));
        if (replace)
            stops = _mm_or_si128(stops, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, reserved_01),
                                                                  _mm_cmpeq_epi8(v, reserved_02)),
                                                     _mm_cmpeq_epi8(v, reserved_ff)));
        const auto stop_bits = static_cast<unsigned>(_mm_movemask_epi8(stops));
        const auto bar_bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, bar)));
        if (stop_bits) {
            const unsigned first = static_cast<unsigned>(__builtin_ctz(stop_bits));
            // Bit i stands for byte i, so the mask keeps only bars before the stop. For "ab|cd\n|"
            // and then plain bytes, `first` is 5, the mask 31 and `bar_bits` 68: the bar at 2
            // counts, the one at 6 does not.
            if (bar_bits & ((1u << first) - 1)) pipe = true;
            return at + first;
        }
        if (bar_bits) pipe = true;
    }
    // At most 15 bytes are left; an empty range gives `end` at once.
    return find_run_end_bytes(at, end, replace, pipe);
}
#else
const char *find_run_end(const char *at, const char *end, bool replace, bool &pipe)
{
    return find_run_end_portable(at, end, replace, pipe);
}
#endif

} // namespace tolv::line_engine
