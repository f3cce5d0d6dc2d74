/*
 * latex.cpp — the LaTeX writer's dispatch: one case per node kind.
 *
 * Kinds with longer rules live beside this file: latex_head.cpp (metadata, headings),
 * latex_links.cpp (links, images), latex_notes.cpp (notes, glossary, citations,
 * bibliography), latex_tables.cpp, latex_text.cpp (escaping, typography, math, code, Critic
 * marks), latex_document.cpp (the whole document and its end), latex_memoir.cpp and
 * latex_beamer.cpp (the variants).
 */
#include "writers/latex_writer.h"
#include "writers/typography.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace tolv::latex {

using writers::Typography;

namespace {

/* A key no grammar rule builds: the tree came from a faulty rule or a caller's hand. The node
 * is skipped so that the rest of the document survives. */
void report_unknown_key(int key)
{
    std::fprintf(stderr, "print_latex_node encountered unknown node key = %d\n", key);
}

void print_children(GString *out, node *n, Writer &w)
{
    print_tree(out, n->children, w);
}

void print_wrapped(GString *out, node *n, Writer &w, const char *open, const char *close)
{
    g_string_append(out, open);
    print_children(out, n, w);
    g_string_append(out, close);
}

void print_environment(GString *out, node *n, Writer &w, const char *open, const char *close)
{
    pad(out, 2, w.scratch);
    g_string_append(out, open);
    w.scratch->padded = 0;
    print_children(out, n, w);
    pad(out, 1, w.scratch);
    g_string_append(out, close);
    w.scratch->padded = 0;
}

/* LaTeX nests list environments (quote and description among them) six deep, and itemize
 * and enumerate four deep each; one deeper stops the compile. Deeper lists are printed as
 * paragraphs with their marks, deeper quotes and definition lists as their contents. */
constexpr int max_list_nesting = 6;
constexpr int max_item_list_nesting = 4;

void print_list_environment(GString *out, node *n, Writer &w, const char *open, const char *close)
{
    if (w.list_depth >= max_list_nesting) {
        print_children(out, n, w);
        return;
    }
    ++w.list_depth;
    print_environment(out, n, w, open, close);
    --w.list_depth;
}

void print_flat_list(GString *out, node *list, Writer &w)
{
    int number = 0;
    for (node *item = list->children; item != nullptr; item = item->next) {
        if (item->key != LISTITEM) {
            print_node(out, item, w);
            continue;
        }
        pad(out, 2, w.scratch);
        if (list->key == ORDEREDLIST)
            g_string_append_printf(out, "%d.~", ++number);
        else
            g_string_append(out, "\\textbullet{}~");
        w.scratch->padded = 2;
        print_children(out, item, w);
        w.scratch->padded = 0;
    }
}

void print_item_list(GString *out, node *list, Writer &w)
{
    const bool ordered = list->key == ORDEREDLIST;
    int &kind_depth = ordered ? w.enumerate_depth : w.itemize_depth;
    if (w.list_depth >= max_list_nesting || kind_depth >= max_item_list_nesting) {
        print_flat_list(out, list, w);
        return;
    }
    ++w.list_depth;
    ++kind_depth;
    if (ordered)
        print_environment(out, list, w, "\\begin{enumerate}", "\\end{enumerate}");
    else
        print_environment(out, list, w, "\\begin{itemize}", "\\end{itemize}");
    --kind_depth;
    --w.list_depth;
}

/* Raw HTML has no LaTeX form; only a comment's text passes, as the author's own LaTeX. */
void print_html_comment(GString *out, const char *html, Writer &w)
{
    if (html == nullptr || std::strncmp(html, "<!--", 4) != 0) return;
    const size_t length = std::strlen(html);
    if (length < 7) return; // "<!--" and "-->" overlap: nothing between them
    std::string inner(html + 4, length - 7);
    g_string_append(out, inner.c_str());
    w.scratch->padded = 0;
}

void print_term(GString *out, node *term, Writer &w)
{
    pad(out, 2, w.scratch);
    g_string_append(out, "\\item");
    print_optional_argument(out, print_to_string(term->children, w));
    w.scratch->padded = 0;
}

void print_list_item(GString *out, node *item, Writer &w)
{
    pad(out, 1, w.scratch);
    g_string_append(out, "\\item ");
    w.scratch->padded = 2;
    const std::string body = print_to_string(item->children, w);
    // Text that begins with '[' ("[ ] a task") would be read as the item's label.
    if (!body.empty() && body[0] == '[') g_string_append(out, "{}");
    g_string_append(out, body.c_str());
    g_string_append(out, "\n");
    w.scratch->padded = 0;
}

void print_node_body(GString *out, node *n, Writer &w)
{
    scratch_pad *scratch = w.scratch;
    switch (n->key) {
    case LOCMARKER:
    case SOURCE:
    case TITLE:
    case CAPTIONLABEL:
    case EXTENDEDCELL:
    case LINKREFERENCE:
    case NOTELABEL:
    case GLOSSARYSORTKEY:
    case SENTINEL:
    /* Parts of another node, printed by their holder (a fence word by its code block, an
     * explicit label by its heading, attributes by their image); met alone they print
     * nothing. */
    case FENCETYPE:
    case AUTOLABEL:
    case ATTRKEY:
    case ATTRVALUE:
        break;
    case LIST:
    case HEADINGSECTION:
    case BLOCKQUOTEMARKER:
    case GLOSSARY:
    case NOTE:
    case CITATIONNOTE:
        print_children(out, n, w);
        break;
    case STR:
        print_latex_string(out, n->str);
        break;
    case SPACE:
        if (n->str != nullptr) g_string_append(out, n->str);
        break;
    case LINEBREAK:
        // "\\[" would read what follows as the optional space of the break: unless plain
        // text without a '[' follows, the break is closed with "{}".
        if (n->next == nullptr || ((n->next->key == STR || n->next->key == SPACE) &&
                                   (n->next->str == nullptr || n->next->str[0] != '[')))
            g_string_append(out, "\\\\\n");
        else
            g_string_append(out, "\\\\{}\n");
        break;
    case PARA:
        pad(out, 2, scratch);
        print_children(out, n, w);
        scratch->padded = 0;
        break;
    case PLAIN:
        pad(out, 1, scratch);
        print_children(out, n, w);
        scratch->padded = 0;
        break;
    case H1:
    case H2:
    case H3:
    case H4:
    case H5:
    case H6:
        print_heading(out, n, w);
        break;
    case METADATA:
        print_metadata(out, n, w);
        break;
    case METADATAKEY:
        print_metadata_key(out, n, w);
        break;
    case METADATAVALUE:
        trim_trailing_whitespace(n->str);
        print_latex_string(out, n->str);
        break;
    case DOCEND:
        print_document_end(out, w);
        break;
    case STRONG:
        print_wrapped(out, n, w, "\\textbf{", "}");
        break;
    case EMPH:
        print_wrapped(out, n, w, "\\emph{", "}");
        break;
    case CODE:
        g_string_append(out, "\\texttt{");
        print_latex_string(out, n->str);
        g_string_append(out, "}");
        break;
    case SUPERSCRIPT:
        g_string_append(out, "\\textsuperscript{");
        print_latex_string(out, n->str);
        g_string_append(out, "}");
        break;
    case SUBSCRIPT:
        g_string_append(out, "\\textsubscript{");
        print_latex_string(out, n->str);
        g_string_append(out, "}");
        break;
    case APOSTROPHE:
        print_latex_localized_typography(out, Typography::apostrophe, scratch);
        break;
    case ELLIPSIS:
        print_latex_localized_typography(out, Typography::ellipsis, scratch);
        break;
    case ENDASH:
        print_latex_localized_typography(out, Typography::en_dash, scratch);
        break;
    case EMDASH:
        print_latex_localized_typography(out, Typography::em_dash, scratch);
        break;
    case SINGLEQUOTED:
        print_latex_localized_typography(out, Typography::opening_single_quote, scratch);
        print_children(out, n, w);
        print_latex_localized_typography(out, Typography::closing_single_quote, scratch);
        break;
    case DOUBLEQUOTED:
        print_latex_localized_typography(out, Typography::opening_double_quote, scratch);
        print_children(out, n, w);
        print_latex_localized_typography(out, Typography::closing_double_quote, scratch);
        break;
    case MATH:
        print_math(out, n);
        break;
    case RAWHTML:
        if (review::is_review_mark(n))
            print_review_mark(out, n, w);
        else
            print_html_comment(out, n->str, w);
        break;
    case HTMLBLOCK:
        pad(out, 2, scratch);
        print_html_comment(out, n->str, w);
        break;
    case LINK:
        print_link(out, n, w);
        break;
    case IMAGE:
    case IMAGEBLOCK:
        print_image(out, n, w);
        break;
    case NOTEREFERENCE:
        print_note_reference(out, n, w);
        break;
    case CITATIONREFERENCE:
    case NOTCITED:
        print_citation(out, n, w);
        break;
    case GLOSSARYTERM:
        print_glossary_term(out, n, w);
        break;
    case BLOCKQUOTE:
        print_list_environment(out, n, w, "\\begin{quote}", "\\end{quote}");
        break;
    case VERBATIM:
        print_verbatim(out, n, w, false);
        break;
    case BULLETLIST:
    case ORDEREDLIST:
        print_item_list(out, n, w);
        break;
    case LISTITEM:
        print_list_item(out, n, w);
        break;
    case DEFINITIONLIST:
        print_list_environment(out, n, w, "\\begin{description}", "\\end{description}");
        break;
    case TERM:
        print_term(out, n, w);
        break;
    case DEFINITION:
        pad(out, 2, scratch);
        scratch->padded = 2;
        print_children(out, n, w);
        scratch->padded = 0;
        break;
    case HORIZONTALRULE:
        pad(out, 2, scratch);
        g_string_append(out, "\\begin{center}\\rule{3in}{0.4pt}\\end{center}\n");
        scratch->padded = 0;
        break;
    case TABLE:
        print_table(out, n, w);
        break;
    case TABLECAPTION:
        print_table_caption(out, n, w);
        break;
    case SEPARATORLINE:
        print_separator_line(out, n, w);
        break;
    case TABLEHEAD:
        print_children(out, n, w);
        g_string_append(out, "\\midrule\n");
        break;
    case TABLEBODY:
        print_table_body(out, n, w);
        break;
    case TABLEROW:
        print_children(out, n, w);
        g_string_append(out, "\\\\\n");
        break;
    case CELL:
        print_cell(out, n, w);
        break;
    case CRITICADDITION:
    case CRITICDELETION:
    case CRITICSUBSTITUTION:
    case CRITICHIGHLIGHT:
    case CRITICCOMMENT:
        print_critic(out, n);
        break;
    case RAW:
        /* Every RAW block is parsed again before writing; should one slip through, its text
         * is shown as text rather than lost. */
        print_latex_string(out, n->str);
        break;
    default:
        report_unknown_key(n->key);
        break;
    }
}

} // namespace

