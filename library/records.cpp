/*
 * records.cpp — the per-call state records: parser_data (one parse), scratch_pad (one writer
 * run) and syncmap (a tree with its printed text). Each call of the library makes its own, so
 * conversions on different threads share nothing.
 */
#include "library/records.h"
#include "library/allocation.h"
#include "library/link_index.h"
#include "library/nodes.h"
#include "library/note_index.h"
#include "library/parse_utilities.h"
#include "library/processor_clock.h"
#include "library/unique_ids.h"
#include "tolv/compat.h"

#include <cstdlib>

extern "C" {

parser_data *mk_parser_data(const char *text, int extensions)
{
    return mk_parser_data_until(text, extensions,
                                tolv::thread_processor_clock() + TOLV_PARSE_TIME_TICKS);
}

parser_data *mk_parser_data_until(const char *text, int extensions, clock_t deadline)
{
    auto *data = static_cast<parser_data *>(tolv::checked_calloc(1, sizeof(parser_data)));
    data->charbuf = text;
    data->input = text;
    data->result = nullptr;
    data->extensions = extensions;
    data->labels = nullptr;
    data->timed_out = false;
    data->deadline = deadline;
    return data;
}

void free_parser_data(parser_data *data)
{
    if (data == nullptr) return;
    free_node_tree(data->result);
    free_node_tree(data->labels);
    std::free(data);
}

// Each list starts as one SENTINEL, so it is never null and entries consed in front keep the
// SENTINEL last.
scratch_pad *mk_scratch_pad(int extensions)
{
    auto *pad = static_cast<scratch_pad *>(tolv::checked_calloc(1, sizeof(scratch_pad)));
    pad->extensions = extensions;
    pad->track_output = extension(FLAG_TRACK_OUTPUT, extensions);
    pad->padded = 2;
    pad->baseheaderlevel = 1;
    pad->language = ENGLISH;
    try {
        pad->notes = mk_node(SENTINEL);
        pad->links = mk_node(SENTINEL);
        pad->used_notes = mk_node(SENTINEL);
    } catch (...) { // out of memory: the lists made so far go with the pad
        free_scratch_pad(pad);
        throw;
    }
    pad->max_footnote_number = 0;
    pad->writer_state = nullptr;
    return pad;
}

void free_scratch_pad(scratch_pad *pad)
{
    if (pad == nullptr) return;
    free_node_tree(pad->notes);
    free_node_tree(pad->links);
    free_node_tree(pad->used_notes);
    tolv::free_link_index(pad);
    tolv::free_note_index(pad);
    tolv::free_unique_ids(pad);
    delete pad->writer_state;
    std::free(pad);
}

syncmap *tolv_new_syncmap(void)
{
    return static_cast<syncmap *>(std::calloc(1, sizeof(syncmap)));
}

void tolv_free_syncmap(syncmap *map)
{
    if (map == nullptr) return;
    std::free(map->text);
    free_node_tree(map->tree);
    std::free(map);
}

bool extension(int flag, int extensions)
{
    return (flag & extensions) != 0;
}

} // extern "C"
