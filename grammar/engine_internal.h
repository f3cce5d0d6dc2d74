/*
 * engine_internal.h — the primitives that generated rules are made of. Inline, because they
 * run once per byte examined.
 */
#ifndef TOLV_GRAMMAR_ENGINE_INTERNAL_H
#define TOLV_GRAMMAR_ENGINE_INTERNAL_H

#include <cstdlib>
#include <cstring>

#include "tolv/engine.h"

namespace tolv::engine {

/* Growth of the engine's arrays; every allocation failure ends the process, since nothing a
 * parse could do without its buffers would be sound. */
[[noreturn]] void out_of_memory();

template <typename T>
inline T *grow(T *array, int32_t &capacity, int64_t needed)
{
    int64_t c = capacity;
    while (c < needed) c *= 2;
    if (c > INT32_MAX) out_of_memory();
    auto *bigger = static_cast<T *>(std::realloc(array, static_cast<size_t>(c) * sizeof(T)));
    if (!bigger) out_of_memory();
    capacity = static_cast<int32_t>(c);
    return bigger;
}

/* Reads one more byte into buf at pos; false at the end of the input. */
inline bool refill(parse_engine *yy)
{
    if (yy->buf_capacity - yy->pos < 512) {
        int64_t c = yy->buf_capacity;
        while (c - yy->pos < 512) c *= 2;
        yy->buf = grow(yy->buf, yy->buf_capacity, c);
    }
    int got = 0;
    yy_input_func(yy->buf + yy->pos, &got, yy->buf_capacity - yy->pos, yy->data);
    if (!got) return false;
    ++yy->limit;
    return true;
}

inline bool available(parse_engine *yy) { return yy->pos < yy->limit || refill(yy); }

/* text_begin holds this when no refresh awaits its copy. */
constexpr int32_t kNothingPending = INT32_MIN;

/* Copies the capture text of the bounds noted by the last refresh, if not yet copied. */
void materialize_text(parse_engine *yy);

} // namespace tolv::engine

/* A refresh of the capture text: notes the bounds now; the copy is made when it can be seen. */
inline void yyText(parse_engine *yy)
{
    yy->text_begin = yy->begin;
    yy->text_end = yy->end;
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
    const unsigned c = static_cast<unsigned char>(yy->buf[yy->pos]);
    if (!(bits[c >> 3] & (1u << (c & 7)))) return 0;
    ++yy->pos;
    return 1;
}

inline void yyDo(parse_engine *yy, yyaction action, int32_t begin, int32_t end, const char *name)
{
    if (yy->queue_count >= yy->queue_capacity)
        yy->queue = tolv::engine::grow(yy->queue, yy->queue_capacity, int64_t(yy->queue_count) + 1);
    yy->queue[yy->queue_count++] = queued_action{begin, end, action, name, yy->pos};
}

extern "C" {
void yyPush(parse_engine *yy, char *text, int count, queued_action *entry, parser_data *data);
void yySet(parse_engine *yy, char *text, int count, queued_action *entry, parser_data *data);
void yyPop(parse_engine *yy, char *text, int count, queued_action *entry, parser_data *data);
}

#endif
