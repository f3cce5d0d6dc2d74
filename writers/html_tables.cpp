/*
 * html_tables.cpp — tables: captions, the column group from the alignment row, head and body
 * cells with alignment and spans.
 */
#include "writers/html_writer.h"

#include "tolv/owned_text.h"

#include <cstdlib>
#include <cstring>

namespace tolv::html {

namespace {

/* The alignment letter of a column, or 0 past the letters the alignment row gave (rows may
 * hold more cells than the row has letters). The length is known, so that a row of n cells
 * costs n and not n squared. */
char alignment_letter(const writers::TableCursor &table, int column)
{
    const char *letters = table.alignment;
    if (letters == nullptr || column < 0) return 0;
    const auto index = static_cast<size_t>(column);
    return index < table.alignment_length ? letters[index] : 0;
}

const char *column_line(char letter)
{
    switch (letter) {
    case 'C':
        return "<col style=\"text-align:center;\" class=\"extended\"/>\n";
    case 'L':
        return "<col style=\"text-align:left;\" class=\"extended\"/>\n";
    case 'R':
        return "<col style=\"text-align:right;\" class=\"extended\"/>\n";
    case 'c':
        return "<col style=\"text-align:center;\"/>\n";
    case 'r':
        return "<col style=\"text-align:right;\"/>\n";
    default:
        return "<col style=\"text-align:left;\"/>\n";
    }
}

} // namespace

void print_table(GString *out, node *table, scratch_pad *scratch)
{
    pad(out, 2, scratch);
    g_string_append(out, "<table>\n");
    node *rest = table->children;
    if (rest != nullptr && rest->key == TABLECAPTION) {
        print_table_caption(out, rest, scratch);
        while (rest != nullptr && rest->key == TABLECAPTION) rest = rest->next;
    }
    print_html_node_tree(out, rest, scratch);
    g_string_append(out, "</table>\n");
    scratch->padded = 1;
}

namespace {

/* The id a caption is found by: its label, else a label made from its text. */
char *caption_id(node *caption)
{
    node *first = caption->children;
    return first != nullptr && first->key == CAPTIONLABEL
               ? label_from_string(first->str != nullptr ? first->str : "")
               : label_from_node_tree(first);
}

} // namespace

/* A table has one caption element. The captions written above and below it (they follow one
 * another at the start of its children) all go into it, in that order and a line apart, each
 * keeping its id: the first on the caption, the others on a span of their own. */
void print_table_caption(GString *out, node *caption, scratch_pad *scratch)
{
    for (node *part = caption; part != nullptr && part->key == TABLECAPTION; part = part->next) {
        const bool first = part == caption;
        const tolv::OwnedText id(caption_id(part));
        const char *element = first ? "caption" : "span";
        if (!first) g_string_append(out, "<br/>");
        // A caption without letters has no id: an empty one would be no name at all.
        if (id != nullptr && *id != '\0') {
            g_string_append_printf(out, "<%s id=\"", element);
            print_attribute_text(out, id.get());
            g_string_append(out, "\">");
        } else {
            g_string_append_printf(out, "<%s>", element);
        }
        print_html_node_tree(out, part->children, scratch);
        if (!first) g_string_append(out, "</span>");
    }
    g_string_append(out, "</caption>\n");
}

void set_table_alignment(const node *separator, scratch_pad *scratch)
{
    writers::TableCursor &table = state(scratch).table;
    table.alignment = separator->str;
    table.alignment_length = separator->str != nullptr ? std::strlen(separator->str) : 0;
}

void print_table_head(GString *out, node *head, scratch_pad *scratch)
{
    g_string_append(out, "<colgroup>\n");
    if (const char *letters = state(scratch).table.alignment) {
        for (const char *p = letters; *p != '\0'; ++p) {
            if (*p != 'h') g_string_append(out, column_line(*p));
        }
    }
    g_string_append(out, "</colgroup>\n");
    state(scratch).table.cell_type = 'h';
    g_string_append(out, "\n<thead>\n");
    print_html_node_tree(out, head->children, scratch);
    g_string_append(out, "</thead>\n");
    state(scratch).table.cell_type = 'd';
}

void print_table_cell(GString *out, node *cell, scratch_pad *scratch)
{
    writers::TableCursor &table = state(scratch).table;
    char tag = table.cell_type;
    char letter = alignment_letter(table, table.column);
    if (letter == 'h') {
        /* A header column: its cells are header cells in the body too. */
        tag = 'h';
        ++table.column;
        letter = alignment_letter(table, table.column);
    }
    const char *style = "left";
    if (letter == 'C' || letter == 'c')
        style = "center";
    else if (letter == 'R' || letter == 'r')
        style = "right";
    g_string_append_printf(out, "\t<t%c style=\"text-align:%s;\"", tag, style);
    node *first = cell->children;
    if (first != nullptr && first->key == EXTENDEDCELL) {
        const size_t bars = first->str != nullptr ? std::strlen(first->str) : 0;
        g_string_append_printf(out, " colspan=\"%zu\"", bars + 1);
    }
    g_string_append(out, ">");
    scratch->padded = 2;
    print_html_node_tree(out, first, scratch);
    g_string_append_printf(out, "</t%c>\n", tag);
    /* The next cell starts past every column this one covers (header-column markers inside
     * the span are no columns), so that it takes its own column's alignment. */
    size_t covered = 1;
    if (first != nullptr && first->key == EXTENDEDCELL && first->str != nullptr)
        covered += std::strlen(first->str);
    ++table.column;
    for (size_t more = 1; more < covered; ++more) {
        if (alignment_letter(table, table.column) == 'h') ++table.column;
        ++table.column;
    }
}

} // namespace tolv::html
