// The table of output formats: one row per format code. The dispatch in export_node_tree, the
// availability queries and through them the command line's format names and the document
// class all read it, so that adding a format is a writer and a row.
#ifndef TOLV_DRIVER_FORMATS_H
#define TOLV_DRIVER_FORMATS_H

#include <cstddef>

#include "library/gstring.h"
#include "library/records.h"
#include "tolv/compat.h"

namespace tolv::driver {

// Prints a whole tree (after reference extraction, where the row asks for it) in one format.
// `format` is the row's code, so that one writer can serve several rows (LaTeX, Memoir, Beamer).
using WriterFunction = void (*)(GString *out, node *tree, scratch_pad *scratch, int format);

struct FormatRow {
    tolv_format_info info;
    WriterFunction writer;    // null: a known code whose writer this build lacks
    bool extracts_references; // links, notes and glossary entries moved out before printing
};

// Every known format, in the order the command line lists them.
const FormatRow *format_rows(std::size_t &count);
// The row of a code, or null for a code that names no format.
const FormatRow *format_row(int code);

} // namespace tolv::driver

#endif
