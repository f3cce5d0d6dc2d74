/*
 * latex_contents.cpp — the table of contents of FLAG_TABLE_OF_CONTENTS: LaTeX's own, which
 * gathers the sectioning commands on the first run and prints them (with page numbers and,
 * through hyperref, links) from the second. Beamer typesets nothing outside a frame, so there
 * the table has a frame of its own.
 */
#include "writers/heading_text.h"
#include "writers/latex_writer.h"

namespace tolv::latex {

bool has_headings(node *tree)
{
    bool found = false;
    tolv::writers::visit_headings(tree, [&found](node *) { found = true; });
    return found;
}

void print_contents(GString *out, Writer &w)
{
    w.contents_pending = false;
    pad(out, 2, w.scratch);
    if (w.format == BEAMER_FORMAT)
        g_string_append(out, "\\begin{frame}\n\\frametitle{\\contentsname}\n\\tableofcontents\n"
                             "\\end{frame}");
    else if (w.format == MEMOIR_FORMAT) // the starred form does not list the table itself
        g_string_append(out, "\\tableofcontents*");
    else
        g_string_append(out, "\\tableofcontents");
    w.scratch->padded = 0;
}

} // namespace tolv::latex
