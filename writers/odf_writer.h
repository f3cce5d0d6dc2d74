/*
 * odf_writer.h — the ODF writer: a parse tree as one OpenDocument text document in the flat,
 * single-file XML form (.fodt).
 *
 * The entry points are C functions named as the other writers' are (declared in
 * writers/writers.h); the pieces behind them live in tolv::odf, one file per area: odf.cpp (the
 * dispatch, paragraphs, blocks and lists), odf_prologue.cpp (root element, styles, metadata),
 * odf_title.cpp (the title block and the document's author and date fields), odf_text.cpp
 * (escaping, code, math), odf_links.cpp (links and images), odf_notes.cpp (notes, glossary entries,
 * citations) and odf_tables.cpp. The state of a run lives in the scratch pad and the writer's
 * State; nothing is global.
 *
 * Every piece of document text reaches the output through tolv::xml (xml_text.h), so the result
 * is well-formed XML whatever bytes the text holds; only the metadata key "odfheader", raw ODF
 * by intent, is copied as it stands.
 */
#ifndef TOLV_WRITERS_ODF_WRITER_H
#define TOLV_WRITERS_ODF_WRITER_H

#include "library/gstring.h"
#include "library/nodes.h"
#include "library/parse_utilities.h"
#include "library/records.h"
#include "tolv/compat.h"
#include "writers/writer_state.h"
#include "writers/writers.h"

#include <string>
#include <vector>

namespace tolv::odf {

/* The ODF writer's own state for a run (writers/writer_state.h). */
struct State final : tolv_writer_state {
    static constexpr char tag = 0;
    explicit State(const scratch_pad &) : tolv_writer_state(&tag) {}

    int32_t block = 0;          /* the kind of the block whose paragraphs are printed, or 0 */
    bool tables_framed = false; /* a table here stands in a frame (in a list item or a note) */
    /* The places being printed where LibreOffice refuses a note (note bodies, frames). A note
     * referenced first in one waits until the writer is out. */
    int32_t note_depth = 0;
    bool body_open = false;     /* the office:text element has been opened */
    writers::TableCursor table; /* the table being printed */
    /* Review changes (odf_review.cpp): whether each change so far (ctN is the N-th) is a
     * deletion, the changes whose end is still to come, and where in the output the list of
     * them is to stand (just inside office:text). */
    std::vector<bool> change_is_deletion;
    std::vector<size_t> open_changes;
    size_t tracked_changes_at = 0;
};

inline State &state(scratch_pad *scratch)
{
    return writers::own_state<State>(scratch);
}

/* The paragraph style a PARA takes inside the block `block` names (State::block). */
const char *paragraph_style(int block);

/* Runs `print` with State::block set to `block`, restoring the enclosing block's value after. */
template <typename Print> void within_block(scratch_pad *scratch, int block, Print print)
{
    State &own = state(scratch);
    const int saved = own.block;
    own.block = block;
    print();
    own.block = saved;
}

/* Prologue and metadata. */
void print_metadata_entry(GString *out, node *key, scratch_pad *scratch);
void print_metadata_value(GString *out, node *value); /* trimmed in place, as plain text */
/* The document's own field for the entry `key` whose label is "author" (dc:creator and
 * meta:initial-creator) or "date" (dc:date, when the date reads as one): true if written. */
bool print_title_field(GString *out, const char *label, node *key);
/* The title, authors and date of the metadata block as paragraphs at the top of the body. */
void print_title_block(GString *out, node *meta, scratch_pad *scratch);

/* Headings: the outline level a heading prints at (the metadata's base level added), and the
 * name of the bookmark around its text (its explicit label, else the label of its text), with
 * the nodes of that text in `content`. */
int outline_level(const node *heading, const scratch_pad *scratch);
std::string heading_bookmark(node *heading, node **content);

/* FLAG_TABLE_OF_CONTENTS: the paragraph styles of the index (in office:styles), and the tree
 * with the index of its section headings before its first block, after the title block. */
void print_contents_styles(GString *out);
void print_tree_with_contents(GString *out, node *tree, scratch_pad *scratch);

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
/* The notes first referenced where no note can stand (State::note_depth above 0), once the
 * writer is out of every such place; nothing otherwise. */
void print_waiting_notes(GString *out, scratch_pad *scratch);

/* Review marks (odf_review.cpp). */
void print_review_mark(GString *out, node *mark, scratch_pad *scratch);
/* The closing highlight mark of the opening one `open` among its later siblings, or null. */
node *highlight_end(node *open);
/* The siblings from `open` to `close` (a highlight's two marks) in a highlighted span. */
void print_highlight(GString *out, node *open, node *close, scratch_pad *scratch);
/* The text:tracked-changes list of the changes printed, put where State says; `meta` is the
 * metadata block (or null), whose date dates the changes. */
void insert_tracked_changes(GString *out, node *meta, scratch_pad *scratch);
/* The date of the metadata block `meta` (or null) as an XML Schema date-time, or empty. */
std::string document_date_time(node *meta);

/* Tables. */
void print_table(GString *out, node *table, scratch_pad *scratch);

/* The length of a page's text column (the page styles' width less their margins), in inches:
 * relative image widths are given as a share of it. */
constexpr double kTextWidthInches = 6.5;
/* The tallest an image is made: the text column is 9 in high, and an inch of it is kept for the
 * figure's caption, so that a figure fits on one page. */
constexpr double kImageHeightInches = 8.0;

} // namespace tolv::odf

#endif
