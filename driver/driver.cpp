// The conversion driver: the library's entry points. Each call makes its own parse records,
// engine state and scratch pad and releases them before it returns, so calls on different
// threads never share anything.
#include "library/allocation.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "driver/driver_internal.h"
#include "driver/engine_choice.h"
#include "driver/streamed_blocks.h"
#include "grammar/engine.h"
#include "library/gstring.h"
#include "library/input_bytes.h"
#include "library/node_arena.h"
#include "library/nodes.h"
#include "library/parse_utilities.h"
#include "library/processor_clock.h"
#include "library/records.h"
#include "tolv/compat.h"
#include "tolv/owned_text.h"
#include "writers/writers.h"

namespace {

using tolv::driver::ParsedDocument;

using tolv::OwnedText;

char *copy_of(const char *text)
{
    return tolv::checked_strdup(text ? text : "");
}

// The formats whose writers show review marks (the review tokens of the pre-pass) their own
// way. OPML and the metadata text have no way to show a change, so they get the changes
// rejected, as the library always gave them.
bool shows_review_marks(int format)
{
    switch (format) {
    case HTML_FORMAT:
    case LATEX_FORMAT:
    case MEMOIR_FORMAT:
    case BEAMER_FORMAT:
    case ODF_FORMAT:
        return true;
    default:
        return false;
    }
}

// What the pre-pass prints: a Critic format's text, or (kReviewTokens) the marks as review
// tokens, for a conversion that shows the changes.
constexpr int kReviewTokens = -1;

int critic_format_for(int extensions, int format)
{
    if (extension(FLAG_CRITIC_REJECT, extensions))
        return extension(FLAG_CRITIC_ACCEPT, extensions) && shows_review_marks(format)
                   ? kReviewTokens
                   : CRITIC_REJECT_FORMAT;
    return CRITIC_ACCEPT_FORMAT;
}

char *review_tokens_of(node *tree)
{
    tolv::OwnedBuffer out(g_string_new(""));
    print_critic_review_node_tree(out.get(), tree, nullptr);
    return g_string_free(out.release(), false);
}

bool is_critic_format(int format)
{
    return format == CRITIC_ACCEPT_FORMAT || format == CRITIC_REJECT_FORMAT ||
           format == CRITIC_HIGHLIGHT_FORMAT;
}

// The text with its Critic changes accepted, rejected or highlighted (`critic_format`). A text
// that DocForCritic cannot read as a whole (a stray opening sequence that begins no complete
// mark) gives no tree; the text is then returned unchanged, so that one typo cannot blank the
// whole document. The pass reads the caller's text before any other preparation, so it is the
// one that replaces the bytes reserved by the engine (see library/input_bytes.h). A pass past
// its deadline gives null with TOLV_STATUS_PARSE_TIMEOUT: its tree would hold only part of the
// text.
char *critic_pass(const char *text, int extensions, int critic_format, tolv_status &status)
{
    const std::string clean = tolv::without_reserved_bytes(text);
    tolv::driver::Budget budget = tolv::driver::budget_for(clean.c_str());
    ParsedDocument parsed =
        tolv::driver::parse(clean.c_str(), extensions, yy_DocForCritic, &budget);
    if (budget.timed_out) {
        status = TOLV_STATUS_PARSE_TIMEOUT;
        return nullptr;
    }
    if (!parsed.tree) return copy_of(clean.c_str());
    char *out = critic_format == kReviewTokens
                    ? review_tokens_of(parsed.tree)
                    : export_node_tree(&parsed.tree, critic_format, extensions);
    return out ? out : copy_of(clean.c_str());
}

// The pre-pass of a conversion, or null when none is asked for (or it failed: see `status`).
char *critic_prepass(const char *text, int extensions, int format, tolv_status &status)
{
    if (!extension(FLAG_CRITIC_ACCEPT | FLAG_CRITIC_REJECT, extensions)) return nullptr;
    return critic_pass(text, extensions, critic_format_for(extensions, format), status);
}

// A syncmap whose text is the failure message and which holds no tree.
// An empty syncmap; throws std::bad_alloc (mk_syncmap, for hosts, gives null).
syncmap *new_syncmap()
{
    return static_cast<syncmap *>(tolv::checked_calloc(1, sizeof(syncmap)));
}

syncmap *failed_syncmap()
{
    OwnedText message(copy_of(TOLV_PARSE_FAILURE_MESSAGE));
    syncmap *map = new_syncmap();
    map->text = message.release();
    return map;
}

// Hands the labels collected for explicit heading and caption labels to the end of the tree,
// where reference extraction finds them like written link references.
void attach_labels(ParsedDocument &parsed)
{
    if (!parsed.labels) return;
    if (parsed.tree) {
        node *last = parsed.tree;
        while (last->next) last = last->next;
        last->next = parsed.labels;
    } else {
        parsed.tree = parsed.labels;
    }
    parsed.labels = nullptr;
}

// The keys, or the value of `key`; null with *timed_out set when the parse was abandoned.
char *metadata_query(const char *text, int extensions, const char *key, bool keys, bool *timed_out)
{
    // The tree stays inside (the answer is a copy), so its nodes can live in an arena, which
    // also releases the ones an allocation failure leaves in no tree.
    tolv::NodeArenaScope arena;
    OwnedText prepared(preformat_text(text ? text : ""));
    tolv::driver::Budget budget = tolv::driver::budget_for(prepared.get());
    ParsedDocument parsed =
        tolv::driver::parse(prepared.get(), extensions, yy_DocForMetaDataOnly, &budget);
    *timed_out = parsed.timed_out;
    if (parsed.timed_out) return nullptr;
    return keys ? metadata_keys(parsed.tree) : metavalue_for_key(key, parsed.tree);
}

// A metadata query through the status form's contract: null with the reason on failure.
char *metadata_query_status(const char *text, int extensions, const char *key, bool keys,
                            tolv_status *status)
{
    tolv_status outcome = TOLV_STATUS_OK;
    char *out = nullptr;
    try {
        bool timed_out = false;
        out = metadata_query(text, extensions, key, keys, &timed_out);
        if (timed_out) outcome = TOLV_STATUS_PARSE_TIMEOUT;
    } catch (const std::bad_alloc &) {
        outcome = TOLV_STATUS_OUT_OF_MEMORY;
    }
    if (status) *status = outcome;
    return out;
}

// The older forms answer the failure message for an abandoned parse, as they always did.
char *metadata_query_or_message(const char *text, int extensions, const char *key, bool keys)
{
    tolv_status status = TOLV_STATUS_OK;
    char *out = metadata_query_status(text, extensions, key, keys, &status);
    if (status == TOLV_STATUS_PARSE_TIMEOUT) return copy_of(TOLV_PARSE_FAILURE_MESSAGE);
    return out;
}

} // namespace

