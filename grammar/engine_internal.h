/*
 * engine_internal.h — the primitives that generated rules are made of. Inline, because they
 * run once per byte examined.
 */
#ifndef TOLV_GRAMMAR_ENGINE_INTERNAL_H
#define TOLV_GRAMMAR_ENGINE_INTERNAL_H

#include <cstdlib>
#include <cstring>

#include "grammar/engine.h"
#include "library/records.h"
#include "library/stack_room.h"

/* Whether the calling rule's frame lies below the engine's stack floor: the thread's stack is
 * running out, and the call fails as one past the depth bound does (tolv_depth_cut). A compare
 * beside the depth test of every rule call, no system call. */
inline bool tolv_stack_low(const parse_engine *yy)
{
    return tolv::stack_pointer() < yy->stack_floor;
}

namespace tolv::engine {

/* Growth of the engine's arrays. An allocation failure throws std::bad_alloc: nothing a parse
 * could do without its buffers would be sound, so the conversion ends there and its entry
 * point reports it (library/allocation.h). */
[[noreturn]] void out_of_memory();

template <typename T> inline T *grow(T *array, int32_t &capacity, int64_t needed)
{
    int64_t c = capacity;
    while (c < needed) c *= 2;
    if (c > INT32_MAX) out_of_memory();
    auto *bigger = static_cast<T *>(std::realloc(array, static_cast<size_t>(c) * sizeof(T)));
    if (!bigger) out_of_memory();
    capacity = static_cast<int32_t>(c);
    return bigger;
}

/* Grows the queue to hold `needed` entries. A large queue has pages of its own, which grow
 * without a copy: the pages of entries that have run were given back (they are read as zeros),
 * and copying them would make them resident again. */
void grow_queue(parse_engine *yy, int64_t needed);

/* Copies the next run of input, at most `room` bytes up to the next NUL or 0xFF byte, and
 * returns its length: 0 at the end of the input (NUL) and, once, at a 0xFF byte, which it
 * skips. yy_input_func takes one byte a call, refill a whole run. */
size_t take_input(parser_data *data, char *destination, size_t room);

/* Reads the next run of input at pos (pos == limit): in place, by moving limit over the
 * caller's text, or into the engine's own buffer; false where take_input gives nothing. Out of
 * line: the test in available() runs once per byte examined, this once per run of input. */
bool refill(parse_engine *yy);

inline bool available(parse_engine *yy)
{
    return __builtin_expect(yy->pos < yy->limit, 1) || (!yy->input_ended && refill(yy));
}

/* text_begin holds this when no refresh awaits its copy. */
constexpr int32_t kNothingPending = INT32_MIN;

/* While a cached rule is tried, the capture bounds it inherited are replaced by these stand-ins,
 * so that what the attempt leaves behind can be recorded in terms of what it found: a later
 * attempt at the same position that meets other bounds replays the record with its own. No
 * position or count is ever this negative. */
constexpr int32_t kInheritedBegin = -1000000001;
constexpr int32_t kInheritedEnd = -1000000002;
constexpr int32_t kInheritedTextBegin = -1000000003;
constexpr int32_t kInheritedTextEnd = -1000000004;
constexpr int32_t kLowestPosition = -1000000000; /* below this: a stand-in */

/* Notes a queued action that recorded a stand-in bound, to be given the real one when the
 * cached rule around it succeeds. */
void note_inherited_bounds(parse_engine *yy, int32_t index);

/* Copies the capture text of the bounds noted by the last refresh, if not yet copied. */
void materialize_text(parse_engine *yy);

/* The closer memo: forgotten at each parse call (positions count from the front of buf). */
void reset_closers(parse_engine *yy);
void free_closers(parse_engine *yy);

} // namespace tolv::engine

/* A refresh of the capture text: notes the bounds now; the copy is made when it can be seen. */
inline void yyText(parse_engine *yy)
{
    yy->text_begin = yy->begin;
    yy->text_end = yy->end;
}

