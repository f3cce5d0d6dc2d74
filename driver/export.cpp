// export_node_tree: one writer run over a finished tree, dispatched through the format table.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/formats.h"
#include "library/gstring.h"
#include "library/nodes.h"
#include "library/records.h"
#include "library/parse_utilities.h"
#include "driver/driver_internal.h"
#include "writers/latex_writer.h"
#include "tolv/tolv.h"

char *tolv::driver::export_tree(node **tree, int format, int extensions, const BlockHook *hook)
{
    const tolv::driver::FormatRow *row = tolv::driver::format_row(format);
    if (!row) {
        // A host linking the library passes codes of its own making: a wrong one is reported
        // and converts to nothing, it never ends the host.
        std::fprintf(stderr, "Unknown export format = %d\n", format);
        return nullptr;
    }
    scratch_pad *scratch = mk_scratch_pad(extensions);
    if (row->extracts_references) extract_references(tree, scratch);
    // LATEX_FORMAT becomes the variant the metadata key "latexmode" names.
    format = find_latex_mode(format, *tree);
    row = tolv::driver::format_row(format);
    if (!row->writer) {
        free_scratch_pad(scratch);
        return nullptr;
    }
    if (hook) {
        scratch->block_hook = hook->call;
        scratch->block_hook_context = hook->context;
    }
    GString *out = g_string_new("");
    row->writer(out, *tree, scratch, format);
    free_scratch_pad(scratch);
    return g_string_free(out, false);
}

extern "C" {

char *export_node_tree(node **tree, int format, int extensions)
{
    return tolv::driver::export_tree(tree, format, extensions, nullptr);
}

} // extern "C"