namespace tolv::driver {

ParsedDocument::~ParsedDocument()
{
    free_node_tree(tree);
    free_node_tree(labels);
}

double parse_time_factor()
{
    // Read once: the setting is for a whole process (a test suite run under a sanitizer, which
    // makes every conversion several times slower, or a test that wants the deadline passed).
    static const double factor = [] {
        const char *setting = std::getenv(kParseTimeFactorVariable);
        if (!setting || !*setting) return 1.0;
        char *end = nullptr;
        const double value = std::strtod(setting, &end);
        return *end == '\0' && value >= 0 && value <= kLargestParseTimeFactor ? value : 1.0;
    }();
    return factor;
}

Budget budget_for(const char *text)
{
    const long long bytes = text ? static_cast<long long>(std::strlen(text)) : 0;
    const double ticks = double(TOLV_PARSE_TIME_TICKS + bytes * kTicksPerMegabyte / (1 << 20));
    Budget budget{
        static_cast<clock_t>(tolv::thread_processor_clock() + ticks * parse_time_factor())};
    budget.stack_floor = tolv::stack_floor();
    return budget;
}

ParsedDocument parse(const char *text, int extensions, yyrule start, Budget *budget)
{
    // Only the PEG engine parses yet: engine_for gives it every parse that asks for the line
    // engine, and counts them.
    [[maybe_unused]] const Engine parsing_engine = engine_for(extensions);
    // The engine and the parse records are released however the parse ends, an allocation
    // failure (std::bad_alloc, caught by the entry points) included.
    struct Records {
        parse_engine engine;
        parser_data *data = nullptr;
        Records() { yyinit(&engine); }
        ~Records()
        {
            yydeinit(&engine);
            free_parser_data(data);
        }
    } records;
    parse_engine &engine = records.engine;
    ParsedDocument parsed;
    Budget own = budget ? Budget{} : budget_for(nullptr);
    Budget &counted = budget ? *budget : own;
    parser_data *data = records.data = mk_parser_data_until(text, extensions, counted.deadline);
    data->timeout_checks = counted.timeout_checks;
    engine.until_deadline_check = counted.until_deadline_check;
    engine.stack_floor = counted.stack_floor;
    engine.data = data;

    // A run ends where no block matches the rest of the text; the next run goes on from there.
    // Every run's list is kept, joined in order, with its offsets made to count from the start
    // of the text like those of the first run: dropping an earlier run's list would lose text.
    node *last = nullptr;
    for (;;) {
        const int32_t run_start = engine.discarded;
        data->result = nullptr;
        if (!yyparse_from(&engine, start)) break;
        node *run = data->result;
        data->result = nullptr;
        // A run that consumed nothing would be repeated forever at the same place.
        const bool stuck = engine.discarded == run_start;
        if (!run) {
            if (stuck) break;
            continue;
        }
        if (run_start) add_offset_to_tree(run, run_start);
        if (last)
            last->next = run;
        else
            parsed.tree = run;
        last = run;
        while (last->next) last = last->next;
        if (stuck) break;
    }
    counted.timeout_checks = data->timeout_checks;
    counted.until_deadline_check = engine.until_deadline_check;
    parsed.labels = data->labels;
    data->labels = nullptr;
    parsed.timed_out = data->timed_out;
    if (budget && data->timed_out) budget->timed_out = true;
    return parsed;
}

// Re-parses the RAW blocks of a list. `depth` counts the documents nested around this list:
// past kMaxNestedDocuments (or with less than kNestedDocumentRoom left above the stack floor) a
// RAW block is not parsed again but kept as a plain run of its text,
// so that thousands of nested quotes or list levels degrade to text instead of building a tree
// deeper than the writers' recursion can safely walk.
node *process_raw_blocks_at(node *list, int extensions, int depth, Budget &budget)
{
    const int parse_flags = extensions | FLAG_NO_METADATA;
    for (node *n = list; n; n = n->next) {
        if (n->key == RAW) {
            const unsigned base = n->pos;
            // Released however the re-parse ends; it may live in the conversion's arena.
            struct NodeText {
                char *text;
                ~NodeText() { free_node_text(text); }
            } owned{n->str};
            char *text = owned.text;
            n->str = nullptr;
            n->key = LIST;
            if (depth >= kMaxNestedDocuments ||
                tolv::stack_pointer() < budget.stack_floor + kNestedDocumentRoom) {
                n->children = mk_list(PLAIN, mk_pos_str(text ? text : "", base, n->stop));
            } else if (text) {
                node *tail = nullptr;
                unsigned offset = base;
                for (char *piece = text; *piece;) {
                    if (*piece == '\x01') {
                        ++piece;
                        continue;
                    }
                    char *piece_end = std::strchr(piece, '\x01');
                    const size_t length =
                        piece_end ? size_t(piece_end - piece) : std::strlen(piece);
                    std::string chunk(piece, length);
                    ParsedDocument parsed = parse(chunk.c_str(), parse_flags, yy_Doc, &budget);
                    if (parsed.tree) {
                        add_offset_to_tree(parsed.tree, int(offset));
                        if (tail)
                            tail->next = parsed.tree;
                        else
                            n->children = parsed.tree;
                        tail = parsed.tree;
                        while (tail->next) tail = tail->next;
                        parsed.tree = nullptr;
                    }
                    offset += unsigned(length);
                    piece += length;
                }
            }
        }
        if (n->children) process_raw_blocks_at(n->children, extensions, depth + 1, budget);
    }
    return list;
}

} // namespace tolv::driver

