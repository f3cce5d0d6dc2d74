// The rows of the format table, and the public queries over it.
#include "driver/formats.h"

#include "writers/html_writer.h"
#include "writers/latex_writer.h"
#include "writers/odf_writer.h"

#include <cstring>
#include <iterator>

namespace tolv::driver {
namespace {

void write_html(GString *out, node *tree, scratch_pad *scratch, int)
{
    print_html_document(out, tree, scratch);
}

void write_odf(GString *out, node *tree, scratch_pad *scratch, int)
{
    print_odf_document(out, tree, scratch);
}

// The only wrapper here that uses its format argument. It serves the LATEX, MEMOIR and BEAMER
// rows, and export_tree calls it with the code that find_latex_mode returned, so a conversion
// requested as LATEX_FORMAT can arrive here as another variant.
void write_latex(GString *out, node *tree, scratch_pad *scratch, int format)
{
    print_latex_document(out, tree, scratch, format);
}

void write_text(GString *out, node *tree, scratch_pad *scratch, int)
{
    print_text_node_tree(out, tree, scratch);
}

// The three calls append to the same buffer, so their order is the order of the output: opening,
// outline, closing. The row turns reference extraction off, so the tree still holds its
// definitions when it gets here.
void write_opml(GString *out, node *tree, scratch_pad *scratch, int)
{
    begin_opml_output(out, tree, scratch);
    print_opml_node_tree(out, tree);
    end_opml_output(out, tree, scratch);
}

void write_critic_accept(GString *out, node *tree, scratch_pad *scratch, int)
{
    print_critic_accept_node_tree(out, tree, scratch);
}

void write_critic_reject(GString *out, node *tree, scratch_pad *scratch, int)
{
    print_critic_reject_node_tree(out, tree, scratch);
}

void write_critic_highlight(GString *out, node *tree, scratch_pad *scratch, int)
{
    print_critic_html_highlight_node_tree(out, tree, scratch);
}

// Derives the fourth info field from the writer pointer, so the public info and
// tolv_format_available cannot disagree: a row built with a null writer stays known by code and
// name but is reported as unavailable.
constexpr FormatRow row(int code, const char *name, const char *summary, WriterFunction writer,
                        bool extracts_references)
{
    return {{code, name, summary, writer != nullptr}, writer, extracts_references};
}

// RTF is made from the complete HTML page by the rich-text layer, not by a tree writer, and
// SOURCE is the document's own text: both are codes of the document class, not rows here.
const FormatRow kFormats[] = {
    row(HTML_FORMAT, "html", "HTML (the default)", write_html, true),
    row(TEXT_FORMAT, "text", "the plain text of the metadata", write_text, true),
    row(LATEX_FORMAT, "latex", "LaTeX", write_latex, true),
    row(MEMOIR_FORMAT, "memoir", "LaTeX for the memoir class", write_latex, true),
    row(BEAMER_FORMAT, "beamer", "LaTeX for beamer slides", write_latex, true),
    row(OPML_FORMAT, "opml", "an OPML outline of the sections", write_opml, false),
    row(ODF_FORMAT, "odf", "OpenDocument flat text (.fodt)", write_odf, true),
    row(CRITIC_ACCEPT_FORMAT, "accept", "the source with every change accepted",
        write_critic_accept, false),
    row(CRITIC_REJECT_FORMAT, "reject", "the source with every change rejected",
        write_critic_reject, false),
    row(CRITIC_HIGHLIGHT_FORMAT, "highlight", "the source with the changes marked in HTML",
        write_critic_highlight, false),
};

} // namespace

// The array belongs to the library and lives as long as the process, so callers keep pointers into
// it without freeing them.
const FormatRow *format_rows(std::size_t &count)
{
    count = std::size(kFormats);
    return kFormats;
}

// Compares codes instead of indexing by them, so rows can be reordered without changing what a
// code finds.
const FormatRow *format_row(int code)
{
    for (const FormatRow &row : kFormats)
        if (row.info.code == code) return &row;
    return nullptr;
}

} // namespace tolv::driver

extern "C" {

// False both for a code without a row and for a row without a writer; tolv_format_known tells the
// two apart.
bool tolv_format_available(int format)
{
    const tolv::driver::FormatRow *row = tolv::driver::format_row(format);
    return row && row->writer;
}

bool tolv_format_known(int format)
{
    return tolv::driver::format_row(format) != nullptr;
}

// Meant for walking the table from 0 until null: with ten rows, index 9 gives "highlight" and
// index 10 gives null.
const tolv_format_info *tolv_format_at(size_t index)
{
    std::size_t count = 0;
    const tolv::driver::FormatRow *rows = tolv::driver::format_rows(count);
    return index < count ? &rows[index].info : nullptr;
}

// The match is exact and case-sensitive: "latex" gives LATEX_FORMAT, while "LaTeX" gives -1, as do
// a null name and an unlisted one.
int tolv_format_for_name(const char *name)
{
    if (!name) return -1;
    std::size_t count = 0;
    const tolv::driver::FormatRow *rows = tolv::driver::format_rows(count);
    for (std::size_t i = 0; i < count; ++i)
        if (std::strcmp(rows[i].info.name, name) == 0) return rows[i].info.code;
    return -1;
}

} // extern "C"
