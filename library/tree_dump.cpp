/*
 * tree_dump.cpp — a stable, readable text form of a node list, which the grammar and writer
 * tests compare against.
 *
 * Format, one line per node, each ending in "\n":
 *
 *     <indent>KIND [pos,stop] "text" {label="..", url="..", title=".."}
 *
 * - <indent> is two spaces per depth; KIND is node_kind_name(key), or "KIND(n)" for a number
 *   that names no kind.
 * - ` "text"` appears only when str is not null. Bytes are escaped C-style: \n, \t, \", \\,
 *   and \xHH (two lower-case hex digits) for the other bytes below 0x20 and for 0x7f; bytes
 *   from 0x80 up are written as they are, so UTF-8 text stays readable.
 * - ` {...}` appears only when link_data is not null and lists only its non-null texts, in the
 *   order label, url, title, separated by ", " and escaped like str (an all-null link_data
 *   prints as ` {}`).
 * - The link_data attribute list follows as lines one level deeper whose kind is prefixed by
 *   "@" (for example `  @ATTRKEY [0,0] "width"`); the attribute nodes' own children are
 *   dumped below them as usual. Then come the node's children, one level deeper.
 * - A null list gives the empty string.
 *
 * Example:
 *     PARA [0,12]
 *       STR [0,5] "Hello"
 *       SPACE [5,6] " "
 */
#include <new>

#include "library/gstring.h"
#include "tolv/compat.h"

namespace {

void append_escaped(GString *out, const char *text)
{
    g_string_append_c(out, '"');
    for (const char *at = text; *at != '\0'; ++at) {
        auto byte = static_cast<unsigned char>(*at);
        switch (byte) {
        case '\n':
            g_string_append(out, "\\n");
            break;
        case '\t':
            g_string_append(out, "\\t");
            break;
        case '"':
            g_string_append(out, "\\\"");
            break;
        case '\\':
            g_string_append(out, "\\\\");
            break;
        default:
            if (byte < 0x20 || byte == 0x7f)
                g_string_append_printf(out, "\\x%02x", byte);
            else
                g_string_append_c(out, static_cast<char>(byte));
        }
    }
    g_string_append_c(out, '"');
}

void append_link_field(GString *out, bool &first, const char *name, const char *value)
{
    if (value == nullptr) return;
    if (!first) g_string_append(out, ", ");
    first = false;
    g_string_append(out, name);
    g_string_append_c(out, '=');
    append_escaped(out, value);
}

void dump_list(GString *out, const node *list, int depth, const char *prefix);

void dump_node(GString *out, const node *n, int depth, const char *prefix)
{
    for (int level = 0; level < depth; ++level) g_string_append(out, "  ");
    g_string_append(out, prefix);
    const char *name = node_kind_name(n->key);
    if (name != nullptr)
        g_string_append(out, name);
    else
        g_string_append_printf(out, "KIND(%d)", n->key);
    g_string_append_printf(out, " [%u,%u]", n->pos, n->stop);
    if (n->str != nullptr) {
        g_string_append_c(out, ' ');
        append_escaped(out, n->str);
    }
    if (n->link_data != nullptr) {
        g_string_append(out, " {");
        bool first = true;
        append_link_field(out, first, "label", n->link_data->label);
        append_link_field(out, first, "url", n->link_data->url);
        append_link_field(out, first, "title", n->link_data->title);
        g_string_append_c(out, '}');
    }
    g_string_append_c(out, '\n');
    if (n->link_data != nullptr) dump_list(out, n->link_data->attributes, depth + 1, "@");
    dump_list(out, n->children, depth + 1, "");
}

void dump_list(GString *out, const node *list, int depth, const char *prefix)
{
    for (; list != nullptr; list = list->next) dump_node(out, list, depth, prefix);
}

} // namespace

// Null when memory ran out: a host's call never sees std::bad_alloc.
extern "C" char *tolv_dump_node_tree(const node *list)
{
    GString *out = nullptr;
    try {
        out = g_string_new("");
        dump_list(out, list, 0, "");
    } catch (const std::bad_alloc &) {
        g_string_free(out, true);
        return nullptr;
    }
    return g_string_free(out, false);
}