void close_head_if_needed(GString *out, node *n, Writer &w)
{
    if (n->key == DOCEND || n->key == METADATA) return;
    if (w.complete && !w.head_closed) {
        pad(out, 2, w.scratch);
        w.head_closed = true;
    }
    if (w.contents_pending) print_contents(out, w);
}

void print_node(GString *out, node *n, Writer &w)
{
    if (n == nullptr) return;
    close_head_if_needed(out, n, w);
    const char *review = review_wrapper(n, w);
    if (review != nullptr) g_string_append_printf(out, "\\%s{", review);
    print_node_body(out, n, w);
    if (review != nullptr) g_string_append(out, "}");
}

void print_tree(GString *out, node *list, Writer &w)
{
    for (node *n = list; n != nullptr; n = n->next) print_node(out, n, w);
}

} // namespace tolv::latex

/* The node-level entry points keep no writer state between calls: each call is a writer run
 * of its own over the nodes it is given. */
extern "C" {

void print_latex_node_tree(GString *out, node *list, scratch_pad *scratch)
{
    tolv::latex::Writer w(scratch);
    tolv::latex::print_tree(out, list, w);
}

void print_latex_node(GString *out, node *n, scratch_pad *scratch)
{
    tolv::latex::Writer w(scratch);
    tolv::latex::print_node(out, n, w);
}

} // extern "C"
