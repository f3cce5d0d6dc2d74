/*
 * latex_writer.h — the LaTeX writer and its Memoir and Beamer variants.
 *
 * The C entry points below are the writer's interface. Inside, every function takes a
 * tolv::latex::Writer: the scratch pad plus the state that only this writer keeps for one run
 * (whether a \begin{document} was written, what has been closed, whether the text at hand sits
 * inside a macro argument that cannot hold verbatim text or floats). The variants are thin:
 * they handle a few kinds of the nodes they reach directly and hand every other node to the
 * LaTeX writer, which prints descendants with its own rules.
 */
#ifndef TOLV_WRITERS_LATEX_WRITER_H
#define TOLV_WRITERS_LATEX_WRITER_H

#include "library/gstring.h"
#include "library/nodes.h"
#include "library/parse_utilities.h"
#include "library/records.h"
#include "tolv/compat.h"
#include "tolv/owned_text.h"
#include "writers/review_marks.h"
#include "writers/writer_state.h"

#include <string>
#include <unordered_set>
#include <vector>

extern "C" {

void print_latex_node_tree(GString *out, node *list, scratch_pad *scratch);
void print_latex_node(GString *out, node *n, scratch_pad *scratch);
void print_memoir_node_tree(GString *out, node *list, scratch_pad *scratch);
void print_memoir_node(GString *out, node *n, scratch_pad *scratch);
void print_beamer_node_tree(GString *out, node *list, scratch_pad *scratch);
void print_beamer_node(GString *out, node *n, scratch_pad *scratch);
void print_latex_string(GString *out, const char *text);
void print_latex_url(GString *out, const char *text);
void print_latex_endnotes(GString *out, scratch_pad *scratch);
void print_beamer_endnotes(GString *out, scratch_pad *scratch);
bool is_latex_complete_doc(node *meta); /* METADATA node; turns its keys into labels */
int find_latex_mode(int format, node *tree);

/* A whole document in one of LATEX_FORMAT, MEMOIR_FORMAT and BEAMER_FORMAT: the tree, the
 * bibliography and, for a complete document, its end (with the default preamble around a
 * document that names no LaTeX input of its own). */
void print_latex_document(GString *out, node *tree, scratch_pad *scratch, int format);

} // extern "C"

namespace tolv::latex {

struct Writer {
    explicit Writer(scratch_pad *pad, int variant = LATEX_FORMAT)
        : scratch(pad), format(variant), complete(extension(FLAG_COMPLETE, pad->extensions) &&
                                                  !extension(FLAG_SNIPPET, pad->extensions))
    {
    }

