/*
 * odf_notes.cpp — footnotes, glossary entries and citations.
 *
 * A note is written where it is first referenced, as text:note; a later reference to the same
 * note points at it with text:note-ref instead of copying its body. Citations are endnotes
 * (the endnote pages carry the heading "Bibliography"). Notes are numbered by first use, so a
 * number above every number printed so far (`max_footnote_number`) marks a first reference.
 */
#include "writers/odf_writer.h"
#include "writers/xml_text.h"

#include <cstdio>
#include <string>

namespace tolv::odf {
namespace {

// The footnote configuration numbers a, b, c ... z, aa, ab ...; the application renumbers on
// loading, this is the citation text until then.
std::string letters_for(int number)
{
    std::string letters;
    for (int n = number; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), static_cast<char>('a' + (n - 1) % 26));
    return letters;
}

// Prints a note's body blocks inside text:note-body. A list item's limits do not reach into
// the note, whose body may hold any block.
void print_note_body(GString *out, node *note, int block, scratch_pad *scratch)
{
    const bool in_list_item = scratch->odf_flag;
    scratch->odf_flag = false;
    within_block(scratch, block, [&] {
        scratch->padded = 2;
        print_odf_node_tree(out, note->children, scratch);
        pad(out, 1, scratch);
    });
    scratch->odf_flag = in_list_item;
    g_string_append(out, "</text:note-body></text:note>");
    scratch->padded = 1;
}

void print_note_ref(GString *out, const char *note_class, const char *id, int number, const std::string &shown)
{
    g_string_append_printf(out,
        "<text:span text:style-name=\"Footnote_20_anchor\"><text:note-ref text:note-class=\"%s\""
        " text:reference-format=\"text\" text:ref-name=\"%s%d\">%s</text:note-ref></text:span>",
        note_class, id, number, shown.c_str());
}

} // namespace

void print_note_reference(GString *out, node *reference, scratch_pad *scratch)
{
    const int number = note_number_for_node(reference, scratch);
    node *note = number > 0 ? node_for_count(scratch->used_notes, number) : nullptr;
    if (note == nullptr) {
        // Neither a definition nor a fallback note: the reference as written.
        g_string_append(out, "[^");
        xml::append_text(out, reference->str);
        g_string_append(out, "]");
        return;
    }
    const std::string shown = letters_for(number);
    if (number <= scratch->max_footnote_number) {
        print_note_ref(out, "footnote", "ftn", number, shown);
        return;
    }
    scratch->max_footnote_number = number;
    g_string_append_printf(out,
        "<text:note text:id=\"ftn%d\" text:note-class=\"footnote\"><text:note-citation>%s"
        "</text:note-citation><text:note-body>\n",
        number, shown.c_str());
    print_note_body(out, note, NOTEREFERENCE, scratch);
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
    node *note = number > 0 ? node_for_count(scratch->used_notes, number) : nullptr;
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
        note->key = CITATIONNOTE;
        const int ordinal = cite_count_node_from_end(note);
        // The locator ("p. 42") belongs to this citation, not to the shared entry: it stands
        // before the mark, as it was written.
        if (!not_cited && citation->children != nullptr) {
            g_string_append(out, "[");
            print_odf_node_tree(out, citation->children, scratch);
            g_string_append(out, "]");
        }
        if (number <= scratch->max_footnote_number) {
            // The number as text, by printf: std::to_string would put a shared template's
            // static into the library's exported symbols.
            char shown[16];
            std::snprintf(shown, sizeof shown, "%d", ordinal);
            print_note_ref(out, "endnote", "cite", ordinal, shown);
        } else {
            scratch->max_footnote_number = number;
            g_string_append_printf(out,
                "<text:note text:id=\"cite%d\" text:note-class=\"endnote\"><text:note-citation>%d"
                "</text:note-citation><text:note-body>\n",
                ordinal, ordinal);
            print_note_body(out, note, CITATIONREFERENCE, scratch);
        }
    }
    if (citation->next != nullptr && citation->next->key == CITATIONREFERENCE) g_string_append(out, " ");
}

} // namespace tolv::odf
