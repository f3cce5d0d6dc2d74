// The OPML writer: prints the outline tree of DocForOPML as an OPML 1.0 document. Headings
// become outline elements nested by level, the plain lines under a heading its "_note", and the
// metadata a closing outline named "Metadata".
//
// Every piece of document text ends up inside an attribute value, so all of it goes through
// print_opml_string, which keeps the output well-formed XML whatever bytes the text holds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "library/gstring.h"
#include "library/nodes.h"
#include "library/parse_utilities.h"
#include "library/records.h"
#include "tolv/compat.h"
#include "writers/writers.h"
#include "writers/xml_text.h"

namespace {

constexpr const char *kReplacementCharacter = "\xEF\xBF\xBD"; // U+FFFD

bool is_heading(const node *n)
{
    return n != nullptr && n->key >= H1 && n->key <= H6;
}

// The level of a heading section (1 to 6), or 0 for any other node.
int section_level(const node *n)
{
    if (n == nullptr || n->key != HEADINGSECTION || !is_heading(n->children)) return 0;
    return n->children->key - H1 + 1;
}

// The parts of a METADATAKEY entry: "<outline text=KEY _note=VALUE/>".
void print_metadata_entry(GString *out, node *entry)
{
    g_string_append(out, "<outline text=\"");
    print_opml_string(out, entry->str);
    g_string_append(out, "\" _note=\"");
    node *value = entry->children;
    if (value != nullptr && value->str != nullptr) {
        trim_trailing_newlines(value->str);
        print_opml_string(out, value->str);
    }
    g_string_append(out, "\"/>");
}

// The entries of the metadata block, which the outline grammar puts first in the tree.
node *metadata_entries(node *tree)
{
    for (; tree != nullptr; tree = tree->next) {
        if (tree->key == METADATA) return tree->children;
    }
    return nullptr;
}

// A kind the outline grammar never builds: the tree came from a faulty rule or a host's hand.
// It is reported and skipped, as the other writers do, so that the host goes on.
void report_unknown_node(const node *n)
{
    std::fprintf(stderr, "print_opml_node encountered unknown element key = %d\n", n->key);
}

} // namespace

extern "C" {

// Escaped for an attribute value. Filler bytes go; line ends travel as character references;
// the four markup characters become entities. Bytes that XML cannot carry are kept out: control
// bytes other than tab and line ends are dropped (they are no characters of XML at all), and a
// byte that begins no well-formed UTF-8 sequence, or a sequence for a code point XML excludes
// (U+FFFE, U+FFFF), becomes U+FFFD, so that a damaged text still leaves a mark of every byte.
void print_opml_string(GString *out, const char *text)
{
    if (out == nullptr || text == nullptr) return;
    const auto *at = reinterpret_cast<const unsigned char *>(text);
    while (*at != '\0') {
        switch (*at) {
        case '\n':
        case '\r':
            g_string_append(out, "&#10;");
            ++at;
            continue;
        case '"':
            g_string_append(out, "&quot;");
            ++at;
            continue;
        case '&':
            g_string_append(out, "&amp;");
            ++at;
            continue;
        case '<':
            g_string_append(out, "&lt;");
            ++at;
            continue;
        case '>':
            g_string_append(out, "&gt;");
            ++at;
            continue;
        default:
            break;
        }
        uint32_t code = 0;
        const int length = tolv::xml::utf8_sequence(at, code);
        if (length == 0) {
            g_string_append(out, kReplacementCharacter);
            ++at;
        } else if (tolv::xml::is_xml_character(code)) {
            tolv::append_bytes(out, reinterpret_cast<const char *>(at), size_t(length));
            at += length;
        } else {
            if (code >= 0x80) // U+FFFE and U+FFFF; the ASCII controls (0x02 among them) just go
                g_string_append(out, kReplacementCharacter);
            at += length;
        }
    }
}

void print_opml_node(GString *out, node *n)
{
    if (out == nullptr || n == nullptr) return;
    switch (n->key) {
    case STR:
    case SPACE:
    case VERBATIM:
        print_opml_string(out, n->str);
        break;
    case PLAIN:
        print_opml_node_tree(out, n->children);
        if (n->next != nullptr && n->next->key == PLAIN) g_string_append(out, "&#10;");
        break;
    case LINEBREAK:
        g_string_append(out, "  &#10;");
        break;
    case HEADINGSECTION:
        g_string_append(out, "<outline ");
        print_opml_node(out, n->children);
        g_string_append(out, " _note=\"");
        if (n->children != nullptr) print_opml_node_tree(out, n->children->next);
        g_string_append(out, "\">");
        break;
    case H1:
    case H2:
    case H3:
    case H4:
    case H5:
    case H6:
        g_string_append(out, "text=\"");
        print_opml_string(out, n->str);
        g_string_append(out, "\"");
        break;
    case METADATA:
        break; // written by end_opml_output, after the outline
    case METADATAKEY:
        print_metadata_entry(out, n);
        break;
    default:
        report_unknown_node(n);
    }
}

// The grammar leaves heading sections side by side; the hierarchy comes back from their levels.
// A section holds every following section up to the next one of its own level or shallower.
// Its direct children are those whose nearest shallower section before them is this one: a
// section is a child here when no section between it and this one is shallower than it. So a
// level-3 section right after a level-1 section becomes the latter's child, and a level-2
// section after that becomes its sibling; no section is ever left out.
void print_opml_section_and_children(GString *out, node *section)
{
    if (out == nullptr || section == nullptr) return;
    const int level = section_level(section);
    print_opml_node(out, section);
    int shallowest_between = 7; // shallowest level met since this section, 7 for none yet
    for (node *next = section->next; section_level(next) > level; next = next->next) {
        const int next_level = section_level(next);
        if (next_level <= shallowest_between) {
            print_opml_section_and_children(out, next);
            shallowest_between = next_level;
        }
    }
    g_string_append(out, "</outline>\n");
}

void print_opml_node_tree(GString *out, node *list)
{
    while (list != nullptr) {
        const int level = section_level(list);
        if (level == 0) {
            print_opml_node(out, list);
            list = list->next;
            continue;
        }
        print_opml_section_and_children(out, list);
        list = list->next;
        while (section_level(list) > level) list = list->next; // printed inside the section above
    }
}

void begin_opml_output(GString *out, node *tree, scratch_pad *scratch)
{
    (void)scratch;
    if (out == nullptr) return;
    g_string_append(out, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<opml version=\"1.0\">\n");
    if (tree_contains_key(tree, METADATAKEY)) {
        node *title = metadata_for_key("title", tree);
        if (title != nullptr) {
            const tolv::OwnedBuffer raw(g_string_new(""));
            print_raw_node(raw.get(), title->children);
            trim_trailing_whitespace(raw->str);
            g_string_append(out, "<head><title>");
            print_opml_string(out, raw->str);
            g_string_append(out, "</title></head>\n");
        }
    }
    g_string_append(out, "<body>\n");
}

void end_opml_output(GString *out, node *tree, scratch_pad *scratch)
{
    (void)scratch;
    if (out == nullptr) return;
    if (tree_contains_key(tree, METADATAKEY)) {
        g_string_append(out, "<outline text=\"Metadata\">\n");
        print_opml_node_tree(out, metadata_entries(tree));
        g_string_append(out, "</outline>");
    }
    g_string_append(out, "</body>\n</opml>");
}

} // extern "C"