/* Whether byte c is in a 256-bit class table (bit c & 7 of table byte c >> 3). */
inline bool yyinclass(const unsigned char *bits, char c)
{
    const unsigned u = static_cast<unsigned char>(c);
    return bits[u >> 3] & (1u << (u & 7));
}

/* The end of the run of bytes equal to b[pos] from pos, below limit, eight bytes a step. The
 * byte loops pass the runs of one byte they begin with so: indentation, and the gap filler that
 * stands for it in the text of nested blocks, which every re-parse of a deep list item reads
 * again (a line 100 levels deep is read by 100 parses, each over its 400 bytes of indent). */
__attribute__((noinline)) inline int32_t tolv_pass_same(const unsigned char *b, int32_t pos,
                                                        int32_t limit)
{
    const unsigned char c = b[pos];
    const uint64_t same = 0x0101010101010101ull * c;
    uint64_t word;
    while (limit - pos >= 8 && (std::memcpy(&word, b + pos, 8), word == same)) pos += 8;
    while (pos < limit && b[pos] == c) ++pos;
    return pos;
}

/* The first position from pos on, below limit, whose byte is not in the run (`in_run`: one
 * byte per byte value, nonzero for the bytes of the run). A byte loop skips the iterations
 * that only consume their byte with it: the bounds and the buffer stay in registers, four
 * bytes a step, where a loop over yy->pos would store and load them again for every byte. */
inline int32_t tolv_skip_run(const char *buf, int32_t pos, int32_t limit,
                             const unsigned char *in_run)
{
    const auto *b = reinterpret_cast<const unsigned char *>(buf);
    while (limit - pos >= 2 && in_run[b[pos]] && b[pos + 1] == b[pos])
        pos = tolv_pass_same(b, pos, limit);
    while (limit - pos >= 4) {
        if (!in_run[b[pos]]) return pos;
        if (!in_run[b[pos + 1]]) return pos + 1;
        if (!in_run[b[pos + 2]]) return pos + 2;
        if (!in_run[b[pos + 3]]) return pos + 3;
        pos += 4;
    }
    while (pos < limit && in_run[b[pos]]) ++pos;
    return pos;
}

/* The first position from pos on, below limit, whose byte is a, b or c: tolv_skip_run for a
 * run of every byte but these (the rest of a line, up to a pipe ...). Eight bytes a step: a
 * byte of the word equal to one of them is found as a zero byte of the word xor that byte;
 * the lowest byte the test flags is exact (its false hits lie only above a true one). */
inline int32_t tolv_skip_to_any(const char *buf, int32_t pos, int32_t limit, unsigned char a,
                                unsigned char b, unsigned char c)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    const uint64_t ma = ones * a, mb = ones * b, mc = ones * c;
    while (limit - pos >= 8) {
        uint64_t x;
        std::memcpy(&x, buf + pos, sizeof x);
        const uint64_t xa = x ^ ma, xb = x ^ mb, xc = x ^ mc;
        const uint64_t hits =
            (((xa - ones) & ~xa) | ((xb - ones) & ~xb) | ((xc - ones) & ~xc)) & highs;
        if (hits) return pos + (__builtin_ctzll(hits) >> 3);
        pos += 8;
    }
#endif
    for (; pos < limit; ++pos) {
        const auto u = static_cast<unsigned char>(buf[pos]);
        if (u == a || u == b || u == c) break;
    }
    return pos;
}

/* The byte loop of a run that reads to a line end (every byte but the line ends and at most
 * one other, `a`, `b`, `c`), through the engine's memo of where the last run of the same table
 * (`in_run`, slot `slot`) ended: a loop that starts inside that run goes on from its end, where
 * the byte that ended it is read again (or the input read since). */
