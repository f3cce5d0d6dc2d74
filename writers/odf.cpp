/*
 * odf.cpp — the ODF writer's dispatch: one case per node kind, with paragraphs, headings, block
 * quotes, definitions and lists.
 *
 * A paragraph's style comes from the innermost block around it (State::block). No block is ever
 * printed inside a text:p: a tight list item's text (PLAIN) is a paragraph of its own, so code,
 * tables and nested lists stand beside it. State::tables_framed is set where a table cannot stand
 * on its own and goes in a frame instead: inside list items, which the document schema allows to
 * hold only paragraphs, headings and lists, and inside notes, where LibreOffice drops tables.
 */
#include "tolv/owned_text.h"
#include "writers/odf_writer.h"
#include "writers/review_marks.h"
#include "writers/typography.h"
#include "writers/xml_text.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace tolv::odf {

const char *paragraph_style(int block)
{
    switch (block) {
    case NOTEREFERENCE:
    case NOTE:
    case CITATIONREFERENCE:
    case NOTCITED:
        return "Footnote";
    case CODE:
    case VERBATIM:
        return "Preformatted_20_Text";
    case BLOCKQUOTE:
    case DEFINITION:
        return "Quotations";
    case ORDEREDLIST:
        return "P2";
    case BULLETLIST:
        return "P1";
    default:
        return "Standard";
    }
}

void print_metadata_value(GString *out, node *value)
{
    trim_trailing_whitespace(value->str);
    xml::append_text(out, value->str);
}

// Outline levels are positive; a base header level of 0 or below would make them 0 or less.
constexpr int kLowestOutlineLevel = 1;

int outline_level(const node *heading, const scratch_pad *scratch)
{
    const int level = scratch->baseheaderlevel + (heading->key - H1);
    return level < kLowestOutlineLevel ? kLowestOutlineLevel : level;
}

std::string heading_bookmark(node *heading, node **content)
{
    node *first = heading->children;
    *content = first;
    tolv::OwnedText name;
    if (first != nullptr && first->key == AUTOLABEL) {
        name.reset(label_from_string(first->str != nullptr ? first->str : ""));
        *content = first->next;
    } else {
        name.reset(label_from_node_tree(first));
    }
    return name ? std::string(name.get()) : std::string();
}

} // namespace tolv::odf

using namespace tolv::odf;
using tolv::writers::Typography;

