/*
 * odf_notes.cpp — footnotes, glossary entries and citations.
 *
 * A note is written where it is first referenced, as text:note; a later reference to the same
 * note points at it with text:note-ref instead of copying its body. Citations are endnotes
 * (the endnote pages carry the heading "Bibliography"). Notes are numbered by first use, so a
 * number above every number written so far (`max_footnote_number`) marks a note not yet written.
 *
 * LibreOffice refuses a document with a note inside a note or inside a table that stands in a
 * frame, and drops a note in an image's caption. A note first referenced in such a place is
 * referenced there with text:note-ref, and written right after the outermost note or frame, in
 * the order of the numbers.
 */
#include "library/note_index.h"
#include "writers/odf_writer.h"
#include "writers/xml_text.h"

#include <cstdio>
#include <string>

namespace tolv::odf {
namespace {

// How a note is named and shown: footnotes by their number ("ftn3") and shown by their ordinal
// among the footnotes (the notes configuration numbers them 1, 2, 3 through the document; the
// application renumbers on loading, this is the citation text until then), citations by their
// ordinal among the cited entries ("cite2", shown 2).
struct note_mark {
    const char *note_class;
    const char *id_prefix;
    int id;
    std::string shown;
};

note_mark mark_for(node *note, int number, scratch_pad *scratch)
{
    const int citations = citation_ordinal(scratch, number);
    const bool cited = note->key == CITATIONNOTE;
    // printf rather than std::to_string, whose shared template static would be exported.
    char shown[16];
    std::snprintf(shown, sizeof shown, "%d", cited ? citations : number - citations);
    if (cited) return {"endnote", "cite", citations, shown};
    return {"footnote", "ftn", number, shown};
}

void print_note_ref(GString *out, const note_mark &mark)
{
    g_string_append_printf(
        out,
        "<text:span text:style-name=\"Footnote_20_anchor\"><text:note-ref text:note-class=\"%s\""
        " text:reference-format=\"text\" text:ref-name=\"%s%d\">%s</text:note-ref></text:span>",
        mark.note_class, mark.id_prefix, mark.id, mark.shown.c_str());
}

// The whole text:note of an entry: its body blocks inside text:note-body. LibreOffice drops a
// table that stands in a note's body, so there, as in a list item, a table goes in a frame.
void print_note_element(GString *out, node *note, int number, scratch_pad *scratch)
{
    const note_mark mark = mark_for(note, number, scratch);
    g_string_append_printf(out,
                           "<text:note text:id=\"%s%d\" "
                           "text:note-class=\"%s\"><text:note-citation>%s</text:note-citation>"
                           "<text:note-body>\n",
                           mark.id_prefix, mark.id, mark.note_class, mark.shown.c_str());
    State &own = state(scratch);
    const bool tables_framed = own.tables_framed;
    own.tables_framed = true;
    ++own.note_depth;
    within_block(scratch, note->key == CITATIONNOTE ? CITATIONREFERENCE : NOTEREFERENCE, [&] {
        scratch->padded = 2;
        print_odf_node_tree(out, note->children, scratch);
        pad(out, 1, scratch);
    });
    --own.note_depth;
    own.tables_framed = tables_framed;
    g_string_append(out, "</text:note-body></text:note>");
    scratch->padded = 1;
}

// Writes the note numbered `number` where it is first referenced, or, inside another note's
// body, a reference to it that the note itself follows after the outermost note.
void print_first_reference(GString *out, node *note, int number, scratch_pad *scratch)
{
    if (state(scratch).note_depth > 0) {
        print_note_ref(out, mark_for(note, number, scratch));
        return;
    }
    scratch->max_footnote_number = number;
    print_note_element(out, note, number, scratch);
    print_waiting_notes(out, scratch);
}

} // namespace

void print_waiting_notes(GString *out, scratch_pad *scratch)
{
    if (state(scratch).note_depth > 0) return;
    // Writing a note that waited may make more wait, with higher numbers.
    while (scratch->max_footnote_number < used_note_total(scratch)) {
        const int waiting = scratch->max_footnote_number + 1;
        scratch->max_footnote_number = waiting;
        if (node *next = used_note_for_number(scratch, waiting))
            print_note_element(out, next, waiting, scratch);
    }
}

void print_note_reference(GString *out, node *reference, scratch_pad *scratch)
{
    const int number = note_number_for_node(reference, scratch);
    node *note = used_note_for_number(scratch, number);
    if (note == nullptr) {
        // Neither a definition nor a fallback note: the reference as written.
        g_string_append(out, "[^");
        xml::append_text(out, reference->str);
        g_string_append(out, "]");
        return;
    }
    if (number <= scratch->max_footnote_number)
        print_note_ref(out, mark_for(note, number, scratch));
    else
        print_first_reference(out, note, number, scratch);
}

void print_glossary_term(GString *out, node *term)
{
    g_string_append(out, "<text:p text:style-name=\"Glossary\">");
    if (term->children != nullptr) print_odf_string(out, term->children->str);
    g_string_append(out, ":</text:p>\n");
}

void print_citation(GString *out, node *citation, scratch_pad *scratch)
{
    const char *key = citation->link_data != nullptr ? citation->link_data->label : nullptr;
    const bool not_cited = citation->key == NOTCITED;
    const int number = note_number_for_label(key, scratch);
    node *note = used_note_for_number(scratch, number);
    if (note == nullptr) {
        // No entry in the document: the source form, for a bibliography tool run later.
        if (!not_cited) {
            g_string_append(out, "[");
            if (citation->children != nullptr) {
                print_odf_node_tree(out, citation->children, scratch);
                g_string_append(out, "][");
            }
            g_string_append(out, "#");
        }
        xml::append_text(out, key);
        if (!not_cited) g_string_append(out, "]");
    } else {
        cite_used_note(scratch, number);
        // The locator ("p. 42") belongs to this citation, not to the shared entry: it stands
        // before the mark, as it was written.
        if (!not_cited && citation->children != nullptr) {
            g_string_append(out, "[");
            print_odf_node_tree(out, citation->children, scratch);
            g_string_append(out, "]");
        }
        if (number <= scratch->max_footnote_number)
            print_note_ref(out, mark_for(note, number, scratch));
        else
            print_first_reference(out, note, number, scratch);
    }
    if (citation->next != nullptr && citation->next->key == CITATIONREFERENCE)
        g_string_append(out, " ");
}

} // namespace tolv::odf
