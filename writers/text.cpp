// The plain-text writer (TEXT_FORMAT): the document's metadata as "key:<tab>value" lines.
// It prints the metadata block and nothing else: every other kind of node is passed over, so an
// ordinary document (metadata followed by a body) gives its metadata instead of stopping the
// process.
#include <cstring>

#include "library/gstring.h"
#include "library/parse_utilities.h"
#include "library/records.h"
#include "tolv/compat.h"
#include "writers/writer_state.h"
#include "writers/writers.h"

namespace {

// Line ends the text ends with, at most `limit`.
int trailing_line_ends(const char *text, int limit)
{
    int count = 0;
    for (size_t length = std::strlen(text); length > 0 && count < limit; --length) {
        if (text[length - 1] != '\n') break;
        ++count;
    }
    return count;
}

} // namespace

extern "C" {

void print_text_node(GString *out, node *n, scratch_pad *scratch)
{
    if (out == nullptr || n == nullptr || scratch == nullptr) return;
    switch (n->key) {
    case STR:
        g_string_append(out, n->str);
        break;
    case METADATA:
        print_text_node_tree(out, n->children, scratch);
        break;
    case METADATAKEY:
        g_string_append_printf(out, "%s:\t", n->str != nullptr ? n->str : "");
        print_text_node_tree(out, n->children, scratch);
        break;
    case METADATAVALUE:
        // A one-line value has no line end of its own, a value with continuation lines ends in
        // one; the counter says which, so that every entry ends in exactly one line end (the
        // counter still holds its initial 2 before the first entry).
        if (n->str != nullptr) {
            g_string_append(out, n->str);
            scratch->padded = trailing_line_ends(n->str, 1);
        } else {
            scratch->padded = 0;
        }
        pad(out, 1, scratch);
        break;
    default:
        break; // DOCEND and the body of the document: not part of the metadata text
    }
}

void print_text_node_tree(GString *out, node *list, scratch_pad *scratch)
{
    for (; list != nullptr; list = list->next) print_text_node(out, list, scratch);
}

} // extern "C"
