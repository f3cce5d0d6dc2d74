/*
 * html_head.cpp — the document head from the metadata block, and headings with their ids.
 */
#include "library/allocation.h"
#include "writers/heading_text.h"
#include "writers/html_writer.h"

#include "library/unique_ids.h"
#include "tolv/owned_text.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace tolv::html {

namespace {

/* Heading levels HTML knows. A base level from the metadata can push a rank outside them. */
constexpr int lowest_heading_level = 1;
constexpr int highest_heading_level = 6;

bool same(const char *a, const char *b)
{
    return a != nullptr && std::strcmp(a, b) == 0;
}

/* Language names a document may give in place of their tags. */
struct NamedLanguage {
    const char *name;
    const char *tag;
};
constexpr NamedLanguage named_languages[] = {
    {"english", "en"}, {"dutch", "nl"},      {"french", "fr"},  {"german", "de"},
    {"swedish", "sv"}, {"norwegian", "no"},  {"danish", "da"},  {"spanish", "es"},
    {"italian", "it"}, {"portuguese", "pt"}, {"finnish", "fi"}, {"polish", "pl"}};

/* The longest language tag kept: a language, script, region and a few variants fit well
 * within it; anything longer is no tag a reader would act on. */
constexpr size_t longest_language_tag = 35;

/* Whether the text has the form of a language tag: a primary subtag of two or three letters,
 * then subtags of one to eight letters or digits, joined by hyphens. */
bool is_language_tag(const std::string &text)
{
    if (text.size() > longest_language_tag) return false;
    size_t start = 0;
    bool primary = true;
    while (start <= text.size()) {
        size_t stop = text.find('-', start);
        if (stop == std::string::npos) stop = text.size();
        const size_t length = stop - start;
        if (primary ? length < 2 || length > 3 : length < 1 || length > 8) return false;
        for (size_t i = start; i < stop; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            if (!letter && !(!primary && c >= '0' && c <= '9')) return false;
        }
        primary = false;
        start = stop + 1;
    }
    return true;
}

/* A title made from a heading is for a tab or a window: this many bytes are plenty. */
constexpr size_t longest_fallback_title = 200;

/* The title of a page whose document has no title, heading or paragraph to lend it one. */
constexpr const char *untitled_page = "Untitled";

/* The lang attribute's value from the metadata, or empty. */
std::string page_language(node *tree)
{
    node *meta = tree;
    if (meta == nullptr || meta->key != METADATA) return {};
    for (node *key = meta->children; key != nullptr; key = key->next) {
        if (key->key != METADATAKEY || key->str == nullptr) continue;
        const tolv::OwnedText label(label_from_string(key->str));
        if (!same(label.get(), "language")) continue;
        if (key->children == nullptr || key->children->str == nullptr) return {};
        std::string value = key->children->str;
        const size_t begin = value.find_first_not_of(" \t\r\n");
        if (begin == std::string::npos) return {};
        value = value.substr(begin, value.find_last_not_of(" \t\r\n") - begin + 1);
        if (is_language_tag(value)) return value;
        const tolv::OwnedText name(label_from_string(value.c_str()));
        for (const NamedLanguage &named : named_languages)
            if (same(name.get(), named.name)) return named.tag;
        return {};
    }
    return {};
}

bool is_level_key(const char *key)
{
    return same(key, "baseheaderlevel") || same(key, "xhtmlheaderlevel") ||
           same(key, "htmlheaderlevel");
}

/* Keys that only steer the writers and so do not make a document complete by themselves. */
bool is_setting_key(const char *key)
{
    return is_level_key(key) || same(key, "latexheaderlevel") || same(key, "odfheaderlevel") ||
           same(key, "quoteslanguage");
}

/* Each entry's key is replaced by its label, in place, so that every later test and the
 * printed meta names use the label form. */
void labelize_keys(node *meta)
{
    for (node *key = meta->children; key != nullptr; key = key->next) {
        if (key->key != METADATAKEY) continue;
        char *label = label_from_string(key->str != nullptr ? key->str : "");
        free_node_text(key->str);
        key->str = label;
    }
}

} // namespace

void print_page_opening(GString *out, node *tree)
{
    const std::string language = page_language(tree);
    static constexpr const char opening[] = TOLV_HTML_PAGE_OPENING;
    const char *element = std::strstr(opening, "<html>");
    if (language.empty() || element == nullptr) {
        g_string_append(out, opening);
        return;
    }
    tolv::append_bytes(out, opening, static_cast<size_t>(element - opening));
    g_string_append(out, "<html lang=\"");
    print_attribute_text(out, language.c_str());
    g_string_append(out, "\">");
    g_string_append(out, element + std::strlen("<html>"));
}

void print_fallback_title(GString *out, node *body)
{
    if (std::strstr(out->str, "<title") != nullptr) return;
    node *heading = nullptr;
    // A section's first child is its heading: one step down is enough.
    for (node *n = body; n != nullptr && heading == nullptr; n = n->next) {
        node *candidate = n->key == HEADINGSECTION ? n->children : n;
        if (candidate != nullptr && candidate->key >= H1 && candidate->key <= H6)
            heading = candidate;
    }
    // A page must have a title (the HTML checker refuses a head without one): the first
    // heading's text, else the first paragraph's, else a word that says there is none.
    std::string text;
    if (heading != nullptr)
        text = tolv::writers::heading_line(heading->children, longest_fallback_title, false);
    for (node *n = body; n != nullptr && text.empty(); n = n->next)
        if (n->key == PARA || n->key == PLAIN)
            text = tolv::writers::heading_line(n->children, longest_fallback_title, false);
    if (text.empty()) text = untitled_page;
    g_string_append(out, "\t<title>");
    print_attribute_text(out, text.c_str());
    g_string_append(out, "</title>\n");
}