inline int32_t tolv_skip_line_run(parse_engine *yy, const unsigned char *in_run, int slot,
                                  unsigned char a, unsigned char b, unsigned char c)
{
    parse_engine::tolv_run_memo &memo = yy->run_memo[slot];
    int32_t from = yy->pos, pos = yy->pos;
    if (memo.run == in_run && memo.from <= pos && pos <= memo.to) {
        from = memo.from;
        pos = memo.to;
    }
    pos = tolv_skip_to_any(yy->buf, pos, yy->limit, a, b, c);
    memo = {in_run, from, pos};
    return pos;
}

/* The runs of one byte that a counted run begins with (see tolv_pass_same), out of line so
 * that the loop below, inlined at every byte loop, stays as small as it was. */
__attribute__((noinline)) inline void tolv_skip_counted_repeats(parse_engine *yy,
                                                                const unsigned char *run)
{
    const auto *b = reinterpret_cast<const unsigned char *>(yy->buf);
    int32_t pos = yy->pos;
    const int32_t limit = yy->limit;
    while (limit - pos >= 2 && run[b[pos]] && b[pos + 1] == b[pos]) {
        const unsigned e = run[b[pos]];
        const int32_t from = pos;
        pos = tolv_pass_same(b, pos, limit);
        yy->calls += uint32_t(pos - from) * ((e & 0x7Fu) - 1);
        if (e & 0x80u) {
            yy->text_begin = yy->begin;
            yy->text_end = yy->end;
        }
    }
    yy->pos = pos;
}

/* A byte loop whose iterations consume their byte and call rules that byte tables decide
 * (NormalChar+): skips the run of such bytes from pos, counting the calls the iterations make
 * and refreshing the capture text if one of them refreshed it. `run` holds one byte per byte
 * value: 0 outside the run, else the iteration's calls plus one, with 0x80 where it refreshes
 * the text (begin and end stay during the run, so one refresh at its end copies the same). */
__attribute__((always_inline)) inline void tolv_skip_counted_run(parse_engine *yy,
                                                                 const unsigned char *run)
{
    if (yy->limit - yy->pos >= 2 && yy->buf[yy->pos + 1] == yy->buf[yy->pos] &&
        run[static_cast<unsigned char>(yy->buf[yy->pos])])
        tolv_skip_counted_repeats(yy, run);
    const auto *b = reinterpret_cast<const unsigned char *>(yy->buf);
    int32_t pos = yy->pos;
    const int32_t limit = yy->limit;
    uint32_t calls = 0;
    unsigned seen = 0;
    for (; pos < limit; ++pos) {
        const unsigned e = run[b[pos]];
        if (!e) break;
        calls += (e & 0x7Fu) - 1;
        seen |= e;
    }
    yy->calls += calls;
    if (seen & 0x80u) {
        yy->text_begin = yy->begin;
        yy->text_end = yy->end;
    }
    yy->pos = pos;
}

inline int yymatchDot(parse_engine *yy)
{
    if (!tolv::engine::available(yy)) return 0;
    ++yy->pos;
    return 1;
}

inline int yymatchChar(parse_engine *yy, unsigned char c)
{
    if (!tolv::engine::available(yy)) return 0;
    if (static_cast<unsigned char>(yy->buf[yy->pos]) != c) return 0;
    ++yy->pos;
    return 1;
}

inline int yymatchString(parse_engine *yy, const char *s, int length)
{
    const int32_t saved = yy->pos;
    for (int k = 0; k < length; ++k) {
        if (!tolv::engine::available(yy) || yy->buf[yy->pos] != s[k]) {
            yy->pos = saved;
            return 0;
        }
        ++yy->pos;
    }
    return 1;
}

inline int yymatchClass(parse_engine *yy, const unsigned char *bits)
{
    if (!tolv::engine::available(yy)) return 0;
    if (!yyinclass(bits, yy->buf[yy->pos])) return 0;
    ++yy->pos;
    return 1;
}

