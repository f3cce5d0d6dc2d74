/*
 * engine.h — the backtracking PEG engine that runs the generated grammar.
 *
 * Rules match lazily read input; semantic actions are not run while matching but queued with
 * the capture bounds of the moment, and the queue runs in order once the start rule matched.
 * Backtracking therefore only truncates the queue. Labelled sub-results live in frames of a
 * value stack that queued push/set/pop operations build and tear down.
 */
#ifndef TOLV_ENGINE_H
#define TOLV_ENGINE_H

#include "library/records.h"
#include "tolv/compat.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct parse_engine parse_engine;
typedef struct queued_action queued_action;

/* Every action, grammar action or value-stack operation, has this signature. */
typedef void (*yyaction)(parse_engine *yy, char *text, int length, queued_action *entry,
                         parser_data *data);

/* A rule: nonzero when it matched (and advanced `pos`), zero when it failed (and left `pos`
 * and the queue as they were). */
typedef int (*yyrule)(parse_engine *yy);

/* Kept small (24 bytes): the queue holds every action of a document until the document ends. */
struct queued_action {
    int32_t begin; /* capture bounds when queued, or the count/slot of a stack operation */
    int32_t end;
    int32_t position; /* match position when queued: how LocMarker learns where it matched */
    yyaction action;
};

/* Slots of remembered runs (parse_engine::run_memo); the grammar compiler shares them out. */
#define TOLV_RUN_MEMO_SLOTS 8

struct parse_engine {
    /* The text read so far from the front of this parse call: a window of the caller's text,
     * read in place, or the engine's own copy of it (own_buf) once a 0xFF byte was met, which
     * the engine skips as a momentary end of the input. */
    const char *buf;
    char *own_buf;
    int32_t buf_capacity; /* bytes the text read may reach before buf grows (in place too, where
                           * it only paces the reading as the copy's growth does) */
    int32_t discarded;
    int32_t pos;
    int32_t limit;
    char *capture;
    int32_t capture_capacity;
    int32_t begin;
    int32_t end;
    queued_action *queue;
    int32_t queue_capacity;
    int32_t queue_count;
    node *value;
    node **frame;
    node **values;
    int32_t values_capacity;
    parser_data *data;

    /* Private to the engine. The capture text is refreshed lazily: a refresh only notes the
     * bounds, and the copy is made when an action can see it. The bytes below `limit` do not
     * change during a call, so the result is the copy an eager refresh would have made. */
    int32_t text_begin;
    int32_t text_end;
    int32_t depth;                /* rule nesting depth, bounded by depth_limit */
    int32_t depth_limit;          /* TOLV_MAX_RULE_DEPTH; 0 once the parse deadline passed, so that
                                   * every rule fails at once and the parse ends */
    int32_t until_deadline_check; /* cached calls left before the deadline is consulted */
    int32_t cached_depth;         /* depth of the innermost cached call under way, or -1 */
    int32_t cut_to;        /* while a call past the depth bound unwinds: the depth of the cached
                            * call that fails for it; -1 otherwise */
    int32_t bound;         /* the depth bound of this run: TOLV_MAX_RULE_DEPTH, or
                            * TOLV_SHALLOW_RULE_DEPTH in a run made again after reaching it */
    int32_t restart;       /* set when a run reached TOLV_MAX_RULE_DEPTH: it unwinds and is made
                            * again with the shallow bound */
    int32_t caching;       /* cached calls under way (sentinel bounds may be in flight) */
    uintptr_t stack_floor; /* a rule call whose frame lies below this address fails as one past
                            * the depth bound does: the thread's stack is running out (0: none) */
    uint32_t calls;        /* rule calls made so far (wraps): what a failed attempt cost */
    int32_t run_to;      /* queue entries below this have run already (tolv_run_finished_blocks) */
    int32_t released_to; /* queue entries below this have had their pages returned */
    node *labels_before_run; /* data->labels when the run began: the run's actions add before it */
    struct tolv_failure_cache *failures; /* failed attempts of cached rules, or null */
    struct tolv_closer_memo *closers;    /* where closing sequences lie ahead, or null */
    int32_t input_ended; /* the input's end (its NUL) was met by this parse call: every later
                          * probe past limit fails without a call of refill */
    /* Where the byte loops that read to a line end last ended, one slot per run table
     * (tolv_skip_run_remembered): the probes at a block start read the same line again and
     * again (both Setext checks, the underline test of the line before, the table's two pipe
     * tests), and a loop that starts inside a remembered run goes on from its end. The bytes
     * below `limit` do not change during a parse call; each call forgets them. */
    struct tolv_run_memo {
        const unsigned char *run; /* the loop's run table, or null */
        int32_t from, to;         /* every byte of [from, to) is in the run */
    } run_memo[TOLV_RUN_MEMO_SLOTS];
};

/* Deepest rule nesting a parse may reach. Each nested rule call costs a native stack frame;
 * a call past this depth fails, and with it the innermost cached rule attempt under way (every
 * rule inside it fails until it returns), so deeply nested constructs degrade to text instead
 * of overflowing the stack, and a cut-off rule's negative lookaheads cannot let the text
 * around it match as something else. Chosen to fit a 512 KiB thread stack with room to spare
 * under AddressSanitizer's larger frames. */
