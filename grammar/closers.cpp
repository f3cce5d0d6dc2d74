// Whether a closing sequence lies ahead: the test that lets a rule scanning for its closer fail
// at once when there is none, instead of reading to the end of the text once for every opener
// (quadratic on a text of unclosed openers).
//
// The answer counts in the bytes the engine reads (the input without its 0xFF bytes), both those
// already in buf and those still unread, and errs only towards "maybe": a byte whose neighbour
// is a 0xFF the engine sees as a momentary end of input counts as matching any neighbour test.
// The dollar forms stop at a paragraph break (a line end, then a line of spaces and tabs), so
// for them a closer counts only when it comes before the next break: a paragraph of unclosed
// dollar signs followed by one closer in a later paragraph would otherwise read its paragraph
// to the break once for every opener. Answers are remembered per kind as an interval, so that a
// run of openers costs one scan.
#include <climits>

#include "grammar/engine_internal.h"

namespace tolv::engine {
namespace {

thread_local bool scanning_enabled = true;

constexpr int kUnknown = -1; // a neighbour the engine may not see as one

// Whether a closer of `kind` ends at byte c, given the byte before it and the one before that
// (kUnknown matches all).
bool closes(int kind, int before, int before2, unsigned char c)
{
    const bool any = before == kUnknown;
    // the last byte of a three-byte closer "xx}" whose first two are `twice`
    const auto three = [&](int twice) {
        return c == '}' && (any || before == twice) && (before2 == kUnknown || before2 == twice);
    };
    switch (kind) {
    case TOLV_CLOSER_SLASH:
        return c == '/';
    case TOLV_CLOSER_DOLLAR:
        // a non-space byte other than a backslash or a dollar, then a dollar
        return c == '$' && (any || (before != ' ' && before != '\t' && before != '\n' &&
                                    before != '\r' && before != '\\' && before != '$'));
    case TOLV_CLOSER_DOUBLE_DOLLAR:
        // a non-space byte other than a backslash, then "$$" (a run of "$$a" openers after
        // spaces closes nothing)
        return c == '$' && (any || before == '$') &&
               (before2 == kUnknown || (before2 != ' ' && before2 != '\t' && before2 != '\n' &&
                                        before2 != '\r' && before2 != '\\'));
    case TOLV_CLOSER_MATH_PARENTHESIS:
        return c == ')' && (any || before == '\\');
    case TOLV_CLOSER_MATH_BRACKET:
        return c == ']' && (any || before == '\\');
    case TOLV_CLOSER_CRITIC_ADDITION:
        return three('+');
    case TOLV_CLOSER_CRITIC_DELETION:
        return three('-');
    case TOLV_CLOSER_CRITIC_HIGHLIGHT:
        return three('=');
    case TOLV_CLOSER_CRITIC_COMMENT:
        return three('<');
    case TOLV_CLOSER_CRITIC_CHANGE:
        return c == '>' && (any || before == '~');
    case TOLV_CLOSER_CRITIC_SUBSTITUTION:
        return three('~');
    default:
        return true;
    }
}

bool stops_at_paragraph_break(int kind)
{
    return kind == TOLV_CLOSER_DOLLAR || kind == TOLV_CLOSER_DOUBLE_DOLLAR;
}

// The kinds whose content runs to its closer across everything
// (tolv_closer_ahead_else_read_to_end).
bool reads_to_the_end(int kind)
{
    return kind >= TOLV_CLOSER_CRITIC_ADDITION && kind <= TOLV_CLOSER_CRITIC_SUBSTITUTION;
}

// What a scan met first: a closer ending at `at`, or (found false) a paragraph break whose first
// line end is at `at`, or nothing up to the end of the text (at INT32_MAX).
struct Event {
    int32_t at;
    bool found;
};

constexpr Event kNothing{INT32_MAX, false};

// Reads bytes one by one in text order and tells the first event. A paragraph break is only
// recognised in its plainest form ("\n", spaces or tabs, "\n"): missing one in another form
// (carriage returns, filler bytes, a 0xFF between) only answers "maybe" where "no" was due.
class Scanner {
public:
    Scanner(int kind, int before, int before2)
        : kind_(kind), breaks_(stops_at_paragraph_break(kind)), before_(before), before2_(before2)
    {
    }

