/*
 * odf_prologue.cpp — everything before the body: the root element, the metadata block as
 * office:meta, the fonts, styles and page styles, and the metadata settings that steer the
 * body (header level, quote language).
 *
 * The order is the one the document schema requires: office:meta comes first, then
 * office:font-face-decls, office:styles, office:automatic-styles and office:master-styles. So
 * the metadata block is printed here, from the tree, before any style; its node prints nothing
 * when the body's walk reaches it. Every style name the body uses is defined here.
 */
#include "tolv/owned_text.h"
#include "writers/odf_writer.h"
#include "writers/xml_text.h"

#include <cstdlib>
#include <cstring>

namespace tolv::odf {
namespace {

// Builds a flat XML ODF text document from string pieces that leave elements open for later pieces
// to close, so their order is part of the markup. The root opened here stays open until
// kDocumentClosing. begin_odf_output prints the header and opens the body, print_odf_document then
// walks the tree, and end_odf_output closes the document and inserts the list of tracked changes.
// The metadata entries go first because some of them change the scratch pad that the body's walk
// reads. The namespace prefixes used by the later pieces are bound here; markup with an undeclared
// prefix would not parse as namespaced XML.
constexpr const char *kRootStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"\n"
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\"\n"
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"\n"
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"\n"
    " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\"\n"
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\"\n"
    " xmlns:xlink=\"http://www.w3.org/1999/xlink\"\n"
    " xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
    " xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\"\n"
    " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\"\n"
    " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\"\n"
    " xmlns:chart=\"urn:oasis:names:tc:opendocument:xmlns:chart:1.0\"\n"
    " xmlns:dr3d=\"urn:oasis:names:tc:opendocument:xmlns:dr3d:1.0\"\n"
    " xmlns:math=\"http://www.w3.org/1998/Math/MathML\"\n"
    " xmlns:form=\"urn:oasis:names:tc:opendocument:xmlns:form:1.0\"\n"
    " xmlns:script=\"urn:oasis:names:tc:opendocument:xmlns:script:1.0\"\n"
    " xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\"\n"
    " xmlns:ooo=\"http://openoffice.org/2004/office\"\n"
    " xmlns:ooow=\"http://openoffice.org/2004/writer\"\n"
    " xmlns:oooc=\"http://openoffice.org/2004/calc\"\n"
    " xmlns:dom=\"http://www.w3.org/2001/xml-events\"\n"
    " xmlns:xforms=\"http://www.w3.org/2002/xforms\"\n"
    " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"\n"
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
    " xmlns:rpt=\"http://openoffice.org/2005/report\"\n"
    " xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\"\n"
    " xmlns:xhtml=\"http://www.w3.org/1999/xhtml\"\n"
    " xmlns:grddl=\"http://www.w3.org/2003/g/data-view#\"\n"
    " xmlns:tableooo=\"http://openoffice.org/2009/table\"\n"
    " xmlns:field=\"urn:openoffice:names:experimental:ooo-ms-interop:xmlns:field:1.0\"\n"
    " xmlns:formx=\"urn:openoffice:names:experimental:ooxml-odf-interop:xmlns:form:1.0\"\n"
    " xmlns:css3t=\"http://www.w3.org/TR/css3-text/\"\n"
    " office:version=\"1.2\"\n"
    " grddl:transformation=\"http://docs.oasis-open.org/office/1.2/xslt/odf2rdf.xsl\"\n"
    " office:mimetype=\"application/vnd.oasis.opendocument.text\">\n";

// The font name declared here is the one TOLV_ODF_CODE_FONT refers to through style:font-name and
// its Asian and complex variants, so the two must be renamed together.
constexpr const char *kFontFaces =
    "<office:font-face-decls>\n"
    " <style:font-face style:name=\"Courier New\" svg:font-family=\"'Courier New'\""
    " style:font-adornments=\"Regular\" style:font-family-generic=\"modern\""
    " style:font-pitch=\"fixed\"/>\n"
    "</office:font-face-decls>\n";

// Courier New 11pt in the western, Asian and complex scripts.
#define TOLV_ODF_CODE_FONT                                                                         \
    "<style:text-properties style:font-name=\"Courier New\" fo:font-size=\"11pt\""                 \
    " style:font-name-asian=\"Courier New\" style:font-size-asian=\"11pt\""                        \
    " style:font-name-complex=\"Courier New\" style:font-size-complex=\"11pt\"/>"

// Opens office:styles and leaves it open, so that print_odf_header can add the contents styles
// before closing it. Names are cross-references: Endnote and Glossary inherit Footnote's hanging
// indent, where -0.1965in cancels the 0.1965in margin on the first line. The note configurations
// name master pages defined in kPageStyles, and fr1 inherits from Frame. An inner name writes a
// space as _20_, and the body must use that form, not the display name. In Horizontal Line the
// three widths, 0.0008 + 0.0138 + 0.0008, add up to the border's 0.0154in.
constexpr const char *kStyles =
    "<office:styles>\n"
    " <style:style style:name=\"Standard\" style:family=\"paragraph\" style:class=\"text\">\n"
    "  <style:paragraph-properties fo:margin-top=\"0in\" fo:margin-bottom=\"0.15in\""
    " fo:text-align=\"justify\" style:justify-single-word=\"false\"/>\n"
    " </style:style>\n"
    " <style:style style:name=\"Preformatted_20_Text\" style:display-name=\"Preformatted Text\""
    " style:family=\"paragraph\" style:parent-style-name=\"Standard\" style:class=\"html\">\n"
    "  <style:paragraph-properties fo:margin-top=\"0in\" fo:margin-bottom=\"0in\""
    " fo:text-align=\"start\" style:justify-single-word=\"false\"/>\n"
    "  " TOLV_ODF_CODE_FONT "\n"
    " </style:style>\n"
    " <style:style style:name=\"List\" style:family=\"paragraph\""
    " style:parent-style-name=\"Standard\" style:class=\"list\"/>\n"
    " <style:style style:name=\"Quotations\" style:family=\"paragraph\""
    " style:parent-style-name=\"Standard\" style:class=\"html\">\n"
    "  <style:paragraph-properties fo:margin-left=\"0.3937in\" fo:margin-right=\"0.3937in\""
    " fo:margin-top=\"0in\" fo:margin-bottom=\"0.1965in\" fo:text-align=\"justify\""
    " style:justify-single-word=\"false\" fo:text-indent=\"0in\""
    " style:auto-text-indent=\"false\"/>\n"
    " </style:style>\n"
    " <style:style style:name=\"Title\" style:family=\"paragraph\" "
    "style:parent-style-name=\"Standard\""
    " style:class=\"chapter\">\n"
    "  <style:paragraph-properties fo:margin-top=\"0in\" fo:margin-bottom=\"0.1in\" "
    "fo:text-align=\"center\""
    " style:justify-single-word=\"false\" fo:keep-with-next=\"always\"/>\n"
    "  <style:text-properties fo:font-size=\"22pt\" fo:font-weight=\"bold\" "
    "style:font-size-asian=\"22pt\""
    " style:font-weight-asian=\"bold\" style:font-size-complex=\"22pt\" "
    "style:font-weight-complex=\"bold\"/>\n"
    " </style:style>\n"
    " <style:style style:name=\"Table_20_Contents\" style:display-name=\"Table Contents\""
    " style:family=\"paragraph\" style:parent-style-name=\"Standard\" style:class=\"extra\">\n"
    "  <style:paragraph-properties fo:margin-top=\"0in\" fo:margin-bottom=\"0in\""
    " fo:text-align=\"start\" style:justify-single-word=\"false\"/>\n"
    " </style:style>\n"
    " <style:style style:name=\"Table_20_Heading\" style:display-name=\"Table Heading\""
    " style:family=\"paragraph\" style:parent-style-name=\"Table_20_Contents\""
    " style:class=\"extra\">\n"
    "  <style:text-properties fo:font-weight=\"bold\" style:font-weight-asian=\"bold\""
    " style:font-weight-complex=\"bold\"/>\n"
    " </style:style>\n"
    " <style:style style:name=\"Horizontal_20_Line\" style:display-name=\"Horizontal Line\""
    " style:family=\"paragraph\" style:parent-style-name=\"Standard\" style:class=\"html\">\n"
    "  <style:paragraph-properties fo:margin-top=\"0in\" fo:margin-bottom=\"0.1965in\""
    " style:border-line-width-bottom=\"0.0008in 0.0138in 0.0008in\" fo:padding=\"0in\""
    " fo:border-left=\"none\" fo:border-right=\"none\" fo:border-top=\"none\""
    " fo:border-bottom=\"0.0154in double #808080\" text:number-lines=\"false\""
    " text:line-number=\"0\" style:join-border=\"false\"/>\n"
    "  <style:text-properties fo:font-size=\"6pt\" style:font-size-asian=\"6pt\""
    " style:font-size-complex=\"6pt\"/>\n"
    " </style:style>\n"
    " <style:style style:name=\"Footnote\" style:family=\"paragraph\""
    " style:parent-style-name=\"Standard\" style:class=\"extra\">\n"
    "  <style:paragraph-properties fo:margin-left=\"0.1965in\" fo:margin-right=\"0in\""
    " fo:text-indent=\"-0.1965in\" style:auto-text-indent=\"false\"/>\n"
    "  <style:text-properties fo:font-size=\"10pt\" style:font-size-asian=\"10pt\""
    " style:font-size-complex=\"10pt\"/>\n"
    " </style:style>\n"
    " <style:style style:name=\"Endnote\" style:family=\"paragraph\""
    " style:parent-style-name=\"Footnote\" style:class=\"extra\"/>\n"
    " <style:style style:name=\"Glossary\" style:family=\"paragraph\""
    " style:parent-style-name=\"Footnote\" style:class=\"extra\">\n"
    "  <style:text-properties fo:font-weight=\"bold\" style:font-weight-asian=\"bold\""
    " style:font-weight-complex=\"bold\"/>\n"
    " </style:style>\n"
    " <style:style style:name=\"Source_20_Text\" style:display-name=\"Source Text\""
    " style:family=\"text\">\n"
    "  " TOLV_ODF_CODE_FONT "\n"
    " </style:style>\n"
    " <style:style style:name=\"Tolv_20_Highlight\" style:display-name=\"Tolv Highlight\""
    " style:family=\"text\">\n"
    "  <style:text-properties fo:background-color=\"#fff1a8\"/>\n"
    " </style:style>\n"
    " <style:style style:name=\"math\" style:family=\"text\">\n"
    "  <style:text-properties fo:font-style=\"italic\" style:font-style-asian=\"italic\""
    " style:font-style-complex=\"italic\"/>\n"
    " </style:style>\n"
    " <style:style style:name=\"Footnote_20_anchor\" style:display-name=\"Footnote anchor\""
    " style:family=\"text\">\n"
    "  <style:text-properties style:text-position=\"super 58%\"/>\n"
    " </style:style>\n"
    " <style:style style:name=\"Footnote_20_Symbol\" style:display-name=\"Footnote Symbol\""
    " style:family=\"text\"/>\n"
    " <style:style style:name=\"Endnote_20_anchor\" style:display-name=\"Endnote anchor\""
    " style:family=\"text\">\n"
    "  <style:text-properties style:text-position=\"super 58%\"/>\n"
    " </style:style>\n"
    " <style:style style:name=\"Endnote_20_Symbol\" style:display-name=\"Endnote Symbol\""
    " style:family=\"text\"/>\n"
    " <style:style style:name=\"Frame\" style:family=\"graphic\">\n"
    "  <style:graphic-properties text:anchor-type=\"paragraph\" svg:x=\"0in\" svg:y=\"0in\""
    " style:wrap=\"parallel\" style:number-wrapped-paragraphs=\"no-limit\""
    " style:wrap-contour=\"false\" style:vertical-pos=\"top\" "
    "style:vertical-rel=\"paragraph-content\""
    " style:horizontal-pos=\"center\" style:horizontal-rel=\"paragraph-content\"/>\n"
    " </style:style>\n"
    " <text:notes-configuration text:note-class=\"footnote\" text:default-style-name=\"Footnote\""
    " text:citation-style-name=\"Footnote_20_Symbol\""
    " text:citation-body-style-name=\"Footnote_20_anchor\" text:master-page-name=\"Footnote\""
    " style:num-format=\"1\" text:start-value=\"0\" text:footnotes-position=\"page\""
    " text:start-numbering-at=\"document\"/>\n"
    " <text:notes-configuration text:note-class=\"endnote\" text:default-style-name=\"Endnote\""
    " text:citation-style-name=\"Endnote_20_Symbol\""
    " text:citation-body-style-name=\"Endnote_20_anchor\" text:master-page-name=\"Endnote\""
    " style:num-format=\"1\" text:start-value=\"0\"/>\n";

#undef TOLV_ODF_CODE_FONT

// Opens office:automatic-styles, which stays open through print_list_styles until kPageStyles
// closes it. The table names are picked by cell_style: a head cell in a 'c' column gets
// Tolv-Table-Heading-Center, while a left-aligned head cell uses Table_20_Heading from kStyles
// directly. P1 and P2 refer to the list styles L1 and L2 printed next. The 6.5in grid width is the
// page's 8.5in less its two 1in margins, so a change of page size or margins has to be made here
// too.
constexpr const char *kTextAndParagraphStyles =
    "<office:automatic-styles>\n"
    " <style:style style:name=\"Tolv-Italic\" style:family=\"text\">\n"
    "  <style:text-properties fo:font-style=\"italic\" style:font-style-asian=\"italic\""
    " style:font-style-complex=\"italic\"/>\n"
    " </style:style>\n"
    " <style:style style:name=\"Tolv-Bold\" style:family=\"text\">\n"
    "  <style:text-properties fo:font-weight=\"bold\" style:font-weight-asian=\"bold\""
    " style:font-weight-complex=\"bold\"/>\n"
    " </style:style>\n"
    " <style:style style:name=\"Tolv-Superscript\" style:family=\"text\">\n"
    "  <style:text-properties style:text-position=\"super 58%\"/>\n"
    " </style:style>\n"
    " <style:style style:name=\"Tolv-Subscript\" style:family=\"text\">\n"
    "  <style:text-properties style:text-position=\"sub 58%\"/>\n"
    " </style:style>\n"
    // A cell's paragraph is aligned as its column says, in the head as in the body; the cell
    // itself holds the padding and the rule around it, and a table spans the text column.
    " <style:style style:name=\"Tolv-Table\" style:family=\"paragraph\""
    " style:parent-style-name=\"Table_20_Contents\"/>\n"
    " <style:style style:name=\"Tolv-Table-Center\" style:family=\"paragraph\""
    " style:parent-style-name=\"Table_20_Contents\">\n"
    "  <style:paragraph-properties fo:text-align=\"center\"/>\n"
    " </style:style>\n"
    " <style:style style:name=\"Tolv-Table-Right\" style:family=\"paragraph\""
    " style:parent-style-name=\"Table_20_Contents\">\n"
    "  <style:paragraph-properties fo:text-align=\"end\"/>\n"
    " </style:style>\n"
    " <style:style style:name=\"Tolv-Table-Heading-Center\" style:family=\"paragraph\""
    " style:parent-style-name=\"Table_20_Heading\">\n"
    "  <style:paragraph-properties fo:text-align=\"center\"/>\n"
    " </style:style>\n"
    " <style:style style:name=\"Tolv-Table-Heading-Right\" style:family=\"paragraph\""
    " style:parent-style-name=\"Table_20_Heading\">\n"
    "  <style:paragraph-properties fo:text-align=\"end\"/>\n"
    " </style:style>\n"
    " <style:style style:name=\"Tolv-Grid\" style:family=\"table\">\n"
    "  <style:table-properties style:width=\"6.5in\" table:align=\"margins\""
    " fo:margin-top=\"0in\" fo:margin-bottom=\"0.08in\" table:border-model=\"collapsing\"/>\n"
    " </style:style>\n"
    // The title block: the authors and the date under the title, centred, the date set off
    // from the text that follows.
    " <style:style style:name=\"Tolv-Author\" style:family=\"paragraph\""
    " style:parent-style-name=\"Standard\">\n"
    "  <style:paragraph-properties fo:margin-bottom=\"0.08in\" fo:text-align=\"center\""
    " style:justify-single-word=\"false\" fo:keep-with-next=\"always\"/>\n"
    "  <style:text-properties fo:font-size=\"13pt\" style:font-size-asian=\"13pt\""
    " style:font-size-complex=\"13pt\"/>\n"
    " </style:style>\n"
    " <style:style style:name=\"Tolv-Date\" style:family=\"paragraph\""
    " style:parent-style-name=\"Standard\">\n"
    "  <style:paragraph-properties fo:margin-bottom=\"0.3in\" fo:text-align=\"center\""
    " style:justify-single-word=\"false\"/>\n"
    " </style:style>\n"
    // A caption above its table stays on the table's page.
    " <style:style style:name=\"Tolv-Caption-Above\" style:family=\"paragraph\""
    " style:parent-style-name=\"Standard\">\n"
    "  <style:paragraph-properties fo:keep-with-next=\"always\"/>\n"
    " </style:style>\n"
    " <style:style style:name=\"Tolv-Cell\" style:family=\"table-cell\">\n"
    "  <style:table-cell-properties fo:padding=\"0.04in\" fo:border=\"0.5pt solid #000000\"/>\n"
    " </style:style>\n"
    " <style:style style:name=\"P2\" style:family=\"paragraph\" "
    "style:parent-style-name=\"Standard\""
    " style:list-style-name=\"L2\">\n"
    "  <style:paragraph-properties fo:text-align=\"start\" style:justify-single-word=\"false\"/>\n"
    " </style:style>\n"
    " <style:style style:name=\"P1\" style:family=\"paragraph\" "
    "style:parent-style-name=\"Standard\""
    " style:list-style-name=\"L1\"/>\n"
    " <style:style style:name=\"fr1\" style:family=\"graphic\" style:parent-style-name=\"Frame\">\n"
    "  <style:graphic-properties style:print-content=\"true\" style:vertical-pos=\"top\""
    " style:vertical-rel=\"baseline\" fo:padding=\"0in\" fo:border=\"none\""
    " style:shadow=\"none\"/>\n"
    " </style:style>\n";

// Level n of a list style: its label's tab stop and the text's left margin at 0.25in x (n + 1),
// the label hanging 0.25in before the text.
void print_list_level_geometry(GString *out, int level)
{
    // Level 1 gives 0.25 x 2 = 0.50in, so its label starts at 0.25in and its text at 0.50in; level
    // 10 gives 2.75in. Each step is a multiple of a quarter inch, so the two decimals printed
    // below lose nothing.
    const double indent = 0.25 * (level + 1);
    // The same value is passed twice because the tab stop after the label and the left margin must
    // coincide: the first line's text then starts exactly where the wrapped lines do. This element
    // must be printed inside an open list level element, which the caller closes.
    g_string_append_printf(
        out,
        "<style:list-level-properties text:list-level-position-and-space-mode=\"label-alignment\">"
        "<style:list-level-label-alignment text:label-followed-by=\"listtab\""
        " text:list-tab-stop-position=\"%.2fin\" fo:text-indent=\"-0.25in\""
        " fo:margin-left=\"%.2fin\"/></style:list-level-properties>",
        indent, indent);
}

// Both list styles run their levels from 1 to this number inclusive, as ODF counts list levels
// from one.
constexpr int kListLevels = 10;        // the levels an ODF list style describes
constexpr int kBulletedListLevels = 3; // levels of L1 with a bullet; deeper ones are numbered

// Prints L1, bulleted on its outer levels, and L2, numbered throughout; the paragraph styles P1
// and P2 tie paragraphs to them by name. It must run between kTextAndParagraphStyles and
// kPageStyles, while office:automatic-styles is open.
void print_list_styles(GString *out)
{
    g_string_append(out, " <text:list-style style:name=\"L1\">\n");
    for (int level = 1; level <= kListLevels; ++level) {
        // Levels 1 to 3 take the bullet branch and levels 4 to 10 the numbered one. The two
        // branches use different elements, so each has to close the one it opened.
        if (level <= kBulletedListLevels) {
            // U+F095, the bullet of the "starbats" symbol font.
            g_string_append_printf(
                out,
                "  <text:list-level-style-bullet text:level=\"%d\" text:style-name=\"Tolv-Bullet\""
                " text:bullet-char=\"\xEF\x82\x95\">",
                level);
            // The level element opened above is still open here, so the geometry becomes its
            // child; the font properties and the closing tag follow in the next call.
            print_list_level_geometry(out, level);
            g_string_append(out,
                            "<style:text-properties fo:font-family=\"starbats\""
                            " style:font-charset=\"x-symbol\"/></text:list-level-style-bullet>\n");
        } else {
            g_string_append_printf(
                out,
                "  <text:list-level-style-number text:level=\"%d\" style:num-suffix=\".\""
                " style:num-format=\"1\">",
                level);
            print_list_level_geometry(out, level);
            g_string_append(out, "</text:list-level-style-number>\n");
        }
    }
    // Closes L1 and opens L2 in one string; the loop below depends on that opening tag.
    g_string_append(out, " </text:list-style>\n <text:list-style style:name=\"L2\">\n");
    // No level is bulleted here: an ordered list keeps its numbers at every depth of the style.
    for (int level = 1; level <= kListLevels; ++level) {
        g_string_append_printf(
            out,
            "  <text:list-level-style-number text:level=\"%d\" style:num-suffix=\".\""
            " style:num-format=\"1\">",
            level);
        // The geometry is shared with L1, so a bulleted and a numbered list at the same level line
        // up.
        print_list_level_geometry(out, level);
        g_string_append(out, "</text:list-level-style-number>\n");
    }
    g_string_append(out, " </text:list-style>\n");
}

// US letter with one-inch margins: the text column is kTextWidthInches wide.
constexpr const char *kPageStyles =
    " <style:style style:name=\"Tolv-Bullet\" style:family=\"text\"/>\n"
    " <style:page-layout style:name=\"pm1\">\n"
    "  <style:page-layout-properties fo:page-width=\"8.5in\" fo:page-height=\"11in\""
    " style:print-orientation=\"portrait\" fo:margin-top=\"1in\" fo:margin-bottom=\"1in\""
    " fo:margin-left=\"1in\" fo:margin-right=\"1in\"/>\n"
    " </style:page-layout>\n"
    " <style:page-layout style:name=\"pm2\">\n"
    "  <style:page-layout-properties fo:page-width=\"8.5in\" fo:page-height=\"11in\""
    " style:print-orientation=\"portrait\" fo:margin-top=\"1in\" fo:margin-bottom=\"1in\""
    " fo:margin-left=\"1in\" fo:margin-right=\"1in\"/>\n"
    " </style:page-layout>\n"
    "</office:automatic-styles>\n"
    "<office:master-styles>\n"
    " <style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"/>\n"
    " <style:master-page style:name=\"Endnote\" style:page-layout-name=\"pm1\">\n"
    "  <style:header><text:h text:outline-level=\"2\">Bibliography</text:h></style:header>\n"
    " </style:master-page>\n"
    " <style:master-page style:name=\"Footnote\" style:page-layout-name=\"pm2\"/>\n"
    "</office:master-styles>\n";

// The start of the body, after which the list of tracked changes goes.
constexpr char kBodyStart[] = "<office:body>\n<office:text>\n";
// Must begin with exactly the text of kBodyStart, because the place for the tracked changes is
// computed from that string's length and not from this one. The list then lands before the
// sequence declarations. The "Table" sequence declared here is the one print_caption counts with,
// so the name has to match there.
constexpr const char *kBodyOpening =
    "<office:body>\n<office:text>\n"
    "<text:sequence-decls>\n"
    "<text:sequence-decl text:display-outline-level=\"0\" text:name=\"Table\"/>\n"
    "<text:sequence-decl text:display-outline-level=\"0\" text:name=\"Figure\"/>\n"
    "</text:sequence-decls>\n";

// Closes, innermost first, the two elements kBodyOpening opened and then the root from kRootStart.
constexpr const char *kDocumentClosing = "</office:text>\n</office:body>\n</office:document>";

// Tolerates null on either side, and two nulls do not count as equal, so a missing label matches
// no key.
bool same(const char *a, const char *b)
{
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// The metadata block: the first METADATA among the top-level nodes (the grammar only ever
// puts it first).
node *metadata_block(node *tree)
{
    // Only the siblings at the top level are searched, not their children. A second block, if a
    // tree had one, would be passed over.
    for (node *n = tree; n != nullptr; n = n->next)
        if (n->key == METADATA) return n;
    // An empty tree ends here too. The callers take null to mean that there is no metadata:
    // print_odf_header then leaves out office:meta altogether, along with the raw header.
    return nullptr;
}

// Keys that are dropped without a trace in the ODF output. print_metadata_entry asks this last,
// and a key not listed here is written as a user-defined property, so a new setting for another
// format belongs in this list if it should stay out of the document's properties.
bool is_ignored_key(const char *label)
{
    static const char *const kOtherWritersKeys[] = {
        "css",        "xhtmlheader", "htmlheader", "htmlheaderlevel",
        "latexinput", "latexfooter", "latexmode",
    };
    // The comparison is exact, so the entries have to be spelt in the form label_from_string
    // gives, not as a writer might type the key.
    for (const char *key : kOtherWritersKeys)
        if (same(label, key)) return true;
    return false;
}

// An element holding the entry's value as plain text: metadata elements hold strings, so the
// value carries no markup (no tabs or line breaks as elements).
void print_value_element(GString *out, const char *open, node *value, const char *close)
{
    // The opening text is passed in whole and need not be a complete tag: print_metadata_entry
    // uses it to finish an attribute it has begun.
    g_string_append(out, open);
    // With no value, or a child of another kind, the element is still written, only empty, so the
    // markup stays balanced.
    if (value != nullptr && value->key == METADATAVALUE) print_metadata_value(out, value);
    g_string_append(out, close);
}

// The value of "odfheader": raw ODF placed before the body, by the author's intent unescaped.
void print_raw_header(GString *out, node *meta)
{
    // Scans the whole block and does not stop at a match: several "odfheader" entries are all
    // written, in source order.
    for (node *key = meta->children; key != nullptr; key = key->next) {
        if (key->key != METADATAKEY) continue;
        // The key is compared by its label, as in print_metadata_entry, so both functions
        // recognise a key in the same way. A key without text becomes the empty string first.
        const tolv::OwnedText label(label_from_string(key->str != nullptr ? key->str : ""));
        if (!same(label.get(), "odfheader") || key->children == nullptr) continue;
        // A buffer of its own, so that the trimming below can only shorten this value and never
        // what is already in the output.
        const tolv::OwnedBuffer raw(g_string_new(nullptr));
        print_raw_node_tree(raw.get(), key->children);
        // The trim is given only the characters, not the GString, so raw->len may no longer match
        // the text afterwards.
        trim_trailing_whitespace(raw->str);
        // For that reason the text is appended as a null-terminated string and not by raw->len.
        g_string_append(out, raw->str);
        g_string_append(out, "\n");
    }
}

} // namespace

// Turns one metadata key into an element of office:meta or into a setting on the scratch pad. The
// first matching branch wins, so the order matters: print_title_field both tests the key and
// prints it, and its true result keeps the key from being written again as a user-defined
// property. The setting branches print nothing; they take effect in the body, which is why these
// entries must be handled before the body's walk.
void print_metadata_entry(GString *out, node *key, scratch_pad *scratch)
{
    const tolv::OwnedText owned_label(label_from_string(key->str != nullptr ? key->str : ""));
    const char *label = owned_label.get();
    // Only the first child is taken as the value, and it is null for a key without one; the
    // branches below have to allow for that.
    node *value = key->children;
    if (same(label, "title")) {
        print_value_element(out, "<dc:title>", value, "</dc:title>\n");
    } else if (print_title_field(out, label, key)) {
        // written as the document's own author or date
    } else if (same(label, "keywords")) {
        // The whole value goes into a single keyword element; a list separated by commas is not
        // split up here.
        print_value_element(out, "<meta:keyword>", value, "</meta:keyword>\n");
    } else if (same(label, "baseheaderlevel") || same(label, "odfheaderlevel")) {
        // Both spellings set the same field, so if a document has both, the one that stands later
        // in the block decides. A key without a value hands null to metadata_setting_number.
        scratch->baseheaderlevel = metadata_setting_number(value != nullptr ? value->str : nullptr);
    } else if (same(label, "quoteslanguage")) {
        const tolv::OwnedText language(label_from_node_tree(value));
        // The language now in force is passed in along with the label, and the result replaces it.
        scratch->language = quote_language_for_label(language.get(), scratch->language);
    } else if (!is_ignored_key(label)) {
        g_string_append(out, "<meta:user-defined meta:name=\"");
        // The name is the key's text as written, not the label used for comparing, so the property
        // keeps its original spelling. It is escaped for an attribute, since a quote or an
        // ampersand in it would break the tag.
        xml::append_attribute(out, key->str);
        // The opening string ends the name attribute and the start tag begun above; nothing may be
        // printed between these calls.
        print_value_element(out, "\">", value, "</meta:user-defined>\n");
    }
}

} // namespace tolv::odf

using namespace tolv::odf;

extern "C" {

// Writes everything up to, but not including, the opening of the body. Besides printing, it
// applies the metadata settings to the scratch pad through print_metadata_entry, so calling it has
// an effect on how the body is printed later.
void print_odf_header(GString *out, node *tree, scratch_pad *scratch)
{
    g_string_append(out, kRootStart);
    // Kept for the whole function because the block is read twice: for office:meta now, and for
    // the raw header after the styles.
    node *meta = metadata_block(tree);
    if (meta != nullptr) {
        g_string_append(out, "<office:meta>\n");
        for (node *key = meta->children; key != nullptr; key = key->next)
            if (key->key == METADATAKEY) print_metadata_entry(out, key, scratch);
        g_string_append(out, "</office:meta>\n");
    }
    g_string_append(out, kFontFaces);
    g_string_append(out, kStyles);
    // The same flag makes print_odf_document choose the walk that prints the contents, so these
    // styles are present whenever that walk runs. They must come before the closing tag below, as
    // they belong to office:styles.
    if (extension(FLAG_TABLE_OF_CONTENTS, scratch->extensions))
        tolv::odf::print_contents_styles(out);
    g_string_append(out, "</office:styles>\n");
    // This and the next two calls form one unit: the first opens office:automatic-styles, the list
    // styles go inside it, and kPageStyles closes it before writing the master pages. Anything put
    // between them ends up inside that element.
    g_string_append(out, kTextAndParagraphStyles);
    print_list_styles(out);
    g_string_append(out, kPageStyles);
    // Placed after the master styles and before the body opens, outside both. The text is copied
    // in unescaped, so it must itself be well-formed for the document to parse.
    if (meta != nullptr) print_raw_header(out, meta);
}

// Starts a document and records on the scratch pad what end_odf_output needs: where the tracked
// changes go and that the body is open. The same scratch pad must therefore be used for both calls
// and for the walk between them.
void begin_odf_output(GString *out, node *tree, scratch_pad *scratch)
{
    print_odf_header(out, tree, scratch);
    // Taken after the header and before the body's opening is appended, so it points just behind
    // the office:text tag: kBodyStart is 28 bytes long, so a header of 9000 bytes gives 9028. It
    // is an offset and not a pointer because the buffer may move as it grows. It stays right only
    // as long as nothing is inserted or removed before it.
    state(scratch).tracked_changes_at = out->len + std::strlen(kBodyStart);
    g_string_append(out, kBodyOpening);
    // Tells end_odf_output not to open the body a second time.
    state(scratch).body_open = true;
    // The value print_cell also sets before a cell's contents, and as much as print_table asks of
    // pad: the body's start already counts as spaced.
    scratch->padded = 2;
}

// The second parameter is not used, as the closing tags do not depend on the tree.
void print_odf_footer(GString *out, node *)
{
    g_string_append(out, kDocumentClosing);
}

// Closes the document and then goes back to fill in the tracked changes, which are known only once
// the whole body has been printed.
void end_odf_output(GString *out, node *tree, scratch_pad *scratch)
{
    // If the body was never marked open on this scratch pad, it is opened here, with the same
    // offset and opening text as in begin_odf_output. Otherwise the footer would close elements
    // that were never opened, and the tracked changes would have no recorded place.
    if (!state(scratch).body_open) {
        state(scratch).tracked_changes_at = out->len + std::strlen(kBodyStart);
        g_string_append(out, kBodyOpening);
        state(scratch).body_open = true;
    }
    pad(out, 1, scratch);
    print_odf_footer(out, tree);
    // Comes last because it needs the finished list of changes gathered by print_review_mark. It
    // cuts the buffer at the recorded offset, adds the list and appends the rest again, closing
    // tags included. The metadata block is passed for the date of the changes. Without any changes
    // the output stays as it is.
    insert_tracked_changes(out, metadata_block(tree), scratch);
}

// The complete run over one tree. The beginning must come before the walk, since it applies the
// header level and quote language from the metadata, and the end after it, since it lists the
// changes the walk has met.
void print_odf_document(GString *out, node *tree, scratch_pad *scratch)
{
    begin_odf_output(out, tree, scratch);
    if (extension(FLAG_TABLE_OF_CONTENTS, scratch->extensions))
        tolv::odf::print_tree_with_contents(out, tree, scratch);
    else
        print_odf_node_tree(out, tree, scratch);
    end_odf_output(out, tree, scratch);
}

} // extern "C"
