/*
 * latex_tables.cpp — tables as a tabulary inside a table float: captions first, then the
 * column row from the alignment letters, the head, the bodies and their cells.
 */
#include "tolv/owned_text.h"
#include "writers/latex_writer.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace tolv::latex {

namespace {

/* The number of columns a row spans: its cells, each widened by its extra bars. */
int row_width(const node *row)
{
    int width = 0;
    for (const node *cell = row->children; cell != nullptr; cell = cell->next) {
        if (cell->key != CELL) continue;
        const node *first = cell->children;
        const bool extended =
            first != nullptr && first->key == EXTENDEDCELL && first->str != nullptr;
        width += 1 + (extended ? static_cast<int>(std::strlen(first->str)) : 0);
    }
    return width;
}

/* The widest row of the table's head and bodies. */
int table_width(const node *table)
{
    int widest = 0;
    for (const node *part = table->children; part != nullptr; part = part->next) {
        if (part->key != TABLEHEAD && part->key != TABLEBODY) continue;
        for (const node *row = part->children; row != nullptr; row = row->next) {
            const int width = row_width(row);
            if (width > widest) widest = width;
        }
    }
    return widest;
}

void open_tabulary(GString *out, const char *alignment, Writer &w)
{
    std::string columns;
    for (const char *p = alignment != nullptr ? alignment : ""; *p != '\0'; ++p) {
        if (*p == 'h') continue;
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        // tabulary's own column kinds; any other letter would stop the compile.
        columns.push_back(letter == 'C' || letter == 'R' || letter == 'J' ? letter : 'L');
    }
    // A row with more cells than the alignment row has letters would be an extra '&'.
    const int width = w.table != nullptr ? table_width(w.table) : 0;
    if (static_cast<int>(columns.size()) < width) columns.resize(static_cast<size_t>(width), 'L');
    if (columns.empty()) columns.push_back('L');
    g_string_append_printf(out, "\\begin{tabulary}{\\textwidth}{@{}%s@{}} \\toprule\n",
                           columns.c_str());
    w.tabulary_open = true;
}

} // namespace

void print_table(GString *out, node *table, Writer &w)
{
    pad(out, 2, w.scratch);
    // A float cannot stand in a macro argument (a note): there the table stands in the text.
    const bool as_float = w.argument_depth == 0;
    if (as_float)
        g_string_append(out, "\\begin{table}[htbp]\n\\begin{minipage}{\\linewidth}\n");
    else
        g_string_append(out, "\\begin{center}\n");
    g_string_append(out, "\\setlength{\\tymax}{0.5\\linewidth}\n\\centering\n\\small\n");
    const node *outer = w.table;
    const bool outer_open = w.tabulary_open;
    w.table = table;
    w.tabulary_open = false;
    for (node *part = table->children; part != nullptr; part = part->next) {
        // Rows need their column row before them, even where the tree has none.
        if ((part->key == TABLEHEAD || part->key == TABLEBODY) && !w.tabulary_open)
            open_tabulary(out, nullptr, w);
        print_node(out, part, w);
    }
    if (!w.tabulary_open) open_tabulary(out, nullptr, w);
    w.table = outer;
    w.tabulary_open = outer_open;
    g_string_append(out, "\n\\end{tabulary}\n");
    if (as_float)
        g_string_append(out, "\\end{minipage}\n\\end{table}");
    else
        g_string_append(out, "\\end{center}");
    w.scratch->padded = 0;
}

void print_table_caption(GString *out, node *caption, Writer &w)
{
    node *first = caption->children;
    const tolv::OwnedText label(first != nullptr && first->key == CAPTIONLABEL
                                    ? label_from_string(first->str)
                                    : label_from_node_tree(first));
    ++w.moving_depth;
    const std::string text = print_to_string(first, w);
    --w.moving_depth;
    // \caption exists only in a float; in a note the caption is a line of text.
    if (w.argument_depth == 0)
        g_string_append_printf(out, "\\caption{%s}\n", text.c_str());
    else if (!text.empty())
        g_string_append_printf(out, "%s\\\\\n", text.c_str());
    g_string_append_printf(out, "\\label{%s}\n", label ? label.get() : "");
}

void print_separator_line(GString *out, node *separator, Writer &w)
{
    if (w.table == nullptr || w.tabulary_open) return; // a second one, or one outside a table
    open_tabulary(out, separator->str, w);
}

void print_table_body(GString *out, node *body, Writer &w)
{
    print_tree(out, body->children, w);
    if (body->next != nullptr && body->next->key == TABLEBODY)
        g_string_append(out, "\n\\midrule\n");
    else
        g_string_append(out, "\n\\bottomrule\n");
}

void print_cell(GString *out, node *cell, Writer &w)
{
    w.scratch->padded = 2;
    node *first = cell->children;
    const bool spans = first != nullptr && first->key == EXTENDEDCELL;
    if (spans) {
        const size_t bars = first->str != nullptr ? std::strlen(first->str) : 0;
        g_string_append_printf(out, "\\multicolumn{%zu}{c}{", bars + 1);
    }
    ++w.cell_depth;
    print_tree(out, first, w);
    --w.cell_depth;
    if (spans) g_string_append(out, "}");
    if (cell->next != nullptr && cell->next->key == CELL) g_string_append(out, "&");
}

} // namespace tolv::latex
