/*
 * html_writer.h — internal pieces of the HTML writer, shared by the writers/html_*.cpp files.
 *
 * The writer's entry points (print_html_document, print_html_node, print_html_node_tree,
 * print_html_string, print_html_endnotes, is_html_complete_doc) are declared in
 * writers/writers.h, print_html_localized_typography in writers/typography.h. Everything here
 * prints into the caller's buffer and keeps its state in the scratch pad and the writer's State;
 * nothing is global.
 */
#ifndef TOLV_WRITERS_HTML_WRITER_H
#define TOLV_WRITERS_HTML_WRITER_H

#include "library/gstring.h"
#include "library/nodes.h"
#include "library/parse_utilities.h"
#include "library/records.h"
#include "tolv/compat.h"
#include "writers/writer_state.h"
#include "writers/writers.h"

#include <cstdint>
#include <string>

namespace tolv::html {

/* The HTML writer's own state for a run (writers/writer_state.h). It starts from the flags but
 * never goes back into them, so that `extensions` stays the caller's word. */
struct State final : tolv_writer_state {
    static constexpr char tag = 0;
    explicit State(const scratch_pad &shared)
        : tolv_writer_state(&tag), complete(extension(FLAG_COMPLETE, shared.extensions))
    {
    }

    bool complete;            /* a complete page: FLAG_COMPLETE, or metadata that makes one */
    bool head_closed = false; /* the complete page's head has been closed and its body opened */
    bool obfuscate = false;   /* the link at hand is a mailto link, whose text is obfuscated */
    int32_t footnote_para_counter = 0; /* the note whose last paragraph takes the back link */
    writers::TableCursor table;        /* the table being printed */
};

inline State &state(scratch_pad *scratch)
{
    return writers::own_state<State>(scratch);
}

/* Current output length as a node offset. Output beyond 4 GiB cannot be tracked in the
 * 32-bit offsets of a node; such offsets saturate rather than wrap. */
uint32_t output_offset(const GString *out);

/* Text escaped for use inside a double-quoted attribute value or element content: filler bytes
 * dropped, & < > " replaced by entities. Never obfuscated, whatever the scratch pad says; used
 * for every attribute built from document text (sources, classes, ids, keys). */
void print_attribute_text(GString *out, const char *text);

/* The random choice of the e-mail obfuscation: true picks the hexadecimal reference. */
bool obfuscation_picks_hex();

/* The opening of a complete page (TOLV_HTML_PAGE_OPENING), its html element with the lang
 * attribute of the metadata's "Language" key when the value is a language tag (or a language
 * named in English that has one). `tree` is the document, or its metadata block alone. */
void print_page_opening(GString *out, node *tree);

/* Closes the head of a complete page whose head is still open and opens its body, the title
 * taken from the first heading of `body` where the head has none. */
void open_page_body(GString *out, node *body, scratch_pad *scratch);

/* FLAG_TABLE_OF_CONTENTS: the tree with a nav of its headings, linked to them, before its
 * first block (after the head of a complete page). */
void print_tree_with_contents(GString *out, node *tree, scratch_pad *scratch);

/* A complete page needs a title element: where its head has none when the head closes, the
 * plain text of the first heading of `body` (the nodes after the head) gives one, else that of
 * its first paragraph, else "Untitled". */
void print_fallback_title(GString *out, node *body);

/* Document head: METADATA, METADATAKEY, METADATAVALUE. */
void print_metadata(GString *out, node *meta, scratch_pad *scratch);
void print_metadata_key(GString *out, node *key, scratch_pad *scratch);
void print_metadata_value(GString *out, node *value, scratch_pad *scratch);

/* Headings H1-H6. A heading's natural id is its explicit label or the label of its text (empty
 * when it has none or the flags give none); `content` (if not null) receives the nodes to print
 * as its text. Before the body is printed, every heading's natural id is reserved, so that the
 * first heading with an id keeps it and later ones with the same get "-1", "-2" ... */
std::string natural_heading_id(node *heading, scratch_pad *scratch, node **content);
void reserve_heading_ids(node *tree, scratch_pad *scratch);
void print_heading(GString *out, node *heading, scratch_pad *scratch);

/* Inline and block pieces with their own rules. */
void print_math(GString *out, node *math, scratch_pad *scratch);
void print_verbatim(GString *out, node *code, scratch_pad *scratch);

/* Links, images and their attribute lists. */
void print_link(GString *out, node *link, scratch_pad *scratch);
void print_image(GString *out, node *image, scratch_pad *scratch);
void print_attribute(GString *out, node *attribute, scratch_pad *scratch);

/* Tables. */
void print_table(GString *out, node *table, scratch_pad *scratch);
void print_table_caption(GString *out, node *caption, scratch_pad *scratch);
void print_table_head(GString *out, node *head, scratch_pad *scratch);
void set_table_alignment(const node *separator,
                         scratch_pad *scratch); /* the SEPARATORLINE's letters */
void print_table_cell(GString *out, node *cell, scratch_pad *scratch);

/* Notes, glossary entries and citations. */
void print_note_reference(GString *out, node *reference, scratch_pad *scratch);
void print_glossary_term(GString *out, node *term, scratch_pad *scratch);
void print_citation(GString *out, node *citation, scratch_pad *scratch);

/* Critic marks, printed as the highlight writer shows them. */
void print_critic(GString *out, node *mark, scratch_pad *scratch);
/* A review mark of the pre-pass (review_marks.h): the change and highlight elements, and a
 * comment as a span of class "critic comment" holding its text (html_review.cpp). */
void print_review_mark(GString *out, node *mark, scratch_pad *scratch);

} // namespace tolv::html

#endif