#define TOLV_MAX_RULE_DEPTH 2500

/* The bound of a run made again because it reached TOLV_MAX_RULE_DEPTH. Past a bound, openers
 * nested up to it are tried again from each of the levels above, so that the cost of hostile
 * nesting grows with the number of levels a bound allows; a run that reaches the deep bound is
 * hostile, and is made again with few. Real documents stay far below it (the deepest call in a
 * corpus of 14 MB of documents is at 99). */
#define TOLV_SHALLOW_RULE_DEPTH 250

/* Whether engine states set up from now on by the calling thread remember the failed
 * attempts of the grammar's cached rules (on by default). Results are the same either way,
 * only the time differs; the switch exists for the test that proves it. Returns the previous
 * setting. */
int tolv_engine_set_caching(int enabled);

/* Whether rules on the calling thread may fail at once when no closing sequence they need lies
 * ahead (on by default). Like the cache, it changes no result, only the time. Returns the
 * previous setting. */
int tolv_engine_set_closer_scan(int enabled);

/* A cached rule: `body` run through the failure cache under the rule's number `id`. */
int tolv_cached_call(parse_engine *yy, int id, yyrule body);

/* tolv_cached_call for a rule whose successes are tried again at once: a success is kept the
 * first time, not the second (Inlines, which Para parses and Plain parses again where Para
 * fails on the missing blank line: most paragraphs of tight lists). */
int tolv_cached_call_remembered(parse_engine *yy, int id, yyrule body);

/* A rule call at or past the depth limit, or below the stack floor: fails, and when the depth
 * bound or the stack (not the deadline) is the cause, starts the unwinding of the innermost
 * cached call, or in a run with TOLV_MAX_RULE_DEPTH the run's remake with the shallow bound.
 * Returns 0. */
int tolv_depth_cut(parse_engine *yy);

/* Calls cut off by the depth bound in engines of the calling thread so far. Below the bound the
 * cache changes no result; past it, a failure remembered at a position stands for every later
 * attempt there, whatever its depth, so the differential test compares only parses that made
 * no cut. */
unsigned long tolv_engine_depth_cuts(void);

/* Rule calls made by engines of the calling thread so far: the work of a parse, which a test
 * can compare across input sizes without reading a clock. */
unsigned long long tolv_engine_rule_calls(void);

/* A deadline counted in work instead of time, for tests that must not depend on the speed of
 * the build: once the engines of the calling thread have made `calls` rule calls in all (as
 * tolv_engine_rule_calls counts them), a parse fails as one past its deadline does. 0: none. */
void tolv_engine_set_call_limit(unsigned long long calls);

/* Inside the loop tail `id` (a function a cached call runs), after an iteration: what the tail
 * is known to give from the current position. -1: nothing known, go on. 0: it fails, and the
 * capture bounds are already what running the rest would have left. 1: it matches, and its
 * actions, its end and its bounds are already in place. */
int tolv_tail_known(parse_engine *yy, int id);

/* tolv_tail_known for a tail without any effect on the capture bounds (no capture, no
 * predicate): where nothing is known it notes the position, and when the tail fails, it is
 * remembered to fail from every position noted, since from each of them it does what it did
 * from where it began. A run of lines that a probe reads to its end is then read once, not
 * once from each of its lines. */
int tolv_pure_tail_known(parse_engine *yy, int id);

/* In the loop of a start rule, after each block: runs the actions queued so far, once enough
 * have gathered, and forgets the remembered successes that no later attempt can reach, so that
 * the queue and the cache's store hold one block's actions instead of the whole document's.
 * Always holds (returns 1), and changes no result: the stand-in bounds of the actions it runs
 * are resolved through the two cached calls open around the loop (the start rule and its loop
 * tail), and a run that is made again (past the depth bound) or fails undoes what they built.
 * Where it cannot resolve them (more cached calls open) it leaves the queue for the end. */
int tolv_run_finished_blocks(parse_engine *yy);

/* Whether engines of the calling thread run finished blocks' actions before the start rule
 * ends (on by default). Results are the same either way, only the memory differs; the switch
 * exists for the test that proves it. Returns the previous setting. */
int tolv_engine_set_block_runs(int enabled);

/* The most queued actions that waited to run at once in engines of the calling thread since
 * the last call (which resets it): a test can check that the queue stays as small as a block. */
long tolv_engine_take_largest_wait(void);

int yyparse_from(parse_engine *yy, yyrule start);
int yyparse(parse_engine *yy); /* yyparse_from with Doc */
void yyinit(parse_engine *yy);
void yydeinit(parse_engine *yy);
parse_engine *yyparse_new(parser_data *data);
void yyparse_free(parse_engine *yy);
void yy_input_func(char *destination, int *result, int max_size, parser_data *data);

/* Any rule of the grammar by its name ("Newline"), or null; for rule tests and tracing. */
yyrule tolv_rule_named(const char *name);

/* Start rules of the grammar. */
int yy_Doc(parse_engine *yy);
int yy_DocForCritic(parse_engine *yy);
int yy_DocForOPML(parse_engine *yy);
int yy_DocForMetaDataOnly(parse_engine *yy);

#ifdef __cplusplus
}
#endif

#endif /* TOLV_ENGINE_H */
