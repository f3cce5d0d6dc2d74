/*
 * html_contents.cpp — the table of contents of FLAG_TABLE_OF_CONTENTS: a nav of nested lists
 * of the headings, each linked to its heading's id, printed before the first block.
 */
#include "writers/heading_text.h"
#include "writers/html_writer.h"

#include "library/unique_ids.h"

#include <string>
#include <vector>

namespace tolv::html {

namespace {

struct ContentsEntry {
    int level; // H1 ... H6
    std::string id;
    std::string text;
};

/* The entries with the ids print_heading will give their headings. Ids are given out in the
 * order the headings are printed, which is document order; a scratch pad of its own goes
 * through the same steps over the same headings first, so the real run gives out the same ids
 * after it. */
std::vector<ContentsEntry> contents_entries(node *tree, scratch_pad *scratch)
{
    std::vector<ContentsEntry> entries;
    const tolv::OwnedScratchPad rehearsal(mk_scratch_pad(scratch->extensions));
    reserve_heading_ids(tree, rehearsal.get());
    tolv::writers::visit_headings(tree, [&](node *heading) {
        node *content = nullptr;
        const std::string natural = natural_heading_id(heading, rehearsal.get(), &content);
        const std::string id =
            natural.empty() ? std::string() : tolv::take_unique_id(rehearsal.get(), natural);
        std::string text = tolv::writers::heading_line(content, std::string::npos, true);
        if (!text.empty()) entries.push_back({heading->key, id, std::move(text)});
    });
    return entries;
}

/* Nested lists: an entry deeper than the one before opens a list inside that one's item; one
 * shallower closes the lists deeper than itself. An entry shallower than the first stands in
 * the outermost list, which then takes its level. */
void print_contents_nav(GString *out, const std::vector<ContentsEntry> &entries)
{
    g_string_append(out, "<nav class=\"contents\">\n<ul>\n");
    std::vector<int> lists; // the level of each open list, outermost first
    for (const ContentsEntry &entry : entries) {
        while (lists.size() > 1 && lists.back() > entry.level) {
            g_string_append(out, "</li>\n</ul>\n");
            lists.pop_back();
        }
        if (lists.empty()) {
            lists.push_back(entry.level);
        } else if (lists.back() < entry.level) {
            g_string_append(out, "\n<ul>\n");
            lists.push_back(entry.level);
        } else {
            g_string_append(out, "</li>\n");
            lists.back() = entry.level;
        }
        g_string_append(out, "<li>");
        if (!entry.id.empty()) {
            g_string_append(out, "<a href=\"#");
            print_attribute_text(out, entry.id.c_str());
            g_string_append(out, "\">");
        }
        print_attribute_text(out, entry.text.c_str());
        if (!entry.id.empty()) g_string_append(out, "</a>");
    }
    for (size_t k = lists.size(); k > 1; --k) g_string_append(out, "</li>\n</ul>\n");
    g_string_append(out, "</li>\n</ul>\n</nav>");
}

} // namespace

void print_tree_with_contents(GString *out, node *tree, scratch_pad *scratch)
{
    const std::vector<ContentsEntry> entries = contents_entries(tree, scratch);
    node *body = tree;
    if (tree != nullptr && tree->key == METADATA) {
        // The head is printed first. The driver's block hook concerns lists and quotes only,
        // so the metadata block is printed without it.
        print_html_node(out, tree, scratch);
        body = tree->next;
    }
    open_page_body(out, body, scratch);
    if (!entries.empty()) {
        pad(out, 2, scratch);
        print_contents_nav(out, entries);
        scratch->padded = 0;
    }
    print_html_node_tree(out, body, scratch);
}

} // namespace tolv::html