namespace {

// The output length as a node offset. Output beyond 4 GiB cannot be tracked in the 32-bit
// offsets of a node; such offsets saturate rather than wrap.
uint32_t output_offset(const GString *out)
{
    return out->len > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                           : static_cast<uint32_t>(out->len);
}

void print_children(GString *out, node *n, scratch_pad *scratch)
{
    print_odf_node_tree(out, n->children, scratch);
}

void print_span(GString *out, const char *style, node *n, scratch_pad *scratch)
{
    g_string_append_printf(out, "<text:span text:style-name=\"%s\">", style);
    print_children(out, n, scratch);
    g_string_append(out, "</text:span>");
}

void print_text_span(GString *out, const char *style, const char *text)
{
    g_string_append_printf(out, "<text:span text:style-name=\"%s\">", style);
    tolv::xml::append_text(out, text);
    g_string_append(out, "</text:span>");
}

// PARA, and PLAIN (the text of a tight list item, or a document's last line): a paragraph in
// the style of the enclosing block.
void print_paragraph(GString *out, node *n, scratch_pad *scratch)
{
    pad(out, n->key == PLAIN ? 1 : 2, scratch);
    g_string_append_printf(out, "<text:p text:style-name=\"%s\">",
                           paragraph_style(state(scratch).block));
    print_children(out, n, scratch);
    g_string_append(out, "</text:p>");
    if (n->key == PLAIN) {
        scratch->padded = 0;
    } else {
        g_string_append(out, "\n");
        scratch->padded = 1;
    }
}

void print_heading(GString *out, node *heading, scratch_pad *scratch)
{
    pad(out, 2, scratch);
    const long level = tolv::odf::outline_level(heading, scratch);
    node *content = nullptr;
    const std::string name = tolv::odf::heading_bookmark(heading, &content);
    g_string_append_printf(out, "<text:h text:outline-level=\"%ld\"><text:bookmark text:name=\"",
                           level);
    tolv::xml::append_attribute(out, name.c_str());
    g_string_append(out, "\"/>");
    print_odf_node_tree(out, content, scratch);
    g_string_append(out, "<text:bookmark-end text:name=\"");
    tolv::xml::append_attribute(out, name.c_str());
    g_string_append(out, "\"/></text:h>");
    scratch->padded = 0;
}

void print_list(GString *out, node *list, scratch_pad *scratch)
{
    within_block(scratch, list->key, [&] {
        pad(out, 2, scratch);
        g_string_append(out, list->key == ORDEREDLIST ? "<text:list text:style-name=\"L2\">"
                                                      : "<text:list text:style-name=\"L1\">");
        scratch->padded = 1;
        print_children(out, list, scratch);
        pad(out, 1, scratch);
        g_string_append(out, "</text:list>");
        scratch->padded = 0;
    });
}

void print_list_item(GString *out, node *item, scratch_pad *scratch)
{
    pad(out, 1, scratch);
    g_string_append(out, "<text:list-item>\n");
    scratch->padded = 2;
    State &own = state(scratch);
    const bool tables_framed = own.tables_framed;
    own.tables_framed = true;
    print_children(out, item, scratch);
    own.tables_framed = tables_framed;
    g_string_append(out, "</text:list-item>\n");
    scratch->padded = 1;
}

void print_term(GString *out, node *term, scratch_pad *scratch)
{
    pad(out, 1, scratch);
    g_string_append(
        out, "<text:p text:style-name=\"Standard\"><text:span text:style-name=\"Tolv-Bold\">");
    print_children(out, term, scratch);
    g_string_append(out, "</text:span></text:p>\n");
    scratch->padded = 1;
}

// A definition's blocks are paragraphs of their own, in the style Quotations.
void print_definition(GString *out, node *definition, scratch_pad *scratch)
{
    within_block(scratch, DEFINITION, [&] {
        pad(out, 1, scratch);
        scratch->padded = 1;
        print_children(out, definition, scratch);
    });
}

void print_html_block(GString *out, node *block, scratch_pad *scratch)
{
    if (!is_comment(block->str)) return;
    pad(out, 2, scratch);
    g_string_append(out, "<text:p text:style-name=\"Standard\">");
    print_comment_text(out, block->str);
    g_string_append(out, "</text:p>");
    scratch->padded = 0;
}

// A key no grammar rule builds reaching this writer (the Critic marks among them, which only
// an editor's tree holds): reported, and skipped so that the rest of the document survives.
void report_unknown_key(int key)
{
    std::fprintf(stderr, "print_odf_node encountered unknown node key = %d\n", key);
}

void print_node_body(GString *out, node *n, scratch_pad *scratch)
{
    switch (n->key) {
    case LIST:
    case HEADINGSECTION:
    case BLOCKQUOTEMARKER:
    case DEFINITIONLIST:
    case TABLEBODY:
    case GLOSSARY:
    case NOTE:
    case CITATIONNOTE:
        print_children(out, n, scratch);
        break;
    case STR:
        tolv::xml::append_text(out, n->str);
        break;
    case SPACE:
        tolv::xml::append_text(out, n->str);
        break;
    case LINEBREAK:
        g_string_append(out, "<text:line-break/>");
        break;
    case PARA:
    case PLAIN:
        print_paragraph(out, n, scratch);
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
        // The entries are printed by the prologue, where office:meta must stand; the body
        // begins with the title block.
        print_title_block(out, n, scratch);
        break;
    case METADATAKEY:
        print_metadata_entry(out, n, scratch);
        break;
    case METADATAVALUE:
        print_metadata_value(out, n);
        break;
    case MATH:
        print_math(out, n);
        break;
    case STRONG:
        print_span(out, "Tolv-Bold", n, scratch);
        break;
    case EMPH:
        print_span(out, "Tolv-Italic", n, scratch);
        break;
    case CODE:
        g_string_append(out, "<text:span text:style-name=\"Source_20_Text\">");
        print_code_span(out, n->str);
        g_string_append(out, "</text:span>");
        break;
    case SUPERSCRIPT:
        print_text_span(out, "Tolv-Superscript", n->str);
        break;
    case SUBSCRIPT:
        print_text_span(out, "Tolv-Subscript", n->str);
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
    case RAWHTML:
        if (tolv::review::is_review_mark(n))
            print_review_mark(out, n, scratch);
        else if (is_comment(n->str))
            print_comment_text(out, n->str);
        break;
    case HTMLBLOCK:
        print_html_block(out, n, scratch);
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
    case CITATIONREFERENCE:
    case NOTCITED:
        print_citation(out, n, scratch);
        break;
    case GLOSSARYTERM:
        print_glossary_term(out, n);
        break;
    case BLOCKQUOTE:
        pad(out, 2, scratch);
        scratch->padded = 2;
        within_block(scratch, BLOCKQUOTE, [&] { print_children(out, n, scratch); });
        break;
    case VERBATIM:
        print_verbatim(out, n, scratch);
        break;
    case TERM:
        print_term(out, n, scratch);
        break;
    case DEFINITION:
        print_definition(out, n, scratch);
        break;
    case HORIZONTALRULE:
        pad(out, 2, scratch);
        g_string_append(out, "<text:p text:style-name=\"Horizontal_20_Line\"/>");
        scratch->padded = 0;
        break;
    case BULLETLIST:
    case ORDEREDLIST:
        print_list(out, n, scratch);
        break;
    case LISTITEM:
        print_list_item(out, n, scratch);
        break;
    case TABLE:
        print_table(out, n, scratch);
        break;
    case RAW:
        // Every RAW block is parsed again before writing; should one slip through, its text
        // is kept as a paragraph's text rather than lost.
        print_odf_string(out, n->str);
        break;
    case LOCMARKER:
    case DOCEND:
    case SOURCE:
    case TITLE:
    case TABLECAPTION:
    case CAPTIONLABEL:
    case EXTENDEDCELL:
    case LINKREFERENCE:
    case NOTELABEL:
    case ATTRKEY:
    case GLOSSARYSORTKEY:
    case SENTINEL:
    // Parts of another node, printed (or deliberately not printed) by their holder.
    case FENCETYPE:
    case AUTOLABEL:
    case ATTRVALUE:
        break;
    // The parts of a table, met outside the table writer (a hand-built tree): nothing stands
    // alone for them in ODF.
    case SEPARATORLINE:
    case TABLEHEAD:
    case TABLEROW:
    case CELL:
        break;
    default:
        report_unknown_key(n->key);
        break;
    }
}

} // namespace

extern "C" {

void print_odf_node_tree(GString *out, node *list, scratch_pad *scratch)
{
    for (node *n = list; n != nullptr; n = n->next) {
        if (node *end = highlight_end(n)) {
            print_highlight(out, n, end, scratch);
            n = end;
            continue;
        }
        print_odf_node(out, n, scratch);
    }
}

void print_odf_node(GString *out, node *n, scratch_pad *scratch)
{
    if (n == nullptr) return;
    const bool track = scratch->track_output;
    if (track) n->out_start = output_offset(out);
    print_node_body(out, n, scratch);
    if (track) n->out_stop = output_offset(out);
}

} // extern "C"
