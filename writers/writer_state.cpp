// See writer_state.h.
#include "writers/writer_state.h"

void pad(GString *out, int count, scratch_pad *scratch)
{
    if (out == nullptr || scratch == nullptr) return;
    // With padded 1 and count 2, one line end is appended; padded 2 appends none.
    while (scratch->padded < count) {
        g_string_append_c(out, '\n');
        --count;
    }
    scratch->padded = count - 1;
}
