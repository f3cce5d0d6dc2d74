// The driver's parse step, shared by the entry points and the tests.
#ifndef TOLV_DRIVER_DRIVER_INTERNAL_H
#define TOLV_DRIVER_DRIVER_INTERNAL_H

#include "grammar/engine.h"
#include "library/stack_room.h"
#include "tolv/compat.h"

extern "C" {

/* One writer run over a finished tree (definitions extracted first where the format asks for
 * it). The writer changes the tree: print it once. Null for a format without a writer. */
char *export_node_tree(node **tree, int format, int extensions);

/* Parses the text of every RAW node of the list again as a document of its own, in place. */
node *process_raw_blocks(node *list, int extensions);

} // extern "C"

namespace tolv::driver {

// Deepest nesting of documents inside documents (list items in quotes in list items ...) that
// is parsed again. Each level costs a few native stack frames in every tree walk (reference
// extraction, the writers, freeing); 128 levels stays far inside a small thread stack while no
// real document comes near it.
constexpr int kMaxNestedDocuments = 128;

// Stack a nested document needs above the stack floor to be parsed again: the rule calls from
// its start rule down to a line of text. One that would start with less is kept as a plain run
// of its text like one past kMaxNestedDocuments (a parse whose every rule fails would drop it).
constexpr uintptr_t kNestedDocumentRoom = 32 << 10;

// The processor-time budget of one conversion, shared by its main parse and every nested
// parse of a RAW block, so that the whole conversion has one deadline.
struct Budget {
    clock_t deadline;
    bool timed_out = false;
    // Where the two deadline counters stand (check_timeout's count of checks, the engine's
    // cached calls left before its next reading), carried from each parse of the conversion to
    // the next: a conversion makes a nested parse for every list item and quote, and counters
    // started afresh in each would read the clock in each (two system calls per parse), or
    // never where every parse is small. 0: the engine's own starting count.
    uint32_t timeout_checks = 0;
    int32_t until_deadline_check = 0;
    // The calling thread's stack floor (tolv::stack_floor), read once for the conversion: every
    // parse of it fails its rule calls below it as past the depth bound, and a nested document
    // that would start below it is kept as text.
    uintptr_t stack_floor = 0;
};

// A budget starting now: the fixed allowance of a parse, plus time in proportion to the text's
// length (kTicksPerMegabyte, several times what a conversion of ordinary text takes) so that a
// large document is never abandoned for its size alone.
Budget budget_for(const char *text);
constexpr long kTicksPerMegabyte = 2 * CLOCKS_PER_SEC;

// Every budget is multiplied by the number in this environment variable, when it holds one from
// 0 to kLargestParseTimeFactor: the test suite sets it high, so that no test depends on how fast
// the build is (a sanitizer build runs several times slower), and a test of the deadline itself
// may set 0 (every conversion then passes its deadline at the first reading of the clock).
// The bound keeps the deadline inside the clock's range.
constexpr const char *kParseTimeFactorVariable = "TOLV_PARSE_TIME_FACTOR";
constexpr double kLargestParseTimeFactor = 1e6;
double parse_time_factor();

// The lists that all runs of one start rule over a text produced, joined in order.
struct ParsedDocument {
    node *tree = nullptr;   // owned
    node *labels = nullptr; // owned: LINKREFERENCE nodes of explicit labels
    bool timed_out = false;

    ParsedDocument() = default;
    ParsedDocument(const ParsedDocument &) = delete;
    ParsedDocument &operator=(const ParsedDocument &) = delete;
    ParsedDocument(ParsedDocument &&other) noexcept
        : tree(other.tree), labels(other.labels), timed_out(other.timed_out)
    {
        other.tree = other.labels = nullptr;
    }
    ParsedDocument &operator=(ParsedDocument &&) = delete;
    ~ParsedDocument();
};

// What the HTML writer calls before and after it prints each node of a list
// (scratch_pad.block_hook).
struct BlockHook {
    void (*call)(node *block, bool printed, void *context);
    void *context;
};

// The caller's image sizes (tolv_hooks.image_size), given to the writer.
struct ImageSizeHook {
    tolv_image_size_function call;
    void *context;
};

// export_node_tree, with `hook` and `image_size` (or none) given to the writer.
char *export_tree(node **tree, int format, int extensions, const BlockHook *hook,
                  const ImageSizeHook *image_size = nullptr);

// Runs `start` over `text` (borrowed) again and again until it no longer matches.
// With a budget, the parse has the budget's deadline and marks the budget when it passed it.
ParsedDocument parse(const char *text, int extensions, yyrule start, Budget *budget = nullptr);

node *process_raw_blocks_at(node *list, int extensions, int depth, Budget &budget);

} // namespace tolv::driver

#endif
