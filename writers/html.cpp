/*
 * html.cpp — the HTML writer's dispatch: one case per node kind.
 *
 * Kinds with longer rules live beside this file: html_head.cpp (metadata and headings),
 * html_links.cpp (links, images, attributes), html_tables.cpp, html_notes.cpp (notes,
 * glossary, citations, endnotes), html_text.cpp (escaping, typography, math, code blocks,
 * Critic marks).
 */
#include "writers/html_writer.h"
#include "writers/review_marks.h"
#include "writers/typography.h"

#include <cstdio>
#include <limits>

namespace tolv::html {

uint32_t output_offset(const GString *out)
{
    if (out->len > std::numeric_limits<uint32_t>::max())
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(out->len);
}

} // namespace tolv::html

using namespace tolv::html;
using tolv::writers::Typography;

namespace {

/* A complete document opens its body before the first node that is not part of the head. */
void close_head_if_needed(GString *out, node *n, scratch_pad *scratch)
{
    State &own = state(scratch);
    if (!own.complete || own.head_closed) return;
    if (n->key == DOCEND || n->key == METADATA) return;
    open_page_body(out, n, scratch);
}

/* A key no grammar rule builds. The tree came from a faulty rule or a caller's hand; the
 * message names the key, and the node is skipped so that the rest of the document survives. */
void report_unknown_key(int key)
{
    std::fprintf(stderr, "print_html_node encountered unknown node key = %d\n", key);
}

void print_children(GString *out, node *n, scratch_pad *scratch)
{
    print_html_node_tree(out, n->children, scratch);
}

void print_paragraph(GString *out, node *n, scratch_pad *scratch)
{
    pad(out, 2, scratch);
    g_string_append(out, "<p>");
    n->out_start = output_offset(out);
    print_children(out, n, scratch);
    if (int32_t &note = state(scratch).footnote_para_counter; note != 0) {
        g_string_append_printf(
            out,
            " <a href=\"#fnref:%d\" title=\"return to article\" class=\"reversefootnote\">"
            "&#160;&#8617;</a>",
            note);
        note = 0;
    }
    g_string_append(out, "</p>");
    scratch->padded = 0;
}

/* Inline element around the children, with the node's output start inside the tags. */
void print_wrapped(GString *out, node *n, scratch_pad *scratch, const char *open, const char *close)
{
    g_string_append(out, open);
    n->out_start = output_offset(out);
    print_children(out, n, scratch);
    g_string_append(out, close);
}

void print_simple_list(GString *out, node *n, scratch_pad *scratch, const char *open,
                       const char *close)
{
    pad(out, 2, scratch);
    g_string_append(out, open);
    scratch->padded = 0;
    print_children(out, n, scratch);
    pad(out, 1, scratch);
    g_string_append(out, close);
    scratch->padded = 0;
}

/* Own output of one node, after the common preamble of print_html_node. */
void print_node_body(GString *out, node *n, scratch_pad *scratch)
{
    switch (n->key) {
    case LIST:
    case HEADINGSECTION:
    case BLOCKQUOTEMARKER:
    case NOTE:
    case CITATIONNOTE:
    case GLOSSARY:
        print_children(out, n, scratch);
        break;
    case STR:
        print_html_string(out, n->str, scratch);
        break;
    case SPACE:
        g_string_append(out, n->str);
        break;
    case RAWHTML:
        if (tolv::review::is_review_mark(n))
            print_review_mark(out, n, scratch);
        else
            g_string_append(out, n->str);
        break;
    case PARA:
        print_paragraph(out, n, scratch);
        break;
    case PLAIN:
        pad(out, 1, scratch);
        print_children(out, n, scratch);
        scratch->padded = 0;
        break;
    case LINEBREAK:
        g_string_append(out, "<br/>\n");
        break;
    case H1:
    case H2:
    case H3:
    case H4:
    case H5:
    case H6:
        print_heading(out, n, scratch);
        break;
    case METADATA:
        print_metadata(out, n, scratch);
        break;
    case METADATAKEY:
        print_metadata_key(out, n, scratch);
        break;
    case METADATAVALUE:
        print_metadata_value(out, n, scratch);
        break;
    case MATH:
        print_math(out, n, scratch);
        break;
    case STRONG:
        print_wrapped(out, n, scratch, "<strong>", "</strong>");
        break;
    case EMPH:
        print_wrapped(out, n, scratch, "<em>", "</em>");
        break;
    case LINK:
        print_link(out, n, scratch);
        break;
    case IMAGE:
    case IMAGEBLOCK:
        print_image(out, n, scratch);
        break;
    case NOTEREFERENCE:
        print_note_reference(out, n, scratch);
        break;
    case CODE:
        g_string_append(out, "<code>");
        print_html_string(out, n->str, scratch);
        g_string_append(out, "</code>");
        break;
    case APOSTROPHE:
        print_html_localized_typography(out, Typography::apostrophe, scratch);
        break;
    case ELLIPSIS:
        print_html_localized_typography(out, Typography::ellipsis, scratch);
        break;
    case ENDASH:
        print_html_localized_typography(out, Typography::en_dash, scratch);
        break;
    case EMDASH:
        print_html_localized_typography(out, Typography::em_dash, scratch);
        break;
    case SINGLEQUOTED:
        print_html_localized_typography(out, Typography::opening_single_quote, scratch);
        print_children(out, n, scratch);
        print_html_localized_typography(out, Typography::closing_single_quote, scratch);
        break;
    case DOUBLEQUOTED:
        print_html_localized_typography(out, Typography::opening_double_quote, scratch);
        print_children(out, n, scratch);
        print_html_localized_typography(out, Typography::closing_double_quote, scratch);
        break;
    case BLOCKQUOTE:
        pad(out, 2, scratch);
        g_string_append(out, "<blockquote>\n");
        scratch->padded = 2;
        print_children(out, n, scratch);
        pad(out, 1, scratch);
        g_string_append(out, "</blockquote>");
        scratch->padded = 0;
        break;
    case VERBATIM:
        print_verbatim(out, n, scratch);
        break;
    case DEFINITIONLIST:
        pad(out, 2, scratch);
        scratch->padded = 1;
        g_string_append(out, "<dl>\n");
        print_children(out, n, scratch);
        g_string_append(out, "</dl>");
        scratch->padded = 0;
        break;
    case TERM:
        pad(out, 1, scratch);
        g_string_append(out, "<dt>");
        print_children(out, n, scratch);
        g_string_append(out, "</dt>\n");
        scratch->padded = 1;
        break;
    case DEFINITION:
        pad(out, 1, scratch);
        scratch->padded = 1;
        g_string_append(out, "<dd>");
        print_children(out, n, scratch);
        g_string_append(out, "</dd>\n");
        scratch->padded = 0;
        break;
    case HORIZONTALRULE:
        pad(out, 2, scratch);
        g_string_append(out, "<hr />");
        scratch->padded = 0;
        break;
    case ORDEREDLIST:
        print_simple_list(out, n, scratch, "<ol>", "</ol>");
        break;
    case BULLETLIST:
        print_simple_list(out, n, scratch, "<ul>", "</ul>");
        break;
    case LISTITEM:
        pad(out, 1, scratch);
        g_string_append(out, "<li>");
        scratch->padded = 2;
        n->out_start = output_offset(out);
        print_children(out, n, scratch);
        g_string_append(out, "</li>");
        scratch->padded = 0;
        break;
    case HTMLBLOCK:
        pad(out, 2, scratch);
        g_string_append(out, n->str);
        scratch->padded = 0;
        break;
    case TABLE:
        print_table(out, n, scratch);
        break;
    case TABLECAPTION:
        print_table_caption(out, n, scratch);
        break;
    case SEPARATORLINE:
        set_table_alignment(n, scratch);
        break;
    case TABLEHEAD:
        print_table_head(out, n, scratch);
        break;
    case TABLEBODY:
        g_string_append(out, "\n<tbody>\n");
        print_children(out, n, scratch);
        g_string_append(out, "</tbody>\n");
        break;
    case TABLEROW:
        g_string_append(out, "<tr>\n");
        state(scratch).table.column = 0;
        print_children(out, n, scratch);
        g_string_append(out, "</tr>\n");
        break;
    case CELL:
        print_table_cell(out, n, scratch);
        break;
    case GLOSSARYTERM:
        print_glossary_term(out, n, scratch);
        break;
    case ATTRKEY:
        print_attribute(out, n, scratch);
        break;
    case CITATIONREFERENCE:
    case NOTCITED:
        print_citation(out, n, scratch);
        break;
    case SUPERSCRIPT:
        /* The raised text is document text: escaped, so that x^<b>^ cannot inject markup. */
        g_string_append(out, "<sup>");
        print_html_string(out, n->str, scratch);
        g_string_append(out, "</sup>");
        break;
    case SUBSCRIPT:
        g_string_append(out, "<sub>");
        print_html_string(out, n->str, scratch);
        g_string_append(out, "</sub>");
        break;
    case CRITICADDITION:
    case CRITICDELETION:
    case CRITICSUBSTITUTION:
    case CRITICHIGHLIGHT:
    case CRITICCOMMENT:
        print_critic(out, n, scratch);
        break;
    case RAW:
        /* Every RAW block is re-parsed before writing; should one slip through, its text is
         * shown as text rather than lost. */
        print_html_string(out, n->str, scratch);
        break;
    case LOCMARKER:
    case DOCEND:
    case SOURCE:
    case TITLE:
    case CAPTIONLABEL:
    case EXTENDEDCELL:
    case LINKREFERENCE:
    case NOTELABEL:
    case GLOSSARYSORTKEY:
    case SENTINEL:
    /* Parts of another node, printed (or deliberately not printed) by their holder: a fence
     * word by its code block, an explicit label by its heading, a value by its key. Met on
     * their own (an explicit label in a compatibility-mode heading), they print nothing. */
    case FENCETYPE:
    case AUTOLABEL:
    case ATTRVALUE:
        break;
    default:
        report_unknown_key(n->key);
        break;
    }
}

} // namespace

extern "C" {

void print_html_node_tree(GString *out, node *list, scratch_pad *scratch)
{
    if (scratch->block_hook == nullptr) {
        for (node *n = list; n != nullptr; n = n->next) print_html_node(out, n, scratch);
        return;
    }
    for (node *n = list; n != nullptr; n = n->next) {
        scratch->block_hook(n, false, scratch->block_hook_context);
        print_html_node(out, n, scratch);
        scratch->block_hook(n, true, scratch->block_hook_context);
    }
}

void print_html_node(GString *out, node *n, scratch_pad *scratch)
{
    if (n == nullptr) return;
    close_head_if_needed(out, n, scratch);
    const bool track = scratch->track_output;
    if (track) n->out_start = output_offset(out);
    print_node_body(out, n, scratch);
    if (track && n->out_stop == 0) n->out_stop = output_offset(out);
}

} // extern "C"