    // The event at byte c at `position`, if any.
    bool step(int32_t position, unsigned char c, Event &event)
    {
        if (closes(kind_, before_, before2_, c)) {
            event = {position, true};
            return true;
        }
        before2_ = before_;
        before_ = c;
        if (!breaks_) return false;
        if (c == '\n') {
            if (line_end_ >= 0) {
                event = {line_end_, false};
                return true;
            }
            line_end_ = position;
        } else if (c != ' ' && c != '\t') {
            line_end_ = -1;
        }
        return false;
    }

    // A 0xFF byte, which the engine skips: an unknown neighbour, and no break across it.
    void skipped()
    {
        before_ = before2_ = kUnknown;
        line_end_ = -1;
    }

    // Whether a break may be under way (a line end, then only spaces and tabs so far).
    bool in_line_end() const { return line_end_ >= 0; }

    int before() const { return before_; }

private:
    int kind_;
    bool breaks_;
    int before_;
    int before2_;
    int32_t line_end_ = -1;
};

// A scanner about to read the byte at `from`, knowing the bytes of buf before it.
Scanner scanner_at(const parse_engine *yy, int kind, int32_t from)
{
    const auto byte = [&](int32_t at) {
        return at >= 0 ? static_cast<unsigned char>(yy->buf[at]) : kUnknown;
    };
    return Scanner(kind, byte(from - 1), byte(from - 2));
}

// The first event in [from, to) of buf, or kNothing; `scanner` goes on from where it stopped.
Event scan_read(const parse_engine *yy, Scanner &scanner, int32_t from, int32_t to)
{
    Event event = kNothing;
    for (int32_t q = from; q < to; ++q)
        if (scanner.step(q, static_cast<unsigned char>(yy->buf[q]), event)) return event;
    return kNothing;
}

// The first event at or after `from`, read or unread.
Event scan_all(const parse_engine *yy, int kind, int32_t from)
{
    Scanner scanner = scanner_at(yy, kind, from);
    const Event in_buf = scan_read(yy, scanner, from, yy->limit);
    if (in_buf.at != INT32_MAX) return in_buf;
    const char *unread = yy->data ? yy->data->charbuf : nullptr;
    if (!unread) return kNothing;
    int32_t position = yy->limit;
    Event event = kNothing;
    for (; *unread; ++unread) {
        const auto c = static_cast<unsigned char>(*unread);
        if (c == 0xFF) { // skipped by the input function, seen as a momentary end
            // where a content loop stops too: "maybe", so that it runs (and stops there)
            if (reads_to_the_end(kind)) return {position, true};
            scanner.skipped();
            continue;
        }
        if (scanner.step(position, c, event)) return event;
        ++position;
    }
    return kNothing;
}

} // namespace

void reset_closers(parse_engine *yy)
{
    if (!yy->closers) return;
    for (int k = 0; k < TOLV_CLOSERS; ++k) {
        yy->closers->from[k] = INT32_MAX;
        yy->closers->to[k] = -1;
        yy->closers->found[k] = true;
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
    int32_t &to = yy->closers->to[kind];
    bool &found = yy->closers->found[kind];
    const int32_t p = yy->pos;
    if (from <= p && p <= to) return found;
    if (p < from && from != INT32_MAX) {
        // Before the known interval, which starts inside buf: only the gap needs reading, unless
        // a break may reach across its end (the scan that began there did not see its start).
        Scanner scanner = scanner_at(yy, kind, p);
        const Event gap = scan_read(yy, scanner, p, from);
        if (gap.at != INT32_MAX) {
            from = p;
            to = gap.at;
            found = gap.found;
            return found;
        }
        if (!scanner.in_line_end()) {
            from = p;
            return found;
        }
    }
    // Past the known interval, or before it with a break perhaps reaching across: read on.
    const Event event = scan_all(yy, kind, p);
    from = p;
    to = event.at;
    found = event.found;
    return found;
}

bool tolv_closer_ahead_else_read_to_end(parse_engine *yy, int kind)
{
    if (tolv_closer_ahead(yy, kind)) return true;
    // No closer anywhere ahead, and no 0xFF byte either (the scan answers "maybe" at one, where
    // the loop would stop): the content loop would take every byte to the end of the input, and
    // the capture would end there.
    do yy->pos = yy->limit;
    while (refill(yy));
    yyText(yy);
    yy->end = yy->pos;
    return false;
}

} // extern "C"
