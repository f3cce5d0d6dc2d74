// The engine's entry points: setting up a parse, running the queued actions and committing;
// and the failure cache of cached rules.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "grammar/engine_internal.h"
#include "library/allocation.h"
#include "library/processor_clock.h"

namespace tolv::engine {

void out_of_memory()
{
    tolv::throw_out_of_memory();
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

// From this size on the queue has pages of its own (grow_queue).
constexpr size_t kQueueMappedBytes = size_t(1) << 20;

bool queue_mapped(int64_t capacity)
{
    return size_t(capacity) * sizeof(queued_action) >= kQueueMappedBytes;
}

void free_queue(parse_engine *yy)
{
    if (!yy->queue) return;
    if (queue_mapped(yy->queue_capacity))
        munmap(yy->queue, size_t(yy->queue_capacity) * sizeof(queued_action));
    else
        std::free(yy->queue);
}

void setup(parse_engine *yy)
{
    yy->buf_capacity = 1024;
    // The caller's text is read in place; without one, buf is a buffer of the engine's own.
    if (yy->data && yy->data->charbuf) {
        yy->buf = yy->data->charbuf;
        yy->own_buf = nullptr;
    } else {
        yy->buf = yy->own_buf = static_cast<char *>(std::malloc(1024));
    }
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

void commit(parse_engine *yy)
{
    materialize_text(yy);
    yy->limit -= yy->pos;
    if (!yy->own_buf)
        yy->buf += yy->pos;
    else if (yy->limit > 0)
        std::memmove(yy->own_buf, yy->buf + yy->pos, static_cast<size_t>(yy->limit));
    yy->discarded += yy->pos;
    yy->begin -= yy->pos;
    yy->end -= yy->pos;
    yy->pos = yy->queue_count = yy->run_to = yy->released_to = 0;
}

} // namespace

void grow_queue(parse_engine *yy, int64_t needed)
{
    int64_t c = yy->queue_capacity;
    while (c < needed) c *= 2;
    if (c > INT32_MAX) out_of_memory();
    const size_t had = size_t(yy->queue_capacity) * sizeof(queued_action);
    const size_t bytes = size_t(c) * sizeof(queued_action);
    void *grown = nullptr;
    if (!queue_mapped(c)) {
        grown = std::realloc(yy->queue, bytes);
        if (!grown) out_of_memory();
    } else if (!queue_mapped(yy->queue_capacity)) {
        grown = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (grown == MAP_FAILED) out_of_memory();
        std::memcpy(grown, yy->queue, had);
        std::free(yy->queue);
    } else {
        grown = mremap(yy->queue, had, bytes, MREMAP_MAYMOVE);
        if (grown == MAP_FAILED) out_of_memory();
    }
    yy->queue = static_cast<queued_action *>(grown);
    yy->queue_capacity = int32_t(c);
}

size_t take_input(parser_data *data, char *destination, size_t room)
{
    const char *from = data ? data->charbuf : nullptr;
    if (!from || *from == '\0' || room == 0) return 0;
    // 0xFF is the end-of-file value of a signed char: it ends this read and is skipped.
    if (static_cast<unsigned char>(*from) == 0xFF) {
        ++data->charbuf;
        return 0;
    }
    size_t got = strnlen(from, room);
    if (const void *ff = std::memchr(from, 0xFF, got))
        got = static_cast<size_t>(static_cast<const char *>(ff) - from);
    std::memcpy(destination, from, got);
    data->charbuf += got;
    return got;
}

// Reading in place, buf ends where the caller's text is unread (buf + limit == charbuf). At a
// 0xFF byte, skipped as a momentary end, the text read and the text go apart: from there the
// engine reads into a copy of its own, as it always did.
void take_own_buffer(parse_engine *yy)
{
    auto *own = static_cast<char *>(std::malloc(size_t(yy->buf_capacity)));
    if (!own) out_of_memory();
    if (yy->limit > 0) std::memcpy(own, yy->buf, size_t(yy->limit));
    yy->buf = yy->own_buf = own;
}

bool refill(parse_engine *yy)
{
    // The text read grows in runs that the room of buf bounds, in place as in a copy: the cache
    // sizes its records by what was read, so both read alike.
    if (yy->buf_capacity - yy->pos < 512) {
        int64_t c = yy->buf_capacity;
        while (c - yy->pos < 512) c *= 2;
        if (yy->own_buf) {
            yy->own_buf = grow(yy->own_buf, yy->buf_capacity, c);
            yy->buf = yy->own_buf;
        } else {
            if (c > INT32_MAX) out_of_memory();
            yy->buf_capacity = int32_t(c);
        }
    }
    // Once the whole text is in buf, every end-of-input probe of the parse lands here (about
    // 700 for a short document with a list): answered without a call, once buf has its room.
    parser_data *data = yy->data;
    if (!data || !data->charbuf || *data->charbuf == '\0') {
        // The end stays the end for the rest of the parse call: nothing moves charbuf but
        // the reading here, which does not move it past a NUL. (A 0xFF byte only pauses the input.)
        yy->input_ended = 1;
        return false;
    }
    const auto room = static_cast<size_t>(yy->buf_capacity - yy->pos);
    if (!yy->own_buf) {
        if (static_cast<unsigned char>(*data->charbuf) != 0xFF) {
            size_t got = strnlen(data->charbuf, room);
            if (const void *ff = std::memchr(data->charbuf, 0xFF, got))
                got = static_cast<size_t>(static_cast<const char *>(ff) - data->charbuf);
            data->charbuf += got;
            yy->limit += static_cast<int32_t>(got);
            return true;
        }
        take_own_buffer(yy);
    }
    const size_t got = take_input(data, yy->own_buf + yy->pos, room);
    if (!got) return false;
    yy->limit += static_cast<int32_t>(got);
    return true;
}

void materialize_text(parse_engine *yy)
{
    if (yy->text_begin == kNothingPending) return;
    copy_text(yy, yy->text_begin, yy->text_end);
    yy->text_begin = kNothingPending;
}

} // namespace tolv::engine

/*
 * The failure cache. A cached rule that failed at a position fails there again as long as the
 * input is the same (it is, below `limit`, for the whole call) and no rule call inside it is
 * cut off by the depth bound: the flags do not change during a parse and the grammar's
 * predicates test nothing else. What a failed attempt leaves behind is its effect on the
 * capture bounds and on the pending capture text (captures inside failed alternatives still
 * move them); the record keeps that effect in terms of the bounds the attempt inherited
 * (through the stand-ins of engine_internal.h), so a replay gives exactly what running the
 * rule again would give. Queued actions need no record: a failure truncates the queue.
 *
 * Depth: a recorded failure is replayed at any depth. Where no call of the parse is cut off by
 * the depth bound, an attempt's result does not depend on its depth, and the replay is exact.
 * Past the bound it is not: an attempt cut off at one depth might match from a shallower one.
 * There the first result found at a position stands for the rest of the parse call, which is
 * what keeps a parse that reaches the bound linear: without it every opener of a deep run
 * would be tried again from every depth above it.
 */
struct tolv_failure_cache {
    struct Entry {
        int64_t key; // rule << 32 | position
        int32_t begin, end, text_begin, text_end;
        uint32_t call; // the parse call that made the entry: older entries are free slots
        // A success: where it ended, and the index in `actions` of the header of its queued
        // actions. A failure has kFailed there.
        int32_t matched_to;
        uint32_t stored;
    };
    static constexpr uint32_t kFailed = UINT32_MAX;
    std::vector<Entry> slots;
    // One bit per position: whether an entry was made there during this call. Most positions
    // have none, and the bit spares their lookups the probe of a large table.
    std::vector<uint64_t> marks;
    size_t marked_words = 0; // marks below this word may be set
    size_t used = 0;
    int shift = 64;    // hash: the top log2(slots) bits of the key times a large odd number
    uint32_t call = 1; // this parse call
    std::vector<int32_t> inherited; // queue indices of actions that recorded a stand-in
    // The queued actions of remembered successes, each run behind a header whose `begin` is
    // their count, `end` the position the success began at and `position` its rule. They hold
    // the stand-in bounds of the attempt that queued them, and may hold replays of other
    // successes, so that a replay is one queue entry however large.
    std::vector<queued_action> actions;
    size_t actions_kept = 0; // the store's size after it was last cut to what can still serve
    // The outermost cached calls under way (the start rule and its loop tail, around the loop
    // where tolv_run_finished_blocks runs the actions of finished blocks): the bounds each
    // inherited (for actions, begin and end only), and where its queued actions and its noted
    // ones began. Recorded as each call begins.
    struct Open {
        int32_t begin, end;
        int32_t queue_start;
        size_t inherited_start;
    };
    static constexpr int kOuterCalls = 2;
    Open outer[kOuterCalls];
    // Successes seen once, by a hash of rule and position (a collision only remembers one
    // early). A success is remembered only when it is seen again: most never are.
    std::vector<uint64_t> seen;
    // Positions a pure loop tail reached after its iterations (tolv_pure_tail_known); each
    // cached call owns those noted since it began.
    std::vector<int32_t> tail_notes;
    // By tail id: the positions (ascending) of the last failed attempt of that pure tail, from
    // all of which it fails. Kept apart from the table: an entry there at every line start
    // would make every other rule's lookup there probe the table.
    std::vector<std::vector<int32_t>> failed_runs;
};

/*
 * The cache also remembers successes that backtracking repeats: a success seen a second time at
 * a position is kept, and a later attempt there replays it: the same end, the same bounds (in
 * terms of those it meets) and the same queued actions. Its actions move out of the queue into
 * the cache's store, and a single entry takes their place: a replay, whose bounds are those
 * the stand-ins in the stored actions stand for. run_actions unfolds replays where they stand.
 */

namespace tolv::engine {
namespace {

thread_local bool caching_enabled = true;
thread_local unsigned long depth_cuts = 0;
thread_local unsigned long long rule_calls = 0; // by parses that have ended
thread_local uint32_t calls_at_parse_start = 0; // yy->calls when the current parse began
thread_local unsigned long long call_limit = 0; // tolv_engine_set_call_limit; 0: none

// Slots per input byte read so far: the cache grows with the input up to kSlotsPerByte slots
// for every byte (40 bytes a slot); once full, a new entry takes the place of an old one near
// its home slot. Attempts retried by backtracking are retried soon after they failed, so recent
// entries are the ones worth keeping. The first table is small: most parses are of list items
// and other short blocks, and a large first table cost more to clear than their whole parse.
constexpr size_t kSlotsPerByte = 2;
constexpr size_t kFirstSlots = 64;
constexpr size_t kProbes = 8;

// Rule calls a failed attempt must have made to be remembered. Cheaper failures cost less to
// repeat than an entry costs to make and keep; failures that backtracking could repeat often
// enough to matter are the expensive ones.
constexpr uint32_t kCallsWorthKeeping = 12;

inline bool marked(const tolv_failure_cache *cache, int32_t position)
{
    const size_t word = size_t(position) >> 6;
    return word < cache->marked_words && (cache->marks[word] >> (position & 63) & 1);
}

void mark(tolv_failure_cache *cache, int32_t position)
{
    const size_t word = size_t(position) >> 6;
    if (word >= cache->marks.size())
        cache->marks.resize(std::max(word + 1, cache->marks.size() * 2), 0);
    cache->marks[word] |= uint64_t(1) << (position & 63);
    if (word >= cache->marked_words) cache->marked_words = word + 1;
}

inline int64_t cache_key(int id, int32_t position)
{
    return (int64_t(id) << 32) | uint32_t(position);
}

inline size_t slot_of(int64_t key, int shift)
{
    return size_t((uint64_t(key) * 0x9E3779B97F4A7C15ull) >> shift);
}

// The home slot of an entry in the table: near kSlotsPerByte times its position, the rule
// spreading the entries of one position over a few cache lines. Lookups follow the parse
// through the text, so a home by position keeps those of a stretch of text in a small part of
// the table; a home hashed from the whole key sent every lookup of a large text to a cache miss
// (four fifths of a cached call's time on 4 MB of hostile input).
inline size_t home_of(int64_t key, size_t mask)
{
    const auto position = uint32_t(key);
    const auto rule = uint32_t(uint64_t(key) >> 32);
    return (size_t(position) * kSlotsPerByte + ((rule * 0x9E3779B1u) >> 26)) & mask;
}

tolv_failure_cache::Entry *find(tolv_failure_cache *cache, int64_t key)
{
    if (cache->slots.empty()) return nullptr;
    const size_t mask = cache->slots.size() - 1;
    size_t k = home_of(key, mask);
    for (size_t probe = 0; probe < kProbes; ++probe, k = (k + 1) & mask) {
        auto &e = cache->slots[k];
        if (e.call != cache->call) return nullptr;
        if (e.key == key) return &e;
    }
    return nullptr;
}

void insert(parse_engine *yy, const tolv_failure_cache::Entry &entry)
{
    tolv_failure_cache *cache = yy->failures;
    const uint32_t call = cache->call;
    const size_t wanted = std::max(kFirstSlots, size_t(yy->limit) * kSlotsPerByte);
    if (cache->slots.size() < wanted && 2 * (cache->used + 1) > cache->slots.size()) {
        std::vector<tolv_failure_cache::Entry> old;
        old.swap(cache->slots);
        cache->slots.assign(old.empty() ? kFirstSlots : old.size() * 2, {});
        cache->shift = 64 - __builtin_ctzll(cache->slots.size());
        cache->used = 0;
        const size_t mask = cache->slots.size() - 1;
        for (const auto &e : old)
            if (e.call == call) {
                size_t k = home_of(e.key, mask);
                while (cache->slots[k].call == call) k = (k + 1) & mask;
                cache->slots[k] = e;
                ++cache->used;
            }
    }
    const size_t mask = cache->slots.size() - 1;
    const size_t home = home_of(entry.key, mask);
    size_t k = home;
    for (size_t probe = 0;; ++probe, k = (k + 1) & mask) {
        auto &slot = cache->slots[k];
        if (slot.call != call) {
            ++cache->used;
            break;
        }
        if (slot.key == entry.key) break;
        if (probe + 1 == kProbes) {
            // Full around the home slot: replace the entry there. A later lookup stops at the
            // first free slot, so the chain stays unbroken.
            k = home;
            break;
        }
    }
    cache->slots[k] = entry;
    cache->slots[k].call = call;
}

// Cached calls between two readings of the clock for the parse deadline: a reading is a
// system call, and a cached call that backtracks badly may scan far.
constexpr int32_t kCallsBetweenDeadlineChecks = 256;

// A new parse call: positions count from the front of buf, which the last commit moved, so
// every entry is void. Entries carry their call's number instead of being wiped.
void clear(tolv_failure_cache *cache)
{
    if (++cache->call == 0) { // the numbers wrapped: wipe once
        std::fill(cache->slots.begin(), cache->slots.end(), tolv_failure_cache::Entry{});
        cache->call = 1;
    }
    cache->used = 0;
    cache->inherited.clear();
    cache->actions.clear();
    cache->actions_kept = 0;
    cache->tail_notes.clear();
    for (auto &run : cache->failed_runs) run.clear();
    std::fill(cache->seen.begin(), cache->seen.end(), 0);
    std::fill(cache->marks.begin(), cache->marks.begin() + ptrdiff_t(cache->marked_words), 0);
    cache->marked_words = 0;
}

// The bounds an attempt inherited, to put in place of the stand-ins it recorded.
struct Inherited {
    int32_t begin, end, text_begin, text_end;
    int32_t operator()(int32_t v) const
    {
        if (v >= kLowestPosition) return v;
        switch (v) {
        case kInheritedBegin:
            return begin;
        case kInheritedEnd:
            return end;
        case kInheritedTextBegin:
            return text_begin;
        case kInheritedTextEnd:
            return text_end;
        default:
            return v;
        }
    }
};

// The action of a queue entry that stands for the stored actions of a remembered success; it is
// never called, run_actions unfolds the entry.
void replayed_success(parse_engine *, char *, int, queued_action *, parser_data *) {}

// Queues a replay of the stored actions at `header`, with the bounds that the stand-ins in them
// stand for.
void queue_replay(parse_engine *yy, uint32_t header, int32_t begin, int32_t end)
{
    if (yy->queue_count >= yy->queue_capacity) grow_queue(yy, int64_t(yy->queue_count) + 1);
    // Noted whenever it holds stand-ins, even those of the cached call that is just ending
    // (which yyDo would not note, being outside any call by then).
    if (begin < kLowestPosition || end < kLowestPosition)
        note_inherited_bounds(yy, yy->queue_count);
    yy->queue[yy->queue_count++] = queued_action{begin, end, int32_t(header), replayed_success};
}

// Leaves what the recorded attempt left, in terms of the bounds of the moment; for a success
// also its end and its actions. Returns whether it matched.
int replay(parse_engine *yy, const tolv_failure_cache::Entry *e)
{
    const Inherited was{yy->begin, yy->end, yy->text_begin, yy->text_end};
    const bool matched = e->stored != tolv_failure_cache::kFailed;
    if (matched) {
        queue_replay(yy, e->stored, yy->begin, yy->end); // the bounds it meets
        yy->pos = e->matched_to;
    }
    yy->begin = was(e->begin);
    yy->end = was(e->end);
    yy->text_begin = was(e->text_begin);
    yy->text_end = was(e->text_end);
    return matched;
}

// Whether the success `key` was seen before; notes it as seen.
bool seen_before(parse_engine *yy, int64_t key)
{
    tolv_failure_cache *cache = yy->failures;
    const size_t wanted = std::max(size_t(1) << 12, size_t(yy->limit) * 4); // bits
    if (cache->seen.size() * 64 < wanted) {
        size_t words = std::max<size_t>(cache->seen.size(), 64);
        while (words * 64 < wanted) words *= 2;
        cache->seen.assign(words, 0); // forgetting what was seen only delays a record
    }
    const size_t bit = slot_of(key, 64 - __builtin_ctzll(cache->seen.size() * 64));
    uint64_t &word = cache->seen[bit >> 6];
    const uint64_t mask = uint64_t(1) << (bit & 63);
    const bool was_seen = word & mask;
    word |= mask;
    return was_seen;
}

// Keeps the success that began at `position` with the queue at `queue_start`: its actions move
// to the store and a replay of them takes their place, then the entry is made.
void remember_success(parse_engine *yy, int64_t key, int32_t position, int32_t queue_start,
                      size_t inherited_start)
{
    tolv_failure_cache *cache = yy->failures;
    const int32_t count = yy->queue_count - queue_start;
    if (cache->actions.size() + size_t(count) + 1 >= tolv_failure_cache::kFailed) return;
    const auto header = uint32_t(cache->actions.size());
    cache->actions.push_back(queued_action{count, position, int32_t(uint64_t(key) >> 32), nullptr});
    cache->actions.insert(cache->actions.end(), yy->queue + queue_start,
                          yy->queue + yy->queue_count);
    // The noted actions moved with the rest, keeping the attempt's stand-ins; the replay entry
    // takes their place with the stand-ins themselves, and is resolved like them when the
    // cached call ends.
    cache->inherited.resize(inherited_start);
    yy->queue_count = queue_start;
    queue_replay(yy, header, kInheritedBegin, kInheritedEnd);
    insert(yy, {key, yy->begin, yy->end, yy->text_begin, yy->text_end, 0, yy->pos, header});
    mark(cache, position);
}

// Runs one queued action (a copy: a replayed action gets its bounds resolved first).
inline void run_action(parse_engine *yy, queued_action *entry)
{
    const int length = entry->end ? copy_text(yy, entry->begin, entry->end) : entry->begin;
    entry->action(yy, yy->capture, length, entry, yy->data);
}

// Entries between two returns of run actions' queue pages to the system (1.5 MB of them).
constexpr int32_t kEntriesBetweenReleases = 1 << 16;

// Gives the whole pages of the queue's entries [from, to), which have run, back to the system.
// The document's tree is built as the queue runs, and the queue of a large document is as large
// as a good part of that tree: without this both would be held at once. The pages stay mapped
// (they read as zeros when the queue is filled again), and the allocator's own words, which lie
// outside the entries, are never touched.
void release_run_entries(parse_engine *yy, int32_t from, int32_t to)
{
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin =
        (reinterpret_cast<uintptr_t>(yy->queue + from) + page - 1) & ~(page - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(yy->queue + to) & ~(page - 1);
    if (end > begin) madvise(reinterpret_cast<void *>(begin), end - begin, MADV_DONTNEED);
}

thread_local bool block_runs_enabled = true;
thread_local long largest_wait = 0; // tolv_engine_take_largest_wait

// Runs the queued actions [yy->run_to, yy->queue_count), replays unfolded where they stand;
// `resolve(bound, index)` gives the real bound for a stand-in that the entry at `index`
// recorded (the identity once no cached call is open).
template <typename Resolve> void run_queued(parse_engine *yy, Resolve resolve)
{
    largest_wait = std::max<long>(largest_wait, yy->queue_count - yy->run_to);
    struct Unfolding {
        const queued_action *next, *end;
        Inherited was; // what the stand-ins in the stored actions stand for
    };
    std::vector<Unfolding> open;
    const queued_action *store = yy->failures ? yy->failures->actions.data() : nullptr;
    for (int32_t k = yy->run_to; k < yy->queue_count; ++k) {
        if (__builtin_expect(k - yy->released_to == kEntriesBetweenReleases, 0)) {
            release_run_entries(yy, yy->released_to, k);
            yy->released_to = k;
        }
        queued_action entry = yy->queue[k];
        entry.begin = resolve(entry.begin, k);
        entry.end = resolve(entry.end, k);
        if (entry.action != replayed_success) {
            run_action(yy, &entry);
            continue;
        }
        // Nested replays are unfolded with a stack of their own, not with native recursion.
        auto open_replay = [&](const queued_action &r) {
            const queued_action *header = store + r.position;
            // Actions record only the begin and end bounds, never the text's.
            open.push_back({header + 1,
                            header + 1 + header->begin,
                            {r.begin, r.end, kInheritedTextBegin, kInheritedTextEnd}});
        };
        open_replay(entry);
        while (!open.empty()) {
            Unfolding &u = open.back();
            if (u.next == u.end) {
                open.pop_back();
                continue;
            }
            queued_action a = *u.next++;
            a.begin = u.was(a.begin);
            a.end = u.was(a.end);
            if (a.action == replayed_success)
                open_replay(a);
            else
                run_action(yy, &a);
        }
    }
    yy->run_to = yy->queue_count;
}

// The actions of a parse that matched, once it has ended: those that no run of finished
// blocks has run yet. Where none has, the capture text is first that of the last refresh; the
// actions read it only through their own bounds, so the text a run of finished blocks leaves
// there (it may not copy a pending refresh, whose bounds may be stand-ins) is as good.
void run_actions(parse_engine *yy)
{
    if (yy->run_to == 0)
        materialize_text(yy);
    else
        yy->text_begin = kNothingPending;
    run_queued(yy, [](int32_t v, int32_t) { return v; });
    yy->queue_count = yy->run_to = yy->released_to = 0;
}

// Undoes what runs of finished blocks built in a run that is given up (made again past the
// depth bound, or failed): the run then leaves what it would have left had its actions never
// run. They can have built only the start rule's frame, the value register and new labels.
void discard_run_blocks(parse_engine *yy)
{
    for (node **slot = yy->values; slot < yy->frame; ++slot) {
        free_node_tree(*slot);
        *slot = nullptr;
    }
    yy->frame = yy->values;
    yy->value = nullptr;
    parser_data *data = yy->data;
    while (data && data->labels && data->labels != yy->labels_before_run) {
        node *label = data->labels;
        data->labels = label->next;
        label->next = nullptr;
        free_node_tree(label);
    }
    yy->run_to = yy->released_to = 0;
}

// Store entries below which cutting the store is not worth a pass over it.
constexpr size_t kStoreWorthCutting = size_t(1) << 14;

// After a run of finished blocks at `from`, where every later attempt of the parse begins: cuts
// the store to the successes that began at or after it (those a later attempt may replay, and
// the successes replayed inside them, which began no earlier), once it has doubled since the
// last cut, so that the cuts cost time in proportion to what the store gained. The table's
// entries of the successes kept are given their new places; those of the successes dropped
// lie before `from`, where nothing is looked up again.
void cut_store(tolv_failure_cache *cache, int32_t from)
{
    auto &store = cache->actions;
    if (store.size() < std::max(kStoreWorthCutting, 2 * cache->actions_kept)) return;
    std::vector<std::pair<uint32_t, uint32_t>> moved; // (old header, new header), ascending
    size_t to = 0;
    for (size_t at = 0; at < store.size();) {
        const queued_action header = store[at];
        const size_t size = size_t(header.begin) + 1;
        if (header.end >= from) {
            moved.emplace_back(uint32_t(at), uint32_t(to));
            for (size_t k = 0; k < size; ++k) {
                queued_action a = store[at + k];
                if (k > 0 && a.action == replayed_success) {
                    const auto old = uint32_t(a.position);
                    auto found = std::lower_bound(moved.begin(), moved.end(),
                                                  std::make_pair(old, uint32_t(0)));
                    a.position = int32_t(found->second); // it began inside this success: kept
                }
                store[to + k] = a;
            }
            if (auto *e = find(cache, cache_key(header.position, header.end));
                e && e->stored == moved.back().first)
                e->stored = moved.back().second;
            to += size;
        }
        at += size;
    }
    store.resize(to);
    if (store.capacity() > 4 * std::max(to, kStoreWorthCutting)) store.shrink_to_fit();
    cache->actions_kept = to;
}

// Whether the parse has read all of its text: no later run of the start rule can find anything
// to match, so nothing the cache holds can serve again.
bool read_to_the_end(const parse_engine *yy)
{
    return yy->pos == yy->limit && (!yy->data || !yy->data->charbuf || *yy->data->charbuf == '\0');
}

// Gives the memory of the cache's table and position records back once a parse has read all
// of its text, before its actions run and build the tree: a large document's table, marks and
// notes are as large as a good part of that tree. The store of remembered successes stays,
// since the actions replay from it.
void release_lookups(tolv_failure_cache *cache)
{
    std::vector<tolv_failure_cache::Entry>().swap(cache->slots);
    std::vector<uint64_t>().swap(cache->marks);
    std::vector<uint64_t>().swap(cache->seen);
    std::vector<int32_t>().swap(cache->inherited);
    std::vector<int32_t>().swap(cache->tail_notes);
    std::vector<std::vector<int32_t>>().swap(cache->failed_runs);
    cache->marked_words = 0;
    cache->used = 0;
    cache->shift = 64;
}

} // namespace

void consult_deadline(parse_engine *yy)
{
    yy->until_deadline_check = kCallsBetweenDeadlineChecks;
    parser_data *data = yy->data;
    if (!data) return;
    if (!data->timed_out && tolv::thread_processor_clock() > data->deadline) data->timed_out = true;
    if (!data->timed_out && call_limit &&
        rule_calls + uint32_t(yy->calls - calls_at_parse_start) >= call_limit)
        data->timed_out = true;
    if (data->timed_out) yy->depth_limit = 0;
}

void note_inherited_bounds(parse_engine *yy, int32_t index)
{
    if (yy->failures) yy->failures->inherited.push_back(index);
}

} // namespace tolv::engine

using namespace tolv::engine;

extern "C" {

int tolv_engine_set_caching(int enabled)
{
    const bool previous = caching_enabled;
    caching_enabled = enabled != 0;
    return previous;
}

int tolv_tail_known(parse_engine *yy, int id)
{
    tolv_failure_cache *cache = yy->failures;
    if (!cache || !marked(cache, yy->pos)) return -1;
    const auto *e = find(cache, cache_key(id, yy->pos));
    if (!e) return -1;
    return replay(yy, e);
}

int tolv_pure_tail_known(parse_engine *yy, int id)
{
    tolv_failure_cache *cache = yy->failures;
    if (!cache) return -1;
    if (size_t(id) < cache->failed_runs.size()) {
        const auto &run = cache->failed_runs[size_t(id)];
        if (std::binary_search(run.begin(), run.end(), yy->pos)) return 0; // bounds untouched
    }
    const int known = tolv_tail_known(yy, id);
    if (known < 0) cache->tail_notes.push_back(yy->pos);
    return known;
}

int tolv_depth_cut(parse_engine *yy)
{
    // A cut by the bound itself or by the stack running low (not by the deadline, nor inside an
    // unwinding already under way) makes the innermost cached call fail: every rule inside it fails
    // until it returns.
    if (yy->cut_to < 0 && yy->depth_limit == yy->bound) {
        ++depth_cuts;
        if (yy->bound == TOLV_MAX_RULE_DEPTH) {
            // The whole run unwinds, to be made again with the shallow bound.
            yy->restart = 1;
            yy->depth_limit = 0;
            return 0;
        }
        if (yy->cached_depth >= 0) {
            yy->cut_to = yy->cached_depth;
            yy->depth_limit = yy->cached_depth + 1;
        }
    }
    return 0;
}

// Queued actions worth a run of finished blocks: fewer cost more in runs than they hold.
constexpr int32_t kEntriesWorthARun = 1 << 12;

int tolv_run_finished_blocks(parse_engine *yy)
{
    if (!block_runs_enabled || yy->queue_count - yy->run_to < kEntriesWorthARun) return 1;
    // Past the deadline, in a run given up for the shallow bound, or while a cut unwinds, the
    // actions queued now may not stand.
    if (yy->depth_limit != yy->bound || yy->cut_to >= 0) return 1;
    tolv_failure_cache *cache = yy->failures;
    if (cache && yy->caching > tolv_failure_cache::kOuterCalls) return 1;
    const int open = cache ? yy->caching : 0;
    // An entry queued inside cached call j (the innermost that began before it) holds the
    // stand-ins of call j, which stand for the bounds that call inherited: in terms of call
    // j - 1's stand-ins, perhaps, down to the start rule's, which are real.
    run_queued(yy, [cache, open](int32_t v, int32_t index) {
        for (int j = open - 1; j >= 0 && v < kLowestPosition; --j) {
            const auto &call = cache->outer[j];
            if (index < call.queue_start) continue;
            if (v == kInheritedBegin)
                v = call.begin;
            else if (v == kInheritedEnd)
                v = call.end;
        }
        return v;
    });
    if (cache) {
        // Every noted action has run: its note becomes one that no call's resolution takes
        // (below every queue start), and the notes of the calls open keep their places.
        auto &noted = cache->inherited;
        noted.resize(open > 0 ? cache->outer[open - 1].inherited_start : 0);
        std::fill(noted.begin(), noted.end(), -1);
        cut_store(cache, yy->pos);
    }
    return 1;
}

int tolv_engine_set_block_runs(int enabled)
{
    const bool previous = block_runs_enabled;
    block_runs_enabled = enabled != 0;
    return previous;
}

long tolv_engine_take_largest_wait(void)
{
    const long largest = largest_wait;
    largest_wait = 0;
    return largest;
}

unsigned long tolv_engine_depth_cuts(void)
{
    return depth_cuts;
}

unsigned long long tolv_engine_rule_calls(void)
{
    return rule_calls;
}

void tolv_engine_set_call_limit(unsigned long long calls)
{
    call_limit = calls;
}

} // extern "C"

namespace {

// A cached call; `at_first_sight`: a success is remembered the first time it is seen. Inlined
// into both entry points, so that a rule nesting level costs one frame (deep nesting must stay
// within the stack, under the sanitizers too).
__attribute__((always_inline)) inline int cached_call(parse_engine *yy, int id, yyrule body,
                                                      bool at_first_sight)
{
    // Backtracking that would run for ever goes through cached calls, so they are where the
    // deadline is consulted; past it, the parse unwinds as every rule fails.
    if (__builtin_expect(--yy->until_deadline_check <= 0, 0)) consult_deadline(yy);
    const int32_t depth = yy->depth;
    if (depth >= yy->depth_limit || tolv_stack_low(yy)) return tolv_depth_cut(yy);
    tolv_failure_cache *cache = yy->failures;
    const int64_t key = cache_key(id, yy->pos);
    const Inherited was{yy->begin, yy->end, yy->text_begin, yy->text_end};

    if (const auto *e = cache && marked(cache, yy->pos) ? find(cache, key) : nullptr)
        return replay(yy, e);

    const int32_t queue_start = yy->queue_count;
    const size_t inherited_start = cache ? cache->inherited.size() : 0;
    const size_t notes_start = cache ? cache->tail_notes.size() : 0;
    const uint32_t calls_before = yy->calls;
    const int32_t position = yy->pos;
    const int32_t outer_cached = yy->cached_depth;
    yy->cached_depth = depth;
    if (cache) {
        if (__builtin_expect(yy->caching < tolv_failure_cache::kOuterCalls, 0))
            cache->outer[yy->caching] = {was.begin, was.end, queue_start, inherited_start};
        yy->begin = kInheritedBegin;
        yy->end = kInheritedEnd;
        yy->text_begin = kInheritedTextBegin;
        yy->text_end = kInheritedTextEnd;
        ++yy->caching;
    }
    int matched = body(yy);
    yy->cached_depth = outer_cached;
    const bool cut = yy->cut_to == depth;
    if (cut) {
        // A call inside went past the depth bound: this attempt fails as a whole, whatever the
        // rules around the cut made of their failures.
        yy->cut_to = -1;
        yy->depth_limit = yy->data && yy->data->timed_out ? 0 : yy->bound;
        yy->pos = position;
        yy->queue_count = queue_start;
        matched = 0;
    }
    if (!cache) return matched;
    --yy->caching;

    if (!matched) {
        // A cut attempt is always kept: trying it again elsewhere would dive as deep again.
        if (cut || yy->calls - calls_before >= kCallsWorthKeeping) {
            insert(yy, {key, yy->begin, yy->end, yy->text_begin, yy->text_end, 0, 0,
                        tolv_failure_cache::kFailed});
            mark(cache, position);
            // A pure tail fails alike from every position it reached.
            if (!cut && cache->tail_notes.size() > notes_start) {
                if (cache->failed_runs.size() <= size_t(id))
                    cache->failed_runs.resize(size_t(id) + 1);
                cache->failed_runs[size_t(id)].assign(
                    cache->tail_notes.begin() + ptrdiff_t(notes_start), cache->tail_notes.end());
            }
        }
        cache->inherited.resize(inherited_start);
    } else {
        // (Never a success whose first actions have run: the start rule's, and its loop tail's.)
        if (yy->calls - calls_before >= kCallsWorthKeeping && queue_start >= yy->run_to &&
            (at_first_sight || seen_before(yy, key)))
            remember_success(yy, key, position, queue_start, inherited_start);
        // Actions queued with stand-ins get the inherited bounds; those whose inherited bound
        // is itself a stand-in (of a cached call around this one) stay noted for that call.
        auto &noted = cache->inherited;
        size_t kept = inherited_start;
        for (size_t k = inherited_start; k < noted.size(); ++k) {
            const int32_t index = noted[k];
            if (index < queue_start || index >= yy->queue_count) continue; // truncated since
            queued_action &a = yy->queue[index];
            a.begin = was(a.begin);
            a.end = was(a.end);
            if (a.begin < kLowestPosition || a.end < kLowestPosition) noted[kept++] = index;
        }
        noted.resize(kept);
    }
    cache->tail_notes.resize(notes_start);
    yy->begin = was(yy->begin);
    yy->end = was(yy->end);
    yy->text_begin = was(yy->text_begin);
    yy->text_end = was(yy->text_end);
    return matched;
}

} // namespace

extern "C" {

int tolv_cached_call(parse_engine *yy, int id, yyrule body)
{
    return cached_call(yy, id, body, false);
}

int tolv_cached_call_remembered(parse_engine *yy, int id, yyrule body)
{
    return cached_call(yy, id, body, true);
}

} // extern "C"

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
    *result = static_cast<int>(take_input(data, destination, 1));
}

int yyparse_from(parse_engine *yy, yyrule start)
{
    if (!yy->buf_capacity) setup(yy);
    reset_closers(yy);
    // Positions count from the front of buf, which the last commit moved.
    for (auto &memo : yy->run_memo) memo.run = nullptr;
    yy->input_ended = 0; // the caller may have given more input since

    // A fresh engine starts the count; one the driver set goes on where the conversion's
    // previous parse left it.
    if (yy->until_deadline_check <= 0) yy->until_deadline_check = kCallsBetweenDeadlineChecks;
    if (!yy->failures && caching_enabled) yy->failures = new tolv_failure_cache;
    int matched = 0;
    const uint32_t calls_before = yy->calls;
    calls_at_parse_start = calls_before;
    for (const int32_t bound : {TOLV_MAX_RULE_DEPTH, TOLV_SHALLOW_RULE_DEPTH}) {
        // A run starts from the front of buf with nothing queued; a run made again finds the
        // same bytes there, and the capture text as the first found it (only actions copy it).
        yy->pos = yy->begin = yy->end = yy->queue_count = 0;
        yy->text_begin = kNothingPending;
        yy->frame = yy->values;
        yy->depth = yy->caching = 0;
        yy->cached_depth = yy->cut_to = -1;
        yy->bound = bound;
        yy->restart = 0;
        yy->depth_limit = yy->data && yy->data->timed_out ? 0 : bound;
        if (yy->failures) clear(yy->failures); // what a run found holds at its bound only
        yy->labels_before_run = yy->data ? yy->data->labels : nullptr;
        matched = start(yy);
        if (yy->run_to && (yy->restart || !matched)) discard_run_blocks(yy);
        if (!yy->restart) break;
    }
    rule_calls += uint32_t(yy->calls - calls_before);
    if (yy->failures && read_to_the_end(yy)) release_lookups(yy->failures);
    if (matched) run_actions(yy);
    commit(yy);
    return matched;
}

int yyparse(parse_engine *yy)
{
    return yyparse_from(yy, yy_Doc);
}

void yyinit(parse_engine *yy)
{
    std::memset(yy, 0, sizeof *yy);
}

void yydeinit(parse_engine *yy)
{
    std::free(yy->own_buf);
    std::free(yy->capture);
    free_queue(yy);
    std::free(yy->values);
    delete yy->failures;
    yy->failures = nullptr;
    free_closers(yy);
    yy->buf = nullptr;
    yy->own_buf = yy->capture = nullptr;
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
