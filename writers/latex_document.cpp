/*
 * latex_document.cpp — a whole LaTeX, Memoir or Beamer document: the tree through its variant,
 * then (at DOCEND, or after the tree when the document has no metadata) the bibliography, the
 * footer and the end of document.
 */
#include "writers/latex_resources.h"
#include "writers/latex_writer.h"

namespace tolv::latex {

namespace {

void print_with_variant(GString *out, node *n, Writer &w)
{
    switch (w.format) {
    case MEMOIR_FORMAT:
        print_memoir(out, n, w);
        break;
    default:
        print_node(out, n, w);
        break;
    }
}

void print_footer(GString *out, Writer &w)
{
    scratch_pad *scratch = w.scratch;
    if (w.footer != nullptr) {
        pad(out, 2, scratch);
        g_string_append_printf(out, "\\input{%s}\n", w.footer.get());
    } else if (w.default_preamble) {
        pad(out, 2, scratch);
        g_string_append(out, default_footer(w.format));
    }
}

} // namespace

void print_document_end(GString *out, Writer &w)
{
    if (w.ended) return;
    w.ended = true;
    // The end of document only where a beginning was written: a LaTeX input of the
    // document's own, or the default preamble.
    const bool ends_document = w.complete && w.begun;
    if (w.format == BEAMER_FORMAT) {
        print_bibliography(
            out, w,
            "\\part{Bibliography}\n\\begin{frame}[allowframebreaks]\n\\frametitle{Bibliography}\n"
            "\\def\\newblock{}\n\\begin{thebibliography}{0}\n",
            "\\end{thebibliography}\n\\end{frame}\n\n");
        g_string_append(out, "\\mode<all>\n");
        print_footer(out, w);
        if (ends_document) g_string_append(out, "\n\\end{document}");
        g_string_append(out, "\\mode*\n");
        return;
    }
    print_bibliography(out, w, "\\begin{thebibliography}{0}", "\\end{thebibliography}");
    print_footer(out, w);
    if (ends_document) g_string_append(out, "\n\\end{document}");
}

} // namespace tolv::latex

extern "C" void print_latex_document(GString *out, node *tree, scratch_pad *scratch, int format)
{
    tolv::latex::Writer w(scratch, format);
    w.contents_pending =
        extension(FLAG_TABLE_OF_CONTENTS, scratch->extensions) && tolv::latex::has_headings(tree);
    w.review_marks = tolv::latex::holds_review_marks(tree, scratch);
    // A snippet goes into a document of someone else's: it brings the review macros that
    // document may lack.
    if (w.review_marks && !w.complete) tolv::latex::print_review_fallbacks(out);
    // A complete document without metadata has no block that could name its preamble: it gets
    // the default one. One with metadata decides in the metadata printer.
    if (w.complete && (tree == nullptr || tree->key != METADATA)) {
        w.default_preamble = true;
        g_string_append(out, tolv::latex::default_leader(format));
        g_string_append(out, tolv::latex::default_image_macros());
        if (w.review_marks) g_string_append(out, tolv::latex::default_review_macros());
        g_string_append(out, tolv::latex::default_begin(format));
        w.begun = true;
    }
    if (format == BEAMER_FORMAT)
        tolv::latex::print_beamer_siblings(out, tree, w);
    else
        for (node *n = tree; n != nullptr; n = n->next) tolv::latex::print_with_variant(out, n, w);
    tolv::latex::print_document_end(out, w);
}
