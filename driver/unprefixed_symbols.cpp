// The library's entry points under the names they had before every public name took the prefix
// tolv_: programs built against those names keep running with this library. No header declares
// them (tolv/compat.h gives the same names to new builds as inline calls of the prefixed ones),
// so no host meets them at compile time, and the library's own code never calls them, so a
// host's function of the same name takes nothing of the library's over. Each calls its prefixed
// entry point, or, for the status forms, tolv_convert.
#include "tolv/tolv.h"

extern "C" {

TOLV_EXPORT const char *node_kind_name(int key)
{
    return tolv_node_kind_name(key);
}
TOLV_EXPORT void free_node_tree(tolv_node *list)
{
    tolv_free_node_tree(list);
}
TOLV_EXPORT tolv_syncmap *mk_syncmap(void)
{
    return tolv_new_syncmap();
}
TOLV_EXPORT void free_syncmap(tolv_syncmap *map)
{
    tolv_free_syncmap(map);
}
TOLV_EXPORT char *dump_node_tree(const tolv_node *list)
{
    return tolv_dump_node_tree(list);
}

TOLV_EXPORT char *markdown_to_string(const char *text, int extensions, int format)
{
    return tolv_markdown_to_string(text, extensions, format);
}

TOLV_EXPORT tolv_syncmap *markdown_to_sync_map(const char *text, int extensions, int format)
{
    return tolv_markdown_to_sync_map(text, extensions, format);
}

TOLV_EXPORT tolv_node *markdown_to_parse_tree(const char *text, int extensions)
{
    return tolv_markdown_to_parse_tree(text, extensions);
}

TOLV_EXPORT bool has_metadata(const char *text, int extensions)
{
    return tolv_has_metadata(text, extensions);
}

TOLV_EXPORT char *extract_metadata_keys(const char *text, int extensions)
{
    return tolv_extract_metadata_keys(text, extensions);
}

TOLV_EXPORT char *extract_metadata_value(const char *text, int extensions, const char *key)
{
    return tolv_extract_metadata_value(text, extensions, key);
}

TOLV_EXPORT char *tolv_markdown_to_string_status(const char *text, int extensions, int format,
                                                 tolv_status *status)
{
    const tolv_options options = {extensions, format, TOLV_OUTPUT_DOCUMENT, nullptr, false};
    return tolv_convert(text, &options, status);
}

TOLV_EXPORT char *tolv_markdown_to_string_status_handed(char *text, int extensions, int format,
                                                        tolv_status *status)
{
    const tolv_options options = {extensions, format, TOLV_OUTPUT_DOCUMENT, nullptr, true};
    return tolv_convert(text, &options, status);
}

TOLV_EXPORT char *tolv_parse_tree_dump_status(const char *text, int extensions, tolv_status *status)
{
    const tolv_options options = {extensions, 0, TOLV_OUTPUT_TREE_DUMP, nullptr, false};
    return tolv_convert(text, &options, status);
}

TOLV_EXPORT char *tolv_extract_metadata_keys_status(const char *text, int extensions,
                                                    tolv_status *status)
{
    const tolv_options options = {extensions, 0, TOLV_OUTPUT_METADATA_KEYS, nullptr, false};
    return tolv_convert(text, &options, status);
}

TOLV_EXPORT char *tolv_extract_metadata_value_status(const char *text, int extensions,
                                                     const char *key, tolv_status *status)
{
    const tolv_options options = {extensions, 0, TOLV_OUTPUT_METADATA_VALUE, key, false};
    return tolv_convert(text, &options, status);
}
}
