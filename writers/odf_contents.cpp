/*
 * odf_contents.cpp — the table of contents of FLAG_TABLE_OF_CONTENTS as ODF's own index
 * (text:table-of-content): its source says what LibreOffice gathers when it updates the index
 * (the outline, levels 1 to 10, each entry a link with its page number), and its body holds
 * the entries as they stand now, each linked to its heading's bookmark, so that the document
 * shows them before any update (page numbers only come with one).
 */
#include "writers/heading_text.h"
#include "writers/odf_writer.h"
#include "writers/xml_text.h"

#include "tolv/owned_text.h"

#include <string>
#include <vector>

namespace tolv::odf {

namespace {

/* ODF's outline has ten levels; the index has a template for each. */
constexpr int kOutlineLevels = 10;

/* How far each level's entries are indented, in centimetres. */
constexpr double kIndentPerLevel = 0.5;

struct ContentsEntry {
    int level; // the outline level, as the heading prints it
    std::string bookmark;
    std::string text;
};

std::vector<ContentsEntry> contents_entries(node *tree, scratch_pad *scratch)
{
    std::vector<ContentsEntry> entries;
    tolv::writers::visit_headings(tree, [&](node *heading) {
        node *content = nullptr;
        std::string bookmark = heading_bookmark(heading, &content);
        std::string text = tolv::writers::heading_line(content, std::string::npos, true);
        if (!text.empty())
            entries.push_back(
                {outline_level(heading, scratch), std::move(bookmark), std::move(text)});
    });
    return entries;
}

void print_contents_index(GString *out, const std::vector<ContentsEntry> &entries)
{
    g_string_append(out, "<text:table-of-content text:name=\"Tolv-Contents\">\n"
                         "<text:table-of-content-source text:outline-level=\"10\">\n"
                         "<text:index-title-template text:style-name=\"Contents_20_Heading\">"
                         "Contents</text:index-title-template>\n");
    for (int level = 1; level <= kOutlineLevels; ++level)
        g_string_append_printf(
            out,
            "<text:table-of-content-entry-template text:outline-level=\"%d\" "
            "text:style-name=\"Contents_20_%d\"><text:index-entry-link-start/>"
            "<text:index-entry-text/><text:index-entry-tab-stop style:type=\"right\" "
            "style:leader-char=\".\"/><text:index-entry-page-number/><text:index-entry-link-end/>"
            "</text:table-of-content-entry-template>\n",
            level, level);
    g_string_append(out, "</text:table-of-content-source>\n<text:index-body>\n"
                         "<text:index-title text:name=\"Tolv-Contents-Title\"><text:p "
                         "text:style-name=\"Contents_20_Heading\">Contents</text:p>"
                         "</text:index-title>\n");
    for (const ContentsEntry &entry : entries) {
        const int level = entry.level < kOutlineLevels ? entry.level : kOutlineLevels;
        g_string_append_printf(out, "<text:p text:style-name=\"Contents_20_%d\">", level);
        if (!entry.bookmark.empty()) {
            g_string_append(out, "<text:a xlink:type=\"simple\" xlink:href=\"#");
            tolv::xml::append_attribute(out, entry.bookmark.c_str());
            g_string_append(out, "\">");
        }
        tolv::xml::append_text(out, entry.text.c_str());
        if (!entry.bookmark.empty()) g_string_append(out, "</text:a>");
        g_string_append(out, "</text:p>\n");
    }
    g_string_append(out, "</text:index-body>\n</text:table-of-content>");
}

} // namespace

void print_contents_styles(GString *out)
{
    g_string_append(out,
                    " <style:style style:name=\"Contents_20_Heading\" "
                    "style:display-name=\"Contents Heading\" style:family=\"paragraph\" "
                    "style:parent-style-name=\"Standard\" style:class=\"index\">\n"
                    "  <style:paragraph-properties fo:margin-top=\"0.4cm\" "
                    "fo:margin-bottom=\"0.2cm\"/>\n"
                    "  <style:text-properties fo:font-size=\"16pt\" fo:font-weight=\"bold\"/>\n"
                    " </style:style>\n");
    for (int level = 1; level <= kOutlineLevels; ++level)
        g_string_append_printf(
            out,
            " <style:style style:name=\"Contents_20_%d\" style:display-name=\"Contents %d\" "
            "style:family=\"paragraph\" style:parent-style-name=\"Standard\" "
            "style:class=\"index\">\n  <style:paragraph-properties fo:margin-left=\"%.1fcm\">"
            "<style:tab-stops><style:tab-stop style:position=\"17cm\" style:type=\"right\" "
            "style:leader-style=\"dotted\" style:leader-text=\".\"/></style:tab-stops>"
            "</style:paragraph-properties>\n </style:style>\n",
            level, level, kIndentPerLevel * (level - 1));
}

void print_tree_with_contents(GString *out, node *tree, scratch_pad *scratch)
{
    const std::vector<ContentsEntry> entries = contents_entries(tree, scratch);
    node *body = tree;
    // The title block of the metadata first; the index stands before the first block after it.
    if (tree != nullptr && tree->key == METADATA) {
        print_odf_node(out, tree, scratch);
        body = tree->next;
    }
    if (!entries.empty()) {
        pad(out, 2, scratch);
        print_contents_index(out, entries);
        scratch->padded = 0;
    }
    print_odf_node_tree(out, body, scratch);
}

} // namespace tolv::odf