inline void yyDo(parse_engine *yy, yyaction action, int32_t begin, int32_t end)
{
    if (yy->queue_count >= yy->queue_capacity)
        tolv::engine::grow_queue(yy, int64_t(yy->queue_count) + 1);
    if (__builtin_expect(yy->caching != 0, 0) &&
        (begin < tolv::engine::kLowestPosition || end < tolv::engine::kLowestPosition))
        tolv::engine::note_inherited_bounds(yy, yy->queue_count);
    yy->queue[yy->queue_count++] = queued_action{begin, end, yy->pos, action};
}

/* Closing sequences that tolv_closer_ahead looks for. */
enum tolv_closer {
    TOLV_CLOSER_SLASH,               /* '/', which every closing HTML tag holds */
    TOLV_CLOSER_DOLLAR,              /* a non-space byte but '\\' or '$', then '$' */
    TOLV_CLOSER_DOUBLE_DOLLAR,       /* a non-space byte but '\\', then "$$" */
    TOLV_CLOSER_MATH_PARENTHESIS,    /* "\\)" */
    TOLV_CLOSER_MATH_BRACKET,        /* "\\]" */
    TOLV_CLOSER_CRITIC_ADDITION,     /* "++}" */
    TOLV_CLOSER_CRITIC_DELETION,     /* "--}" */
    TOLV_CLOSER_CRITIC_HIGHLIGHT,    /* "==}" */
    TOLV_CLOSER_CRITIC_COMMENT,      /* "<<}" */
    TOLV_CLOSER_CRITIC_CHANGE,       /* "~>", between a substitution's two texts */
    TOLV_CLOSER_CRITIC_SUBSTITUTION, /* "~~}" */
    TOLV_CLOSERS
};

/* What closing sequences lie ahead, per kind, as an interval (grammar/closers.cpp keeps it):
 * for positions in [from, to] the answer is `found` (a closer ends at `to`; or, when not found,
 * a paragraph break that stops the kind begins at `to`, or none lies ahead: to is INT32_MAX).
 * Empty (from > to) while nothing is known. */
struct tolv_closer_memo {
    int32_t from[TOLV_CLOSERS];
    int32_t to[TOLV_CLOSERS];
    bool found[TOLV_CLOSERS];
};

extern "C" {
/* tolv_closer_ahead where the memo does not already answer: scans, and keeps the answer. */
bool tolv_closer_scan(parse_engine *yy, int kind);
}

/* Whether a closer of the kind may end at or after pos, in the bytes read or still unread.
 * False only when none can: a rule that needs one fails without reading further. It has no
 * effect on the capture bounds or text, which is why the grammar compiler lets it stand only
 * where the rest of its sequence has none either: failing at it then leaves exactly what
 * failing later would. Inline for the answers already kept: a run of openers asks at each one,
 * and a call out of the library for each cost more than the opener's whole failed attempt.
 * The memo holds answers only while scanning is on (tolv_closer_scan keeps none otherwise). */
inline bool tolv_closer_ahead(parse_engine *yy, int kind)
{
    if (const tolv_closer_memo *memo = yy->closers;
        memo && static_cast<unsigned>(kind) < TOLV_CLOSERS && memo->from[kind] <= yy->pos &&
        yy->pos <= memo->to[kind])
        return memo->found[kind];
    return tolv_closer_scan(yy, kind);
}

extern "C" {

/* For a capture whose content runs to its closer across everything (the Critic marks): where no
 * closer of the kind lies ahead, does what the content loop and the end of the capture would
 * do, reading to the end of the input, and is false; otherwise true, with no effect. The loop
 * would read every byte to the end and fail after it: a text of unclosed marks read the rest of
 * the text once for every mark. Not a closer test for the grammar compiler (it moves the
 * capture's end), so it stands as any predicate does, right after the capture's start. */
bool tolv_closer_ahead_else_read_to_end(parse_engine *yy, int kind);

void yyPush(parse_engine *yy, char *text, int count, queued_action *entry, parser_data *data);
void yySet(parse_engine *yy, char *text, int count, queued_action *entry, parser_data *data);
void yyPop(parse_engine *yy, char *text, int count, queued_action *entry, parser_data *data);
}

#endif
