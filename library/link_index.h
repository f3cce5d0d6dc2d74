// The index of link targets by label, so that resolving a reference costs a lookup instead of a
// walk over every target (documents with thousands of headings register thousands of targets).
#ifndef TOLV_LIBRARY_LINK_INDEX_H
#define TOLV_LIBRARY_LINK_INDEX_H

#include "library/records.h"
#include "tolv/compat.h"

namespace tolv {

// The first node of scratch->links whose label is `label`, as a walk from the head finds it;
// null when there is none. Targets are only ever added at the head of the list, so the index
// is rebuilt when the head has changed since it was built.
const node *first_link_with_label(scratch_pad *scratch, const char *label);

void free_link_index(scratch_pad *scratch);

} // namespace tolv

#endif