using tolv::driver::Budget;
using tolv::driver::budget_for;
using tolv::driver::parse;
using tolv::driver::process_raw_blocks_at;

namespace {

yyrule start_rule_for(int format)
{
    return format == OPML_FORMAT ? yy_DocForOPML : yy_Doc;
}

// One conversion of `text` to `format`; null with the reason in `status` when it fails. A text
// the caller handed over (`handed` owns it) is released once its prepared form exists.
char *string_conversion(const char *text, int extensions, int format, tolv_status &status,
                        OwnedText *handed = nullptr,
                        const tolv::driver::ImageSizeHook *image_size = nullptr)
{
    // The tree stays inside: its nodes are released with the arena, after the tree itself.
    tolv::NodeArenaScope arena;
    if (!tolv_format_available(format)) {
        // Nothing to parse for: export_node_tree reports a code that names no format (and
        // converts it, like a format without a writer, to null).
        node *none = nullptr;
        std::free(export_node_tree(&none, format, extensions));
        status = TOLV_STATUS_FORMAT_UNAVAILABLE;
        return nullptr;
    }
    // The Critic formats are the source text with its changes processed: the Critic pass alone
    // gives that. (Their writers print only the runs and marks of DocForCritic; given the tree
    // of a whole document they would drop its text.)
    if (is_critic_format(format)) return critic_pass(text, extensions, format, status);
    OwnedText critic(critic_prepass(text, extensions, format, status));
    if (status != TOLV_STATUS_OK) return nullptr;
    OwnedText prepared(critic ? tolv::preformat(critic.get(), tolv::ReservedBytes::keep)
                              : preformat_text(text));
    // Neither the Critic pass's text nor a handed-over one is read again.
    critic.reset();
    if (handed) handed->reset();
    Budget budget = budget_for(prepared.get());
    ParsedDocument parsed = parse(prepared.get(), extensions, start_rule_for(format), &budget);
    prepared.reset(); // the tree holds copies of its text
    // HTML is printed block by block: the lists and quotes can wait for the writer, so that
    // their trees exist one at a time (streamed_blocks.cpp).
    const bool streamed = format == HTML_FORMAT && tolv::driver::block_streaming();
    tolv::driver::StreamedBlocks blocks{extensions, &budget, {}};
    if (!budget.timed_out) {
        if (streamed)
            tolv::driver::process_unstreamed_blocks(parsed.tree, blocks);
        else
            process_raw_blocks_at(parsed.tree, extensions, 0, budget);
    }
    if (budget.timed_out) {
        status = TOLV_STATUS_PARSE_TIMEOUT;
        return nullptr;
    }
    attach_labels(parsed);
    const tolv::driver::BlockHook hook{tolv::driver::stream_block, &blocks};
    OwnedText out(tolv::driver::export_tree(&parsed.tree, format, extensions,
                                            streamed ? &hook : nullptr, image_size));
    if (budget.timed_out) { // in a list or quote parsed for the writer
        status = TOLV_STATUS_PARSE_TIMEOUT;
        return nullptr;
    }
    // LATEX_FORMAT turns into the variant the metadata names, which this build may lack.
    if (!out) status = TOLV_STATUS_FORMAT_UNAVAILABLE;
    return out.release();
}

// Runs `body`; an allocation failure gives `failed` instead. The public entry points never let
// std::bad_alloc reach their caller, which may be C.
template <typename T, typename Body> T unless_out_of_memory(T failed, Body body)
{
    try {
        return body();
    } catch (const std::bad_alloc &) {
        return failed;
    }
}

// string_conversion through the status forms' contract: null with the reason on failure.
char *status_conversion(const char *text, int extensions, int format, tolv_status *status,
                        OwnedText *handed, const tolv::driver::ImageSizeHook *image_size = nullptr)
{
    tolv_status outcome = TOLV_STATUS_OK;
    char *out = nullptr;
    try {
        out = string_conversion(text ? text : "", extensions, format, outcome, handed, image_size);
    } catch (const std::bad_alloc &) {
        outcome = TOLV_STATUS_OUT_OF_MEMORY;
    }
    if (outcome != TOLV_STATUS_OK) {
        std::free(out);
        out = nullptr;
    }
    if (status) *status = outcome;
    return out;
}

// The parse tree as the conversion sees it, dumped; null with the reason in `status` on failure.
char *tree_dump(const char *text, int extensions, tolv_status &status)
{
    tolv::NodeArenaScope arena;
    OwnedText prepared(preformat_text(text));
    Budget budget = budget_for(prepared.get());
    ParsedDocument parsed = parse(prepared.get(), extensions, yy_Doc, &budget);
    if (!budget.timed_out) process_raw_blocks_at(parsed.tree, extensions, 0, budget);
    if (budget.timed_out) {
        status = TOLV_STATUS_PARSE_TIMEOUT;
        return nullptr;
    }
    // dump_node_tree answers null only when memory ran out (it never throws at a host).
    OwnedText tree(dump_node_tree(parsed.tree));
    OwnedText labels(dump_node_tree(parsed.labels));
    if (!tree || !labels) tolv::throw_out_of_memory();
    tolv::OwnedBuffer out(g_string_new(tree.get()));
    g_string_append(out.get(), labels.get());
    return g_string_free(out.release(), false);
}

} // namespace

