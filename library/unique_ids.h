// Element ids kept unique within one writer run: the first element of a natural id keeps it,
// later ones get "-1", "-2" ... appended.
#ifndef TOLV_LIBRARY_UNIQUE_IDS_H
#define TOLV_LIBRARY_UNIQUE_IDS_H

#include <string>

#include "library/records.h"

namespace tolv {

// Notes an id that some element of the document has before any is given out, so that no
// suffixed id takes it: the automatic cross-reference to that id then reaches the first
// element that has it naturally.
void reserve_natural_id(scratch_pad *scratch, const std::string &id);

// The id to print for an element whose natural id is `id` (never empty): `id` itself when no
// element printed before has it, otherwise `id` with the first suffix "-N" that is neither
// given out nor reserved.
std::string take_unique_id(scratch_pad *scratch, const std::string &id);

// Whether an element whose id would be `id` may have it: yes (and the id is given out) when no
// element printed before has it and no heading has it naturally. An element answered no prints
// no id, so that the first element keeps the id that links to it expect.
bool take_id_if_free(scratch_pad *scratch, const std::string &id);

void free_unique_ids(scratch_pad *scratch);

} // namespace tolv

#endif