    scratch_pad *scratch;
    int format;                    // the variant: its document end and default preamble
    bool complete;                 // a complete document: FLAG_COMPLETE, or metadata asking so
    bool head_closed = false;      // the blank line after the metadata definitions is written
    bool default_preamble = false; // the shipped leader, begin and footer frame the document
    bool begun = false;            // a \begin{document} was written (ours or a LaTeX input's)
    bool ended = false;            // the bibliography and the end of document were written
    bool contents_pending = false; // FLAG_TABLE_OF_CONTENTS, headings to list, none listed yet
    int argument_depth = 0;        // >0 inside a macro argument (note, glossary, \mode<article>)
    int moving_depth = 0;          // >0 inside a heading or caption text (no link footnotes)
    bool in_frame = false;         // Beamer: inside a slide
    int list_depth = 0;            // list environments open (quote, description included)
    int itemize_depth = 0;         // itemize environments open
    int enumerate_depth = 0;       // enumerate environments open
    const node *table = nullptr;   // the table being printed
    bool tabulary_open = false;    // its tabulary environment has begun
    int cell_depth = 0;            // >0 inside a table cell
    std::vector<node *> notes_in_progress; // notes whose text is being printed, outermost first
    std::unordered_set<std::string>
        glossary_keys;         // entries defined so far (a set: thousands of them)
    OwnedText footer;          // the metadata's "LaTeX Footer", input at the end in place of ours
    bool review_marks = false; // the tree holds review marks: their macros are defined
    review::MarkKind review = review::MarkKind::none; // the change the text at hand is in
};

/* Node printing by the LaTeX rules; the variants call these for the kinds they leave. */
void print_node(GString *out, node *n, Writer &w);
void print_tree(GString *out, node *list, Writer &w);
void print_memoir(GString *out, node *n, Writer &w);
void print_beamer(GString *out, node *n, Writer &w);
void print_beamer_siblings(GString *out, node *list, Writer &w); // blocks outside slides framed

/* The check every variant makes before a node: a complete document's metadata definitions are
 * followed by one blank line before the body. */
void close_head_if_needed(GString *out, node *n, Writer &w);
/* FLAG_TABLE_OF_CONTENTS: whether the tree has headings to list, and \tableofcontents (in a
 * frame of its own for Beamer) while `contents_pending`, where the body begins. */
bool has_headings(node *tree);
void print_contents(GString *out, Writer &w);

/* Review marks (latex_review.cpp). */
/* Reads an opening or closing review mark into `w.review`, or prints a comment. */
void print_review_mark(GString *out, node *mark, Writer &w);
/* The macro that wraps `n` in the change the text at hand is in ("tolvdel"), or null: each
 * run of text is wrapped on its own, so that a change may run across emphasis, links and
 * paragraphs and every brace still closes where it opened. */
const char *review_wrapper(const node *n, const Writer &w);
/* Whether the tree, or a note of the pad, holds a review mark. */
bool holds_review_marks(node *tree, const scratch_pad *scratch);
/* The review macros for a document whose preamble is not the default one (a snippet, or a
 * LaTeX input of its own): definitions that stand in for those of review.tex where the
 * document has none. */
void print_review_fallbacks(GString *out);

/* Text forms (latex_text.cpp). */
void print_file_path(GString *out, const char *path); // for \includegraphics
bool is_includable_path(const char *path);            // local and free of what graphicx refuses
void print_key(GString *out, const char *key);        // citation and glossary keys
void print_optional_argument(GString *out, const std::string &text); // "[{...}]", ']' braced
std::string print_to_string(node *list, Writer &w); // the LaTeX of a list, separately
/* Where \footnote loses its text (inside another footnote, in a table cell), a note's text
 * stands in the text instead, in parentheses. */
bool notes_stand_inline(const Writer &w);
std::string inline_note(const std::string &body);
std::string raw_text(node *list); // the raw text of a list
void print_math(GString *out, node *math);
void print_verbatim(GString *out, node *code, Writer &w, bool indented);
void print_critic(GString *out, node *mark);

/* Head: metadata and headings (latex_head.cpp). */
void print_metadata(GString *out, node *meta, Writer &w);
void print_metadata_key(GString *out, node *key, Writer &w);
int heading_level(const node *heading, const scratch_pad *scratch); // clamped to 1 and above
void print_heading_text_and_label(GString *out, node *heading, Writer &w);
void print_heading(GString *out, node *heading, Writer &w);

/* Links and images (latex_links.cpp). */
void print_link(GString *out, node *link, Writer &w);
void print_image(GString *out, node *image, Writer &w);

/* Notes, glossary, citations, bibliography (latex_notes.cpp). */
void print_note_reference(GString *out, node *reference, Writer &w);
void print_glossary_term(GString *out, node *term, Writer &w);
void print_citation(GString *out, node *citation, Writer &w);
void print_bibliography(GString *out, Writer &w, const char *opening, const char *closing);

/* Tables (latex_tables.cpp). */
void print_table(GString *out, node *table, Writer &w);
void print_table_caption(GString *out, node *caption, Writer &w);
void print_separator_line(GString *out, node *separator, Writer &w);
void print_table_body(GString *out, node *body, Writer &w);
void print_cell(GString *out, node *cell, Writer &w);

/* The end of a document: bibliography, footer, \end{document} (latex_document.cpp). The
 * Beamer form wraps them as its DOCEND does. Written once, at DOCEND or after the tree. */
void print_document_end(GString *out, Writer &w);

} // namespace tolv::latex

#endif