void print_metadata(GString *out, node *meta, scratch_pad *scratch)
{
    /* Keys take their label form in every mode; is_html_complete_doc does that as it asks. */
    const bool complete_by_metadata = is_html_complete_doc(meta);
    if (extension(FLAG_SNIPPET, scratch->extensions)) {
        print_html_node_tree(out, meta->children, scratch);
        return;
    }
    if (!state(scratch).complete && complete_by_metadata) {
        print_page_opening(out, meta);
        state(scratch).complete = true;
    }
    state(scratch).head_closed = true;
    print_html_node_tree(out, meta->children, scratch);
    if (state(scratch).complete) {
        print_fallback_title(out, meta->next);
        g_string_append(out, TOLV_HTML_HEAD_TO_BODY "\n");
    }
}

void print_metadata_key(GString *out, node *key, scratch_pad *scratch)
{
    node *value = key->children;
    const char *value_text = value != nullptr ? value->str : nullptr;
    if (is_level_key(key->str)) {
        scratch->baseheaderlevel = metadata_setting_number(value_text);
        return;
    }
    if (same(key->str, "quoteslanguage")) {
        const tolv::OwnedText label(label_from_node_tree(value));
        scratch->language = quote_language_for_label(label.get(), scratch->language);
        return;
    }
    if (extension(FLAG_SNIPPET, scratch->extensions)) return;
    if (same(key->str, "title")) {
        g_string_append(out, "\t<title>");
        print_html_node(out, value, scratch);
        g_string_append(out, "</title>\n");
    } else if (same(key->str, "css")) {
        g_string_append(out, "\t<link type=\"text/css\" rel=\"stylesheet\" href=\"");
        print_html_node(out, value, scratch);
        g_string_append(out, "\"/>\n");
    } else if (same(key->str, "xhtmlheader") || same(key->str, "htmlheader")) {
        /* Raw HTML by intent; a caller that filters raw HTML gets none from the metadata
         * either. */
        if (extension(FLAG_FILTER_HTML, scratch->extensions) || value_text == nullptr) return;
        const tolv::OwnedText header(tolv::checked_strdup(value_text));
        trim_trailing_whitespace(header.get());
        g_string_append(out, header.get());
        g_string_append(out, "\n");
    } else {
        g_string_append(out, "\t<meta name=\"");
        print_attribute_text(out, key->str);
        g_string_append(out, "\" content=\"");
        print_html_node(out, value, scratch);
        g_string_append(out, "\"/>\n");
    }
}

void print_metadata_value(GString *out, node *value, scratch_pad *scratch)
{
    trim_trailing_whitespace(value->str);
    print_html_string(out, value->str, scratch);
}

std::string natural_heading_id(node *heading, scratch_pad *scratch, node **content)
{
    node *first = heading->children;
    if (content != nullptr) *content = first;
    if (extension(FLAG_COMPATIBILITY, scratch->extensions)) return "";
    tolv::OwnedText id;
    if (first != nullptr && first->key == AUTOLABEL) {
        id.reset(label_from_string(first->str != nullptr ? first->str : ""));
        if (content != nullptr) *content = first->next;
    } else if (!extension(FLAG_NO_LABELS, scratch->extensions)) {
        id.reset(label_from_node_tree(first));
    }
    return id ? std::string(id.get()) : std::string();
}

void reserve_heading_ids(node *tree, scratch_pad *scratch)
{
    tolv::writers::visit_headings(tree, [scratch](node *heading) {
        tolv::reserve_natural_id(scratch, natural_heading_id(heading, scratch, nullptr));
    });
}

// A heading whose text gives no id (no letter in it, "1.2.9") has no id attribute at all: an
// empty one would be the target of every reference whose label is empty.
void print_heading(GString *out, node *heading, scratch_pad *scratch)
{
    int level = scratch->baseheaderlevel + (heading->key - H1);
    if (level > highest_heading_level) level = highest_heading_level;
    if (level < lowest_heading_level) level = lowest_heading_level;
    pad(out, 2, scratch);
    node *content = nullptr;
    const std::string natural = natural_heading_id(heading, scratch, &content);
    if (!natural.empty()) {
        g_string_append_printf(out, "<h%d id=\"", level);
        print_attribute_text(out, tolv::take_unique_id(scratch, natural).c_str());
        g_string_append(out, "\">");
    } else {
        g_string_append_printf(out, "<h%1d>", level);
    }
    heading->out_start = output_offset(out);
    print_html_node_tree(out, content, scratch);
    g_string_append_printf(out, "</h%1d>", level);
    scratch->padded = 0;
}

} // namespace tolv::html

extern "C" bool is_html_complete_doc(node *meta)
{
    if (meta == nullptr || meta->children == nullptr) return false;
    tolv::html::labelize_keys(meta);
    for (node *key = meta->children; key != nullptr; key = key->next) {
        if (key->key == METADATAKEY && !tolv::html::is_setting_key(key->str)) return true;
    }
    return false;
}
