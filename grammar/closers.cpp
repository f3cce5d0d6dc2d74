// Whether a closing sequence lies anywhere ahead: the test that lets a rule scanning for its
// closer fail at once when there is none, instead of reading to the end of the text once for
// every opener (quadratic on a text of unclosed openers).
//
// The answer counts in the bytes the engine reads (the input without its 0xFF bytes), both those
// already in buf and those still unread, and errs only towards "maybe": a byte whose neighbour
// is a 0xFF the engine sees as a momentary end of input counts as matching any neighbour test.
// Answers are remembered per kind as an interval, so that a run of openers costs one scan.
#include <climits>

#include "grammar/engine_internal.h"

namespace tolv::engine {
namespace {

thread_local bool scanning_enabled = true;

constexpr int kUnknown = -1; // a neighbour the engine may not see as one

// Whether a closer of `kind` ends at byte c, given the byte before it (kUnknown matches all).
bool closes(int kind, int before, unsigned char c)
{
    const bool any = before == kUnknown;
    switch (kind) {
    case TOLV_CLOSER_SLASH: return c == '/';
    case TOLV_CLOSER_DOLLAR:
        // a non-space byte other than a backslash or a dollar, then a dollar
        return c == '$' && (any || (before != ' ' && before != '\t' && before != '\n' &&
                                    before != '\r' && before != '\\' && before != '$'));
    case TOLV_CLOSER_DOUBLE_DOLLAR: return c == '$' && (any || before == '$');
    case TOLV_CLOSER_MATH_PARENTHESIS: return c == ')' && (any || before == '\\');
    case TOLV_CLOSER_MATH_BRACKET: return c == ']' && (any || before == '\\');
    default: return true;
    }
}

// The first position in [from, to) of buf ending a closer, or -1.
int32_t scan_read(const parse_engine *yy, int kind, int32_t from, int32_t to)
{
    int before = from > 0 ? static_cast<unsigned char>(yy->buf[from - 1]) : kUnknown;
    for (int32_t q = from; q < to; ++q) {
        const auto c = static_cast<unsigned char>(yy->buf[q]);
        if (closes(kind, before, c)) return q;
        before = c;
    }
    return -1;
}

// The first position at or after `from` ending a closer, read or unread, or -1.
int32_t scan_all(const parse_engine *yy, int kind, int32_t from)
{
    const int32_t found = scan_read(yy, kind, from, yy->limit);
    if (found >= 0) return found;
    const char *unread = yy->data ? yy->data->charbuf : nullptr;
    if (!unread) return -1;
    int before = yy->limit > 0 ? static_cast<unsigned char>(yy->buf[yy->limit - 1]) : kUnknown;
    int32_t position = yy->limit;
    for (; *unread; ++unread) {
        const auto c = static_cast<unsigned char>(*unread);
        if (c == 0xFF) { // skipped by the input function, seen as a momentary end
            before = kUnknown;
            continue;
        }
        if (closes(kind, before, c)) return position;
        before = c;
        ++position;
    }
    return -1;
}

} // namespace

void reset_closers(parse_engine *yy)
{
    if (!yy->closers) return;
    for (int k = 0; k < TOLV_CLOSERS; ++k) {
        yy->closers->from[k] = INT32_MAX;
        yy->closers->at[k] = -1;
    }
}

void free_closers(parse_engine *yy)
{
    delete yy->closers;
    yy->closers = nullptr;
}

} // namespace tolv::engine

using namespace tolv::engine;

extern "C" {

int tolv_engine_set_closer_scan(int enabled)
{
    const bool previous = scanning_enabled;
    scanning_enabled = enabled != 0;
    return previous;
}

bool tolv_closer_scan(parse_engine *yy, int kind)
{
    if (!scanning_enabled || kind < 0 || kind >= TOLV_CLOSERS) return true;
    if (!yy->closers) {
        yy->closers = new tolv_closer_memo;
        reset_closers(yy);
    }
    int32_t &from = yy->closers->from[kind];
    int32_t &at = yy->closers->at[kind];
    const int32_t p = yy->pos;
    if (from <= p) {
        if (at < 0) return false;
        if (p <= at) return true;
        at = scan_all(yy, kind, p); // past the known closer: look further
        from = p;
        return at >= 0;
    }
    // Before the known interval, which starts inside buf: only the gap needs reading.
    const int32_t found = from == INT32_MAX ? scan_all(yy, kind, p) : scan_read(yy, kind, p, from);
    if (found >= 0 || from == INT32_MAX) at = found;
    from = p;
    return at >= 0;
}

} // extern "C"