extern "C" {

node *process_raw_blocks(node *list, int extensions)
{
    tolv::driver::Budget budget = tolv::driver::budget_for(nullptr);
    return tolv::driver::process_raw_blocks_at(list, extensions, 0, budget);
}

char *tolv_convert(const char *text, const tolv_options *options, tolv_status *status)
{
    return tolv_convert_with_hooks(text, options, nullptr, status);
}

char *tolv_convert_with_hooks(const char *text, const tolv_options *options,
                              const tolv_hooks *hooks, tolv_status *status)
{
    static const tolv_options defaults = {};
    if (!options) options = &defaults;
    // A handed text is the library's from here on, whatever the outcome.
    OwnedText handed(options->take_text ? const_cast<char *>(text) : nullptr);
    const int extensions = options->extensions;
    switch (options->output) {
    case TOLV_OUTPUT_DOCUMENT: {
        const bool sized = hooks && hooks->image_size;
        const tolv::driver::ImageSizeHook image_size{sized ? hooks->image_size : nullptr,
                                                     sized ? hooks->image_size_context : nullptr};
        return status_conversion(text, extensions, options->format, status,
                                 options->take_text ? &handed : nullptr,
                                 sized ? &image_size : nullptr);
    }
    case TOLV_OUTPUT_TREE_DUMP: {
        tolv_status outcome = TOLV_STATUS_OK;
        char *out = nullptr;
        try {
            out = tree_dump(text ? text : "", extensions, outcome);
        } catch (const std::bad_alloc &) {
            outcome = TOLV_STATUS_OUT_OF_MEMORY;
        }
        if (status) *status = outcome;
        return out;
    }
    case TOLV_OUTPUT_METADATA_KEYS:
        return metadata_query_status(text, extensions, nullptr, true, status);
    case TOLV_OUTPUT_METADATA_VALUE:
        return metadata_query_status(text, extensions, options->metadata_key, false, status);
    }
    // An output this library does not know (a newer caller's record) is no format it has.
    if (status) *status = TOLV_STATUS_FORMAT_UNAVAILABLE;
    return nullptr;
}

char *tolv_markdown_to_string(const char *text, int extensions, int format)
{
    tolv_status status = TOLV_STATUS_OK;
    const tolv_options options = {extensions, format, TOLV_OUTPUT_DOCUMENT, nullptr, false};
    char *out = tolv_convert(text, &options, &status);
    // The callers of this form know an abandoned parse by the failure message.
    if (status == TOLV_STATUS_PARSE_TIMEOUT)
        return unless_out_of_memory<char *>(nullptr,
                                            [] { return copy_of(TOLV_PARSE_FAILURE_MESSAGE); });
    return out;
}

syncmap *tolv_markdown_to_sync_map(const char *text, int extensions, int format)
{
    return unless_out_of_memory<syncmap *>(nullptr, [&]() -> syncmap * {
        // First: every tree below is released or handed out before it ends, so that after an
        // exception the nodes it made that are still in use are the orphans it frees.
        tolv::MallocNodeScope caller_frees_the_tree;
        extensions |= FLAG_TRACK_OUTPUT;
        tolv_status status = TOLV_STATUS_OK;
        if (is_critic_format(format)) {
            // As in markdown_to_string: the source with its changes processed. Its tree would be
            // the runs and marks of the Critic grammar, not a document tree, so none is kept.
            OwnedText processed(critic_pass(text ? text : "", extensions, format, status));
            if (status != TOLV_STATUS_OK) return failed_syncmap();
            syncmap *map = new_syncmap();
            map->text = processed.release();
            return map;
        }
        OwnedText critic(critic_prepass(text ? text : "", extensions, format, status));
        if (status != TOLV_STATUS_OK) return failed_syncmap();
        OwnedText prepared(
            critic ? tolv::preformat_for_sync_map(critic.get(), tolv::ReservedBytes::keep)
                   : preformat_text_for_sync_map(text));
        Budget budget = budget_for(prepared.get());
        ParsedDocument parsed = parse(prepared.get(), extensions, start_rule_for(format), &budget);
        if (!budget.timed_out) process_raw_blocks_at(parsed.tree, extensions, 0, budget);
        if (budget.timed_out) return failed_syncmap();
        attach_labels(parsed);
        OwnedText out(export_node_tree(&parsed.tree, format, extensions));
        syncmap *map = new_syncmap();
        map->text = out.release();
        map->tree = parsed.tree;
        parsed.tree = nullptr;
        return map;
    });
}

// The editor's tree has no failure message: a parse past its deadline gives no tree, and the
// text is shown without structure.
node *tolv_markdown_to_parse_tree(const char *text, int extensions)
{
    return unless_out_of_memory<node *>(nullptr, [&]() -> node * {
        tolv::MallocNodeScope caller_frees_the_tree; // first, as in the sync map
        OwnedText prepared(preformat_text_for_highlighting(text ? text : ""));
        Budget budget = budget_for(prepared.get());
        ParsedDocument parsed = parse(prepared.get(), extensions, yy_Doc, &budget);
        if (!budget.timed_out) process_raw_blocks_at(parsed.tree, extensions, 0, budget);
        if (budget.timed_out) return nullptr;
        node *tree = parsed.tree;
        parsed.tree = nullptr;
        return tree;
    });
}

bool tolv_has_metadata(const char *text, int extensions)
{
    return unless_out_of_memory<bool>(false, [&]() -> bool {
        tolv::NodeArenaScope arena;
        OwnedText prepared(preformat_text(text ? text : ""));
        Budget budget = budget_for(prepared.get());
        ParsedDocument parsed = parse(prepared.get(), extensions, yy_DocForMetaDataOnly, &budget);
        return parsed.tree && parsed.tree->key == METADATA;
    });
}

char *tolv_extract_metadata_keys(const char *text, int extensions)
{
    return unless_out_of_memory<char *>(nullptr, [&]() -> char * {
        return metadata_query_or_message(text, extensions, nullptr, true);
    });
}

char *tolv_extract_metadata_value(const char *text, int extensions, const char *key)
{
    return unless_out_of_memory<char *>(nullptr, [&]() -> char * {
        return metadata_query_or_message(text, extensions, key, false);
    });
}

char *tolv_version(void)
{
    return unless_out_of_memory<char *>(nullptr, [] { return copy_of(TOLV_VERSION_STRING); });
}

char *tolv_parse_tree_dump(const char *text, int extensions)
{
    const tolv_options options = {extensions, 0, TOLV_OUTPUT_TREE_DUMP, nullptr, false};
    return tolv_convert(text, &options, nullptr);
}

const char *tolv_status_message(tolv_status status)
{
    switch (status) {
    case TOLV_STATUS_OK:
        return "converted";
    case TOLV_STATUS_PARSE_TIMEOUT:
        return "the parse passed its deadline and was abandoned";
    case TOLV_STATUS_OUT_OF_MEMORY:
        return "out of memory";
    case TOLV_STATUS_FORMAT_UNAVAILABLE:
        return "the format is not available in this build";
    }
    return "unknown status";
}

} // extern "C"
