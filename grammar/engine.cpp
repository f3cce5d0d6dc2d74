// The engine's entry points: setting up a parse, running the queued actions and committing.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "grammar/engine_internal.h"

namespace tolv::engine {

void out_of_memory()
{
    std::fputs("error reallocating memory\n", stderr);
    std::exit(1);
}

namespace {

/* Copies buf[begin, end) into the capture text (empty when end - begin < 1). */
int copy_text(parse_engine *yy, int32_t begin, int32_t end)
{
    int32_t length = end - begin;
    if (length <= 0) {
        length = 0;
    } else {
        if (yy->capture_capacity < length + 1)
            yy->capture = grow(yy->capture, yy->capture_capacity, int64_t(length) + 1);
        std::memcpy(yy->capture, yy->buf + begin, static_cast<size_t>(length));
    }
    yy->capture[length] = '\0';
    return length;
}

void setup(parse_engine *yy)
{
    yy->buf_capacity = 1024;
    yy->buf = static_cast<char *>(std::malloc(1024));
    yy->capture_capacity = 1024;
    yy->capture = static_cast<char *>(std::malloc(1024));
    yy->queue_capacity = 128;
    yy->queue = static_cast<queued_action *>(std::malloc(128 * sizeof(queued_action)));
    yy->values_capacity = 128;
    yy->values = static_cast<node **>(std::calloc(128, sizeof(node *)));
    if (!yy->buf || !yy->capture || !yy->queue || !yy->values) out_of_memory();
    yy->capture[0] = '\0';
    yy->begin = yy->end = yy->pos = yy->limit = yy->queue_count = 0;
    yy->discarded = 0;
    yy->text_begin = kNothingPending;
}

void run_actions(parse_engine *yy)
{
    materialize_text(yy);
    for (int32_t k = 0; k < yy->queue_count; ++k) {
        queued_action *entry = &yy->queue[k];
        const int length = entry->end ? copy_text(yy, entry->begin, entry->end) : entry->begin;
        entry->action(yy, yy->capture, length, entry, yy->data);
    }
    yy->queue_count = 0;
}

void commit(parse_engine *yy)
{
    materialize_text(yy);
    yy->limit -= yy->pos;
    if (yy->limit > 0)
        std::memmove(yy->buf, yy->buf + yy->pos, static_cast<size_t>(yy->limit));
    yy->discarded += yy->pos;
    yy->begin -= yy->pos;
    yy->end -= yy->pos;
    yy->pos = yy->queue_count = 0;
}

} // namespace

bool refill(parse_engine *yy)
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

void materialize_text(parse_engine *yy)
{
    if (yy->text_begin == kNothingPending) return;
    copy_text(yy, yy->text_begin, yy->text_end);
    yy->text_begin = kNothingPending;
}

} // namespace tolv::engine

using namespace tolv::engine;

extern "C" {

void yyPush(parse_engine *yy, char *, int count, queued_action *, parser_data *)
{
    const int64_t top = (yy->frame - yy->values) + int64_t(count);
    if (top >= yy->values_capacity) {
        const ptrdiff_t at = yy->frame - yy->values;
        int32_t capacity = yy->values_capacity;
        yy->values = grow(yy->values, capacity, top + 1);
        std::memset(yy->values + yy->values_capacity, 0,
                    static_cast<size_t>(capacity - yy->values_capacity) * sizeof(node *));
        yy->values_capacity = capacity;
        yy->frame = yy->values + at;
    }
    yy->frame += count;
}

void yySet(parse_engine *yy, char *, int count, queued_action *, parser_data *)
{
    yy->frame[count] = yy->value;
}

void yyPop(parse_engine *yy, char *, int count, queued_action *, parser_data *)
{
    yy->frame -= count;
}

void yy_input_func(char *destination, int *result, int, parser_data *data)
{
    if (!data || !data->charbuf || *data->charbuf == '\0') {
        *result = 0;
        return;
    }
    const char byte = *data->charbuf++;
    // 0xFF is the end-of-file value of a signed char: it ends this read and is skipped.
    if (static_cast<unsigned char>(byte) == 0xFF) {
        *result = 0;
        return;
    }
    *destination = byte;
    *result = 1;
}

int yyparse_from(parse_engine *yy, yyrule start)
{
    if (!yy->buf_capacity) setup(yy);
    yy->pos = yy->begin = yy->end = yy->queue_count = 0;
    yy->frame = yy->values;
    yy->depth = 0;
    const int matched = start(yy);
    if (matched) run_actions(yy);
    commit(yy);
    return matched;
}

int yyparse(parse_engine *yy) { return yyparse_from(yy, yy_Doc); }

void yyinit(parse_engine *yy) { std::memset(yy, 0, sizeof *yy); }

void yydeinit(parse_engine *yy)
{
    std::free(yy->buf);
    std::free(yy->capture);
    std::free(yy->queue);
    std::free(yy->values);
    yy->buf = yy->capture = nullptr;
    yy->queue = nullptr;
    yy->values = yy->frame = nullptr;
    yy->buf_capacity = yy->capture_capacity = yy->queue_capacity = yy->values_capacity = 0;
}

parse_engine *yyparse_new(parser_data *data)
{
    auto *yy = static_cast<parse_engine *>(std::calloc(1, sizeof(parse_engine)));
    if (!yy) out_of_memory();
    yy->data = data;
    return yy;
}

void yyparse_free(parse_engine *yy)
{
    if (!yy) return;
    yydeinit(yy);
    std::free(yy);
}

} // extern "C"
