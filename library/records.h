/*
 * records.h — the state of one parse (parser_data) and of one writer run (scratch_pad).
 */
#ifndef TOLV_LIBRARY_RECORDS_H
#define TOLV_LIBRARY_RECORDS_H

#include <time.h>

#include "tolv/compat.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Processor time a parse may take before check_timeout reports that its deadline has passed,
 * in clock ticks. */
#define TOLV_PARSE_TIME_TICKS 3000000

/* State of one parse. */
typedef struct parser_data {
    const char *charbuf; /* borrowed read cursor */
    const char *input;   /* borrowed start of the parsed text */
    node *result;        /* owned: the document's block list */
    int32_t extensions;
    node *labels; /* owned: LINKREFERENCE nodes of explicit labels, newest first */
    bool timed_out;
    clock_t deadline;        /* processor clock at creation + 3,000,000 ticks */
    uint32_t timeout_checks; /* private: counts check_timeout calls between clock readings */
} parser_data;

/* A writer's own state, kept beside the shared state of a run (writers/writer_state.h). */
struct tolv_writer_state;

/* State of one writer run: the parts every writer shares. */
typedef struct scratch_pad {
    int32_t extensions; /* the caller's flags, never changed by a writer */
    int32_t padded;     /* line ends the output ends in, as far as the writer knows (pad) */
    int32_t baseheaderlevel;
    int32_t language; /* the quote language (enum tolv_quote_language) */
    node *notes;      /* owned, ends in a SENTINEL */
    node *links;      /* owned, ends in a SENTINEL */
    node *used_notes; /* owned, ends in a SENTINEL */
    int32_t max_footnote_number;
    struct tolv_link_index *link_index; /* private: links by label, built when first needed */
    struct tolv_note_index *note_index; /* private: notes by text and number (note_index.h) */
    struct tolv_unique_ids *unique_ids; /* private: element ids given out (unique_ids.h) */
    bool track_output; /* nodes record their output offsets (FLAG_TRACK_OUTPUT, sync maps) */
    /* Private to the driver: when set, the HTML writer calls it for each node of a list it
     * prints, just before printing the node (`printed` false) and just after (`printed` true),
     * so that a block's nested documents can be parsed when it is reached and its tree
     * released once it is printed. */
    void (*block_hook)(node *block, bool printed, void *context);
    void *block_hook_context;
    /* The caller's image sizes (tolv_hooks.image_size and its context), or null. */
    tolv_image_size_function image_size;
    void *image_size_context;
    /* Owned or null: the running writer's own state, made when the writer first needs it. */
    struct tolv_writer_state *writer_state;
} scratch_pad;

/* Quote languages of scratch_pad.language. */
enum tolv_quote_language {
    ENGLISH = 0,
    DUTCH = 1,
    FRENCH = 2,
    GERMAN = 3,
    GERMANGUILL = 4,
    SWEDISH = 5
};

parser_data *mk_parser_data(const char *text, int extensions);
/* mk_parser_data with a deadline already known (a conversion's budget), without reading the
 * clock: nested parses are many and small, and each reading is a system call. */
parser_data *mk_parser_data_until(const char *text, int extensions, clock_t deadline);
void free_parser_data(parser_data *data);
scratch_pad *mk_scratch_pad(int extensions);
void free_scratch_pad(scratch_pad *pad);
bool extension(int flag, int extensions);

#ifdef __cplusplus
}

#include <memory>

// The base of each writer's own state, released with the scratch pad that holds it. `kind`
// names the writer (the address of a tag of its own), so that a writer finds its state without
// run-time type information.
struct tolv_writer_state {
    explicit tolv_writer_state(const void *writer_kind) : kind(writer_kind) {}
    virtual ~tolv_writer_state() = default;
    tolv_writer_state(const tolv_writer_state &) = delete;
    tolv_writer_state &operator=(const tolv_writer_state &) = delete;

    const void *const kind;
};

namespace tolv {

struct ReleaseScratchPad {
    void operator()(scratch_pad *pad) const { free_scratch_pad(pad); }
};
struct ReleaseParserData {
    void operator()(parser_data *data) const { free_parser_data(data); }
};

// Records released when they go out of scope, however the scope ends.
using OwnedScratchPad = std::unique_ptr<scratch_pad, ReleaseScratchPad>;
using OwnedParserData = std::unique_ptr<parser_data, ReleaseParserData>;

} // namespace tolv
#endif

#endif
