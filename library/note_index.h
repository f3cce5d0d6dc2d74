// The index of a writer run's notes (footnotes, glossary entries and citation entries), so
// that looking a note up, numbering it and finding it by its number cost a lookup each instead
// of walks over every definition: documents with tens of thousands of notes were quadratic.
//
// The index mirrors the two lists of the scratch pad, which stay the notes' owners:
// `notes` (definitions not yet used) and `used_notes` (newest first; a note's number is its
// distance from the list's end, so numbers follow the order of first use and never change).
// Entries are only ever put at the head of either list, so whenever a head differs from the one
// the index last saw, the index takes in the new entries up to it (or, if that head is gone,
// reads the list again). A used note leaves `notes` only through note_index_move_to_used.
#ifndef TOLV_LIBRARY_NOTE_INDEX_H
#define TOLV_LIBRARY_NOTE_INDEX_H

#include "library/records.h"
#include "tolv/tolv.h"

namespace tolv {

// The number of the newest used note whose text is `text` exactly, or 0.
int used_note_number_for_text(scratch_pad *scratch, const char *text);

// The first node of `notes`, as a walk from the head finds it, whose text is `text`; or null.
node *unused_note_for_text(scratch_pad *scratch, const char *text);

// Moves a node that stands in `notes` to the front of `used_notes` and gives its number; a node
// that does not stand there stays where it is (0).
int note_index_move_to_used(scratch_pad *scratch, node *n);

// Puts a node that stands in no list at the front of `used_notes` and gives its number.
int note_index_add_used(scratch_pad *scratch, node *n);

// The used note numbered `number` (1 for the first used), or null.
node *used_note_for_number(scratch_pad *scratch, int number);

// How many notes have been used.
int used_note_total(scratch_pad *scratch);

// The used note numbered `number` becomes a citation entry (CITATIONNOTE); null if there is none.
node *cite_used_note(scratch_pad *scratch, int number);

// Among the used notes numbered 1 to `number`, how many are citation entries now.
int citation_ordinal(scratch_pad *scratch, int number);

void free_note_index(scratch_pad *scratch);

} // namespace tolv

#endif
