/*
 * html_notes.cpp — note references, glossary terms, citations and the endnote list.
 *
 * Notes are numbered by first reference (the utilities keep `used_notes` newest first, so a
 * note's number is its distance from the list's end). The endnotes print in number order.
 */
#include "library/note_index.h"
#include "writers/html_writer.h"

#include <vector>

namespace tolv::html {

namespace {

/* Entries of `used_notes` from `from` up to (not including) `until`, oldest first: the order
 * of their numbers. SENTINELs are no entries. */
std::vector<node *> notes_in_number_order(node *from, node *until)
{
    std::vector<node *> entries;
    for (node *n = from; n != nullptr && n != until; n = n->next) {
        if (n->key != SENTINEL) entries.push_back(n);
    }
    return {entries.rbegin(), entries.rend()};
}

void print_endnote(GString *out, node *note, int number, scratch_pad *scratch)
{
    pad(out, 1, scratch);
    if (note->key == CITATIONNOTE) {
        g_string_append_printf(
            out,
            "<li id=\"fn:%d\" class=\"citation\"><span class=\"citekey\" style=\"display:none\">",
            number);
        print_attribute_text(out, note->str);
        g_string_append(out, "</span>");
    } else {
        g_string_append_printf(out, "<li id=\"fn:%d\">\n", number);
    }
    scratch->padded = 2;
    /* Only a footnote's or glossary entry's first paragraph leads back to its reference; a
     * citation has no reference mark to return to, and no earlier note's number may linger. */
    state(scratch).footnote_para_counter = note->key == NOTE || note->key == GLOSSARY ? number : 0;
    print_html_node(out, note, scratch);
    state(scratch).footnote_para_counter = 0;
    pad(out, 1, scratch);
    g_string_append(out, "</li>");
}

} // namespace

void print_note_reference(GString *out, node *reference, scratch_pad *scratch)
{
    const int number = note_number_for_node(reference, scratch);
    if (number <= 0) {
        /* A reference without a definition or a fallback note: shown as written. */
        g_string_append(out, "[^");
        print_html_string(out, reference->str, scratch);
        g_string_append(out, "]");
        return;
    }
    node *note = used_note_for_number(scratch, number);
    const char *css_class =
        note != nullptr && note->key == GLOSSARY ? "footnote glossary" : "footnote";
    if (number > scratch->max_footnote_number) {
        g_string_append_printf(
            out, "<a href=\"#fn:%d\" id=\"fnref:%d\" title=\"see footnote\" class=\"%s\">[%d]</a>",
            number, number, css_class, number);
        scratch->max_footnote_number = number;
    } else {
        g_string_append_printf(out,
                               "<a href=\"#fn:%d\" title=\"see footnote\" class=\"%s\">[%d]</a>",
                               number, css_class, number);
    }
}

void print_glossary_term(GString *out, node *term, scratch_pad *scratch)
{
    g_string_append(out, "<span class=\"glossary name\">");
    if (term->children != nullptr) print_html_string(out, term->children->str, scratch);
    g_string_append(out, "</span>");
    if (term->next != nullptr && term->next->key == GLOSSARYSORTKEY) {
        g_string_append(out, "<span class=\"glossary sort\" style=\"display:none\">");
        print_html_string(out, term->next->str, scratch);
        g_string_append(out, "</span>");
    }
    g_string_append(out, ": ");
}

void print_citation(GString *out, node *citation, scratch_pad *scratch)
{
    if (citation->link_data == nullptr) return;
    const char *key = citation->link_data->label;
    const bool not_cited = citation->key == NOTCITED;
    const int number = note_number_for_label(key, scratch);
    if (number <= 0) {
        if (not_cited) {
            g_string_append(out, "<span class=\"notcited\" id=\"");
            print_attribute_text(out, key);
            g_string_append(out, "\"/>");
            return;
        }
        /* The citation as written, for a bibliography tool that runs later. */
        g_string_append(out, "<span class=\"externalcitation\">[");
        if (citation->children != nullptr) {
            print_html_node_tree(out, citation->children, scratch);
            g_string_append(out, "][");
        }
        g_string_append(out, "#");
        print_attribute_text(out, key);
        g_string_append(out, "]</span>");
        return;
    }
    cite_used_note(scratch, number);
    if (number > scratch->max_footnote_number) scratch->max_footnote_number = number;
    if (not_cited) {
        g_string_append_printf(out, "<span class=\"notcited\" id=\"%d\">", number);
    } else {
        g_string_append_printf(
            out, "<a class=\"citation\" href=\"#fn:%d\" title=\"Jump to citation\">[", number);
        if (citation->children != nullptr) {
            g_string_append(out, "<span class=\"locator\">");
            print_html_node(out, citation->children, scratch);
            g_string_append_printf(out, "</span>, %d]", number);
        } else {
            g_string_append_printf(out, "%d]", number);
        }
    }
    g_string_append(out, "<span class=\"citekey\" style=\"display:none\">");
    print_attribute_text(out, key);
    g_string_append(out, "</span>");
    g_string_append(out, not_cited ? "</span>" : "</a>");
}

} // namespace tolv::html

using namespace tolv::html;

extern "C" void print_html_endnotes(GString *out, scratch_pad *scratch)
{
    std::vector<node *> pending = notes_in_number_order(scratch->used_notes, nullptr);
    if (pending.empty()) return;
    pad(out, 2, scratch);
    g_string_append(out, "<div class=\"footnotes\">\n<hr />\n<ol>");
    int number = 0;
    while (!pending.empty()) {
        /* A note's body may reference notes not yet used; they join `used_notes` at its front
         * with the next numbers and are printed after the ones already known. */
        node *known_front = scratch->used_notes;
        for (node *note : pending) print_endnote(out, note, ++number, scratch);
        pending = notes_in_number_order(scratch->used_notes, known_front);
    }
    pad(out, 1, scratch);
    g_string_append(out, "</ol>\n</div>\n");
    scratch->padded = 0;
}
