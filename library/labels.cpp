/*
 * labels.cpp — labels (the lower-case identifiers behind heading ids, link targets and every
 * lookup) and the raw text of nodes that labels are made from.
 */
#include "library/allocation.h"
#include "library/gstring.h"
#include "library/input_bytes.h"
#include "library/parse_utilities.h"
#include "tolv/compat.h"

#include <cstdlib>
#include <cstring>

namespace {

bool is_ascii_letter(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

bool stays_in_label(unsigned char byte)
{
    return is_ascii_letter(byte) || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
           byte == ':' || byte == '_';
}

} // namespace

extern "C" {

// Everything before the first ASCII letter is dropped; after it, letters (lowered), digits and
// "-.:_" stay and all else, every byte of a non-ASCII character included, goes. A null text
// gives an empty label, like a text without letters.
char *label_from_string(const char *text)
{
    if (text == nullptr) return tolv::checked_strdup("");
    auto *label = static_cast<char *>(tolv::checked_malloc(std::strlen(text) + 1));
    size_t length = 0;
    bool started = false;
    for (const char *at = text; *at != '\0'; ++at) {
        auto byte = static_cast<unsigned char>(*at);
        if (!started && !is_ascii_letter(byte)) continue;
        started = true;
        if (!stays_in_label(byte)) continue;
        label[length++] = (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte - 'A' + 'a')
                                                       : static_cast<char>(byte);
    }
    label[length] = '\0';
    return label;
}

// A node with text gives that text and nothing of its children (a review mark gives nothing); one
// without gives its children's raw text, and a LINK without text then adds its label.
void print_raw_node(GString *buffer, node *n)
{
    if (buffer == nullptr || n == nullptr) return;
    // A review mark (library/review_tokens.h) is no text of the document's.
    if (n->key == RAWHTML && n->str != nullptr && n->str[0] == tolv::kConverterElementMarker)
        return;
    if (n->str != nullptr) {
        g_string_append(buffer, n->str);
        return;
    }
    print_raw_node_tree(buffer, n->children);
    if (n->key == LINK && n->link_data != nullptr) g_string_append(buffer, n->link_data->label);
}

void print_raw_node_tree(GString *buffer, node *list)
{
    for (; list != nullptr; list = list->next) print_raw_node(buffer, list);
}

char *label_from_node_tree(node *list)
{
    if (list == nullptr) return nullptr;
    const tolv::OwnedBuffer raw(g_string_new(""));
    print_raw_node_tree(raw.get(), list);
    return label_from_string(raw->str);
}

char *label_from_node(node *n)
{
    if (n == nullptr) return nullptr;
    const tolv::OwnedBuffer raw(g_string_new(""));
    print_raw_node(raw.get(), n);
    return label_from_string(raw->str);
}

} // extern "C"
