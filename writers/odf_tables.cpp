/*
 * odf_tables.cpp — tables: the columns from the alignment row, head rows (repeated on every
 * page) and body rows, cells with their alignment, spans, padding and rules, and the captions
 * where they were written.
 *
 * The alignment row holds one letter per column, each perhaps preceded by 'h' (a header
 * column): the markers are no columns. A spanning cell is followed by the covered cells the
 * document model needs, and the next cell takes the alignment of the column it stands in.
 */
#include "tolv/owned_text.h"
#include "writers/odf_writer.h"
#include "writers/xml_text.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace tolv::odf {
namespace {

// The alignment letters of the columns, header-column markers left out.
std::string column_letters(const char *alignment)
{
    std::string letters;
    if (alignment == nullptr) return letters;
    for (const char *p = alignment; *p != '\0'; ++p)
        if (*p != 'h') letters.push_back(*p);
    return letters;
}

// The columns a cell covers: one, and one more for each extra bar that closed it.
size_t cell_span(const node *cell)
{
    const node *first = cell->children;
    if (first == nullptr || first->key != EXTENDEDCELL || first->str == nullptr) return 1;
    return std::strlen(first->str) + 1;
}

size_t row_width(const node *row)
{
    size_t width = 0;
    for (const node *cell = row->children; cell != nullptr; cell = cell->next)
        if (cell->key == CELL) width += cell_span(cell);
    return width;
}

// The widest row of the head and bodies: rows may hold more cells than the alignment row has
// letters, and every cell needs a column.
size_t widest_row(const node *table)
{
    size_t widest = 0;
    for (const node *part = table->children; part != nullptr; part = part->next) {
        if (part->key != TABLEHEAD && part->key != TABLEBODY) continue;
        for (const node *row = part->children; row != nullptr; row = row->next)
            if (row->key == TABLEROW && row_width(row) > widest) widest = row_width(row);
    }
    return widest;
}

// The paragraph style of a cell: its column's alignment, in the head's bold or the body's type.
const char *cell_style(char letter, bool heading)
{
    switch (letter) {
    case 'c':
    case 'C':
        return heading ? "Tolv-Table-Heading-Center" : "Tolv-Table-Center";
    case 'r':
    case 'R':
        return heading ? "Tolv-Table-Heading-Right" : "Tolv-Table-Right";
    default:
        return heading ? "Table_20_Heading" : "Tolv-Table";
    }
}

void print_cell(GString *out, node *cell, const std::string &letters, scratch_pad *scratch)
{
    const size_t column = static_cast<size_t>(state(scratch).table.column);
    const size_t span = cell_span(cell);
    g_string_append(
        out, "<table:table-cell table:style-name=\"Tolv-Cell\" office:value-type=\"string\"");
    if (span > 1) g_string_append_printf(out, " table:number-columns-spanned=\"%zu\"", span);
    const char letter = column < letters.size() ? letters[column] : 'l';
    g_string_append_printf(out, ">\n<text:p text:style-name=\"%s\">",
                           cell_style(letter, state(scratch).table.cell_type == 'h'));
    scratch->padded = 2;
    print_odf_node_tree(out, cell->children, scratch);
    g_string_append(out, "</text:p>\n</table:table-cell>\n");
    for (size_t covered = 1; covered < span; ++covered)
        g_string_append(out, "<table:covered-table-cell/>\n");
    state(scratch).table.column = static_cast<int32_t>(column + span);
}

void print_rows(GString *out, node *rows, const std::string &letters, scratch_pad *scratch)
{
    for (node *row = rows; row != nullptr; row = row->next) {
        if (row->key != TABLEROW) continue;
        g_string_append(out, "<table:table-row>\n");
        state(scratch).table.column = 0;
        for (node *cell = row->children; cell != nullptr; cell = cell->next)
            if (cell->key == CELL) print_cell(out, cell, letters, scratch);
        g_string_append(out, "</table:table-row>\n");
    }
}

// A caption's paragraph with a bookmark of its label; the table's own caption is numbered.
void print_caption(GString *out, node *caption, const char *style, bool numbered,
                   scratch_pad *scratch)
{
    node *first = caption->children;
    const tolv::OwnedText owned_name(
        first != nullptr && first->key == CAPTIONLABEL
            ? label_from_string(first->str != nullptr ? first->str : "")
            : label_from_node_tree(first));
    const char *name = owned_name.get();
    g_string_append_printf(out, "<text:p text:style-name=\"%s\"><text:bookmark text:name=\"",
                           style);
    xml::append_attribute(out, name);
    g_string_append(out, "\"/>");
    if (numbered)
        g_string_append(
            out, "Table <text:sequence text:name=\"Table\" text:formula=\"ooow:Table+1\""
                 " style:num-format=\"1\"> Update Fields to calculate numbers</text:sequence>: ");
    print_odf_node_tree(out, first, scratch);
    g_string_append(out, "<text:bookmark-end text:name=\"");
    xml::append_attribute(out, name);
    g_string_append(out, "\"/></text:p>\n");
}

// The captions of a table stand first among its children: the one written above it, then the
// one below, or a single one. A single caption written above the table (its source offset
// before the head's) is printed above it; one without offsets (a tree
// built elsewhere) is printed below, as before.
bool caption_stands_above(const node *caption, const node *table)
{
    for (const node *part = table->children; part != nullptr; part = part->next)
        if (part->key == TABLEHEAD || part->key == TABLEBODY)
            return caption->stop != 0 && part->stop != 0 && caption->stop <= part->pos;
    return false;
}

void print_table_itself(GString *out, node *table, scratch_pad *scratch)
{
    std::string letters;
    for (node *part = table->children; part != nullptr; part = part->next) {
        if (part->key == SEPARATORLINE) {
            state(scratch).table.alignment = part->str;
            letters = column_letters(part->str);
        }
    }
    node *above = nullptr, *below = nullptr;
    node *first = table->children;
    if (first != nullptr && first->key == TABLECAPTION) {
        node *second =
            first->next != nullptr && first->next->key == TABLECAPTION ? first->next : nullptr;
        if (second != nullptr)
            above = first, below = second;
        else if (caption_stands_above(first, table))
            above = first;
        else
            below = first;
    }
    // The first caption is the table's own, numbered and the target of references to it; a
    // second one is printed as text beside the table.
    if (above != nullptr) print_caption(out, above, "Tolv-Caption-Above", above == first, scratch);
    size_t columns = letters.size();
    if (widest_row(table) > columns) columns = widest_row(table);
    if (columns == 0) columns = 1; // a table has at least one column
    g_string_append(out, "<table:table table:style-name=\"Tolv-Grid\">\n");
    for (size_t i = 0; i < columns; ++i) g_string_append(out, "<table:table-column/>\n");
    bool head_written = false;
    for (node *part = table->children; part != nullptr; part = part->next) {
        if (part->key == TABLEHEAD) {
            // Header rows repeat at the top of every page the table runs onto. A table has one
            // group of them; a second head (only a hand-built tree has one) is ordinary rows.
            const bool repeated = !head_written;
            head_written = true;
            if (repeated) g_string_append(out, "<table:table-header-rows>\n");
            state(scratch).table.cell_type = 'h';
            print_rows(out, part->children, letters, scratch);
            state(scratch).table.cell_type = 'd';
            if (repeated) g_string_append(out, "</table:table-header-rows>\n");
        } else if (part->key == TABLEBODY) {
            print_rows(out, part->children, letters, scratch);
        }
    }
    g_string_append(out, "</table:table>\n");
    if (below != nullptr) print_caption(out, below, "Standard", below == first, scratch);
    state(scratch).table.alignment = nullptr;
}

} // namespace

void print_table(GString *out, node *table, scratch_pad *scratch)
{
    pad(out, 2, scratch);
    State &own = state(scratch);
    if (!own.tables_framed) {
        print_table_itself(out, table, scratch);
        scratch->padded = 1;
        return;
    }
    // A list item holds only paragraphs, headings and lists, and LibreOffice drops a table in a
    // note: there the table stands in a frame of a paragraph of its own, as wide as the text.
    g_string_append_printf(
        out,
        "<text:p text:style-name=\"%s\"><draw:frame draw:style-name=\"fr1\""
        " text:anchor-type=\"as-char\" svg:width=\"%.2fin\" style:rel-width=\"100%%\""
        " draw:z-index=\"0\"><draw:text-box>\n",
        paragraph_style(own.block), kTextWidthInches);
    // LibreOffice refuses a note in a table in a frame: the notes wait for the frame's end.
    own.tables_framed = false;
    ++own.note_depth;
    print_table_itself(out, table, scratch);
    --own.note_depth;
    own.tables_framed = true;
    g_string_append(out, "</draw:text-box></draw:frame>");
    print_waiting_notes(out, scratch);
    g_string_append(out, "</text:p>\n");
    scratch->padded = 1;
}

} // namespace tolv::odf
