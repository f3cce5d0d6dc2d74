/*
 * metadata_lookup.cpp — reading the metadata block and attribute lists of a parse tree.
 * Keys are compared as labels, so "Base Header Level" and "baseheaderlevel" are one key.
 */
#include "library/allocation.h"
#include "library/gstring.h"
#include "library/parse_utilities.h"
#include "tolv/compat.h"
#include "tolv/owned_text.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

node *first_metadata(node *list)
{
    for (; list != nullptr; list = list->next) {
        if (list->key == METADATA) return list;
    }
    return nullptr;
}

// Only `written` is turned into a label here; `label` must already be one, so a loop over entries
// converts its key once.
bool same_label(const char *written, const char *label)
{
    char *written_label = label_from_string(written);
    bool same = std::strcmp(written_label, label) == 0;
    std::free(written_label);
    return same;
}

} // namespace

extern "C" {

// Lists the keys of the first metadata block as labels, each followed by a newline. Without a
// block the result is an empty text, not null, and a key written twice is listed twice.
char *metadata_keys(node *list)
{
    tolv::OwnedBuffer keys(g_string_new(""));
    node *metadata = first_metadata(list);
    for (node *entry = metadata == nullptr ? nullptr : metadata->children; entry != nullptr;
         entry = entry->next) {
        if (entry->key != METADATAKEY) continue;
        const tolv::OwnedText label(label_from_string(entry->str));
        g_string_append(keys.get(), label.get());
        g_string_append_c(keys.get(), '\n');
    }
    return g_string_free(keys.release(), false);
}

// Of entries with equal labels the first in the block wins. The result is the key's own node;
// metavalue_for_key reads the value from its first child.
node *metadata_for_key(const char *key, node *list)
{
    if (key == nullptr) return nullptr;
    node *metadata = first_metadata(list);
    if (metadata == nullptr) return nullptr;
    const tolv::OwnedText label(label_from_string(key));
    for (node *entry = metadata->children; entry != nullptr; entry = entry->next) {
        if (entry->key == METADATAKEY && same_label(entry->str, label.get())) return entry;
    }
    return nullptr;
}

// The value with trailing blanks and line ends removed; an entry without a value gives "".
char *metavalue_for_key(const char *key, node *list)
{
    node *entry = metadata_for_key(key, list);
    if (entry == nullptr) return nullptr;
    const node *value = entry->children;
    char *text = tolv::checked_strdup(value != nullptr && value->str != nullptr ? value->str : "");
    trim_trailing_whitespace(text);
    return text;
}

// Only `name` is made a label; each `str` is compared as it stands, so the list must hold its
// names in label form: "Width" finds a node whose text is "width".
node *node_for_attribute(const char *name, node *list)
{
    if (name == nullptr) return nullptr;
    char *label = label_from_string(name);
    node *found = nullptr;
    for (; list != nullptr; list = list->next) {
        if (list->str != nullptr && std::strcmp(list->str, label) == 0) {
            found = list;
            break;
        }
    }
    std::free(label);
    return found;
}

} // extern "C"

// Reads the leading number as strtol does: "3 levels" gives 3, a text without one gives 0.
// Clamping to half the int range lets two results be added without overflow: with a 32-bit int,
// 9999999999 becomes 1073741823.
extern "C" int metadata_setting_number(const char *text)
{
    if (text == nullptr) return 0;
    long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX / 2) value = INT_MAX / 2;
    if (value < INT_MIN / 2) value = INT_MIN / 2;
    return static_cast<int>(value);
}

// The comparison is exact, so `label` must already be in label form: "german" matches, "German"
// does not. Null or an unknown name leaves `current` in force.
extern "C" int quote_language_for_label(const char *label, int current)
{
    struct Name {
        const char *label;
        int language;
    };
    static const Name names[] = {
        {"nl", DUTCH},
        {"dutch", DUTCH},
        {"fr", FRENCH},
        {"french", FRENCH},
        {"de", GERMAN},
        {"german", GERMAN},
        {"germanguillemets", GERMANGUILL},
        {"sv", SWEDISH},
        {"swedish", SWEDISH},
    };
    if (label == nullptr) return current;
    for (const Name &name : names)
        if (std::strcmp(label, name.label) == 0) return name.language;
    return current;
}
