// export_node_tree: one writer run over a finished tree, dispatched through the format table.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/driver_internal.h"
#include "driver/formats.h"
#include "library/gstring.h"
#include "library/nodes.h"
#include "library/parse_utilities.h"
#include "library/records.h"
#include "tolv/compat.h"
#include "writers/latex_writer.h"

char *tolv::driver::export_tree(node **tree, int format, int extensions, const BlockHook *hook,
                                const ImageSizeHook *image_size)
{
    const tolv::driver::FormatRow *row = tolv::driver::format_row(format);
    if (!row) {
        // A host linking the library passes codes of its own making: a wrong one is reported
        // and converts to nothing, it never ends the host.
        std::fprintf(stderr, "Unknown export format = %d\n", format);
        return nullptr;
    }
    const tolv::OwnedScratchPad owned_scratch(mk_scratch_pad(extensions));
    scratch_pad *scratch = owned_scratch.get();
    if (row->extracts_references) extract_references(tree, scratch);
    // LATEX_FORMAT becomes the variant the metadata key "latexmode" names.
    format = find_latex_mode(format, *tree);
    row = tolv::driver::format_row(format);
    if (!row->writer) return nullptr;
    if (hook) {
        scratch->block_hook = hook->call;
        scratch->block_hook_context = hook->context;
    }
    if (image_size) {
        scratch->image_size = image_size->call;
        scratch->image_size_context = image_size->context;
    }
    tolv::OwnedBuffer out(g_string_new(""));
    row->writer(out.get(), *tree, scratch, format);
    return g_string_free(out.release(), false);
}

extern "C" {

char *export_node_tree(node **tree, int format, int extensions)
{
    return tolv::driver::export_tree(tree, format, extensions, nullptr);
}

} // extern "C"
