/*
 * odf_writer.h — the ODF writer: a parse tree as one OpenDocument text document in the flat,
 * single-file XML form (.fodt).
 *
 * The entry points are C functions named as the other writers' are; the pieces behind them live
 * in tolv::odf, one file per area: odf.cpp (the dispatch, paragraphs, blocks and lists),
 * odf_prologue.cpp (root element, styles, metadata), odf_text.cpp (escaping, code, math),
 * odf_links.cpp (links and images), odf_notes.cpp (notes, glossary entries, citations) and
 * odf_tables.cpp. All state lives in the scratch pad; nothing is global.
 *
 * Every piece of document text reaches the output through tolv::xml (xml_text.h), so the result
 * is well-formed XML whatever bytes the text holds; only the metadata key "odfheader", raw ODF
 * by intent, is copied as it stands.
 */
#ifndef TOLV_WRITERS_ODF_WRITER_H
#define TOLV_WRITERS_ODF_WRITER_H

#include "tolv/tolv.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The whole document: begin_odf_output, print_odf_node_tree, end_odf_output on one buffer. */
void print_odf_document(GString *out, node *tree, scratch_pad *scratch);

/* The prologue: XML declaration, root element, the metadata block of `tree` (if it has one) as
 * office:meta, fonts, styles, page styles, the raw "odfheader", and the opening of the body. */
void begin_odf_output(GString *out, node *tree, scratch_pad *scratch);
void print_odf_header(GString *out, node *tree, scratch_pad *scratch);
/* The closing tags (after opening the body, if nothing has). */
void end_odf_output(GString *out, node *tree, scratch_pad *scratch);
void print_odf_footer(GString *out, node *tree);

void print_odf_node_tree(GString *out, node *list, scratch_pad *scratch); /* each node in order */
void print_odf_node(GString *out, node *n, scratch_pad *scratch);        /* null prints nothing */

/* Paragraph text: escaped, four spaces a tab, a line end after two spaces a line break. */
void print_odf_string(GString *out, const char *text);
/* Code: escaped, every run of spaces kept (text:s), tabs and line ends as elements. */
void print_odf_code_string(GString *out, const char *text);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
namespace tolv::odf {

/* The paragraph style a PARA takes inside the block `odf_block` names. */
const char *paragraph_style(int block);

/* Runs `print` with `odf_block` set to `block`, restoring the enclosing block's value after. */
template <typename Print>
void within_block(scratch_pad *scratch, int block, Print print) {
    const int saved = scratch->odf_block;
    scratch->odf_block = block;
    print();
    scratch->odf_block = saved;
}

/* Prologue and metadata. */
void print_metadata_entry(GString *out, node *key, scratch_pad *scratch);
void print_metadata_value(GString *out, node *value); /* trimmed in place, as plain text */

/* Text. */
void print_math(GString *out, node *math);
void print_verbatim(GString *out, node *code, scratch_pad *scratch);
void print_code_span(GString *out, const char *text);
void print_comment_text(GString *out, const char *html); /* the inside of "<!-- ... -->" */
bool is_comment(const char *html);

/* Links and images. */
void print_link(GString *out, node *link, scratch_pad *scratch);
void print_image(GString *out, node *image, scratch_pad *scratch);

/* Notes, glossary entries and citations. */
void print_note_reference(GString *out, node *reference, scratch_pad *scratch);
void print_glossary_term(GString *out, node *term);
void print_citation(GString *out, node *citation, scratch_pad *scratch);

/* Tables. */
void print_table(GString *out, node *table, scratch_pad *scratch);

/* The length of a page's text column (the page styles' width less their margins), in inches:
 * relative image widths are given as a share of it. */
constexpr double kTextWidthInches = 6.5;

} // namespace tolv::odf
#endif

#endif
