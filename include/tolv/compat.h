/*
 * compat.h — the names of the Tolv library's interface before it had one prefix: the node kinds
 * (STR, PARA ...), flags (FLAG_SMART ...), formats (HTML_FORMAT ...), the records (node,
 * link_data, syncmap) and the entry points (markdown_to_string ...), each declared in terms of
 * its prefixed name in tolv/tolv.h, so that programs written against them keep building. New
 * code uses tolv/tolv.h alone.
 */
#ifndef TOLV_COMPAT_H
#define TOLV_COMPAT_H

#include "tolv/tolv.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The node kinds. */
enum {
    /* Each enumerator is set from its prefixed constant, so both spellings are the same number and
       code using either can read the same tree. A name added here needs its own initializer:
       without one it would silently become the previous enumerator plus one. The order of the
       entries carries no meaning. */
    LOCMARKER = TOLV_NODE_LOCMARKER,
    LIST = TOLV_NODE_LIST,
    STR = TOLV_NODE_STR,
    APOSTROPHE = TOLV_NODE_APOSTROPHE,
    DOCEND = TOLV_NODE_DOCEND,
    PARA = TOLV_NODE_PARA,
    PLAIN = TOLV_NODE_PLAIN,
    LINEBREAK = TOLV_NODE_LINEBREAK,
    SPACE = TOLV_NODE_SPACE,
    HEADINGSECTION = TOLV_NODE_HEADINGSECTION,
    H1 = TOLV_NODE_H1,
    H2 = TOLV_NODE_H2,
    H3 = TOLV_NODE_H3,
    H4 = TOLV_NODE_H4,
    H5 = TOLV_NODE_H5,
    H6 = TOLV_NODE_H6,
    METADATA = TOLV_NODE_METADATA,
    METADATAKEY = TOLV_NODE_METADATAKEY,
    METADATAVALUE = TOLV_NODE_METADATAVALUE,
    MATH = TOLV_NODE_MATH,
    STRONG = TOLV_NODE_STRONG,
    EMPH = TOLV_NODE_EMPH,
    LINK = TOLV_NODE_LINK,
    SOURCE = TOLV_NODE_SOURCE,
    TITLE = TOLV_NODE_TITLE,
    AUTOLABEL = TOLV_NODE_AUTOLABEL,
    IMAGE = TOLV_NODE_IMAGE,
    IMAGEBLOCK = TOLV_NODE_IMAGEBLOCK,
    NOTEREFERENCE = TOLV_NODE_NOTEREFERENCE,
    CODE = TOLV_NODE_CODE,
    RAWHTML = TOLV_NODE_RAWHTML,
    ELLIPSIS = TOLV_NODE_ELLIPSIS,
    ENDASH = TOLV_NODE_ENDASH,
    EMDASH = TOLV_NODE_EMDASH,
    SINGLEQUOTED = TOLV_NODE_SINGLEQUOTED,
    DOUBLEQUOTED = TOLV_NODE_DOUBLEQUOTED,
    BLOCKQUOTE = TOLV_NODE_BLOCKQUOTE,
    BLOCKQUOTEMARKER = TOLV_NODE_BLOCKQUOTEMARKER,
    RAW = TOLV_NODE_RAW,
    VERBATIM = TOLV_NODE_VERBATIM,
    FENCETYPE = TOLV_NODE_FENCETYPE,
    DEFINITIONLIST = TOLV_NODE_DEFINITIONLIST,
    TERM = TOLV_NODE_TERM,
    DEFINITION = TOLV_NODE_DEFINITION,
    HORIZONTALRULE = TOLV_NODE_HORIZONTALRULE,
    ORDEREDLIST = TOLV_NODE_ORDEREDLIST,
    BULLETLIST = TOLV_NODE_BULLETLIST,
    LISTITEM = TOLV_NODE_LISTITEM,
    HTMLBLOCK = TOLV_NODE_HTMLBLOCK,
    TABLE = TOLV_NODE_TABLE,
    TABLECAPTION = TOLV_NODE_TABLECAPTION,
    CAPTIONLABEL = TOLV_NODE_CAPTIONLABEL,
    SEPARATORLINE = TOLV_NODE_SEPARATORLINE,
    CELL = TOLV_NODE_CELL,
    EXTENDEDCELL = TOLV_NODE_EXTENDEDCELL,
    TABLEROW = TOLV_NODE_TABLEROW,
    TABLEBODY = TOLV_NODE_TABLEBODY,
    TABLEHEAD = TOLV_NODE_TABLEHEAD,
    LINKREFERENCE = TOLV_NODE_LINKREFERENCE,
    NOTE = TOLV_NODE_NOTE,
    CITATIONNOTE = TOLV_NODE_CITATIONNOTE,
    NOTELABEL = TOLV_NODE_NOTELABEL,
    ATTRVALUE = TOLV_NODE_ATTRVALUE,
    ATTRKEY = TOLV_NODE_ATTRKEY,
    GLOSSARY = TOLV_NODE_GLOSSARY,
    GLOSSARYSORTKEY = TOLV_NODE_GLOSSARYSORTKEY,
    GLOSSARYTERM = TOLV_NODE_GLOSSARYTERM,
    CITATIONREFERENCE = TOLV_NODE_CITATIONREFERENCE,
    NOTCITED = TOLV_NODE_NOTCITED,
    CRITICADDITION = TOLV_NODE_CRITICADDITION,
    CRITICDELETION = TOLV_NODE_CRITICDELETION,
    CRITICSUBSTITUTION = TOLV_NODE_CRITICSUBSTITUTION,
    CRITICHIGHLIGHT = TOLV_NODE_CRITICHIGHLIGHT,
    CRITICCOMMENT = TOLV_NODE_CRITICCOMMENT,
    SUPERSCRIPT = TOLV_NODE_SUPERSCRIPT,
    SUBSCRIPT = TOLV_NODE_SUBSCRIPT,
    SENTINEL = TOLV_NODE_SENTINEL
};

/* Extension flags. */
enum {
    /* These values go into the int parameter extensions of the functions below, which hand it on
       unchanged, so a set built with these names, with the prefixed ones or with a mix of both
       means the same to the library. */
    FLAG_COMPATIBILITY = TOLV_FLAG_COMPATIBILITY,
    FLAG_COMPLETE = TOLV_FLAG_COMPLETE,
    FLAG_SNIPPET = TOLV_FLAG_SNIPPET,
    FLAG_HEAD_CLOSED = TOLV_FLAG_HEAD_CLOSED,
    FLAG_SMART = TOLV_FLAG_SMART,
    FLAG_NOTES = TOLV_FLAG_NOTES,
    FLAG_NO_LABELS = TOLV_FLAG_NO_LABELS,
    FLAG_FILTER_STYLES = TOLV_FLAG_FILTER_STYLES,
    FLAG_FILTER_HTML = TOLV_FLAG_FILTER_HTML,
    FLAG_PROCESS_HTML = TOLV_FLAG_PROCESS_HTML,
    FLAG_NO_METADATA = TOLV_FLAG_NO_METADATA,
    FLAG_OBFUSCATE = TOLV_FLAG_OBFUSCATE,
    FLAG_CRITIC = TOLV_FLAG_CRITIC,
    FLAG_CRITIC_ACCEPT = TOLV_FLAG_CRITIC_ACCEPT,
    FLAG_CRITIC_REJECT = TOLV_FLAG_CRITIC_REJECT,
    FLAG_TRACK_OUTPUT = TOLV_FLAG_TRACK_OUTPUT,
    FLAG_TABLE_OF_CONTENTS = TOLV_FLAG_TABLE_OF_CONTENTS,
    FLAG_LINE_ENGINE = TOLV_FLAG_LINE_ENGINE
};

/* Output formats. */
enum {
    /* These are values for the int parameter format. The type does not keep them apart from the
       flags, so a call that swaps extensions and format still compiles; the order in every
       function here that takes both is extensions, then format. */
    HTML_FORMAT = TOLV_FORMAT_HTML,
    TEXT_FORMAT = TOLV_FORMAT_TEXT,
    LATEX_FORMAT = TOLV_FORMAT_LATEX,
    MEMOIR_FORMAT = TOLV_FORMAT_MEMOIR,
    BEAMER_FORMAT = TOLV_FORMAT_BEAMER,
    OPML_FORMAT = TOLV_FORMAT_OPML,
    ODF_FORMAT = TOLV_FORMAT_ODF,
    RTF_FORMAT = TOLV_FORMAT_RTF,
    SOURCE_FORMAT = TOLV_FORMAT_SOURCE,
    CRITIC_ACCEPT_FORMAT = TOLV_FORMAT_CRITIC_ACCEPT,
    CRITIC_REJECT_FORMAT = TOLV_FORMAT_CRITIC_REJECT,
    CRITIC_HIGHLIGHT_FORMAT = TOLV_FORMAT_CRITIC_HIGHLIGHT
};

/* Aliases, not new types: a node * and a tolv_node * pass for each other without a cast, and what
   one interface returns can be given to the other. They have to stand before the functions, whose
   signatures use them. */
typedef tolv_node node;
typedef tolv_link_data link_data;
typedef tolv_syncmap syncmap;

/* Like the functions after it, this is static inline: each source file that includes the header
   gets its own private copy, so the old names add no symbols to link against and can be included
   in many files without clashing. */
static inline const char *node_kind_name(int key)
{
    return tolv_node_kind_name(key);
}
/* The pointer is passed by value, so the caller's own variable still holds the old address after
   the call. */
static inline void free_node_tree(node *list)
{
    tolv_free_node_tree(list);
}
/* The void matters to C callers: before C23, empty parentheses would leave the arguments
   unchecked. */
static inline syncmap *mk_syncmap(void)
{
    return tolv_new_syncmap();
}
static inline void free_syncmap(syncmap *map)
{
    tolv_free_syncmap(map);
}
static inline char *dump_node_tree(const node *list)
{
    return tolv_dump_node_tree(list);
}

/* There is no way here to learn how the conversion ended beyond the returned pointer;
   tolv_markdown_to_string_status takes the same arguments and a tolv_status as well. */
static inline char *markdown_to_string(const char *text, int extensions, int format)
{
    return tolv_markdown_to_string(text, extensions, format);
}
static inline syncmap *markdown_to_sync_map(const char *text, int extensions, int format)
{
    return tolv_markdown_to_sync_map(text, extensions, format);
}
static inline node *markdown_to_parse_tree(const char *text, int extensions)
{
    return tolv_markdown_to_parse_tree(text, extensions);
}
static inline bool has_metadata(const char *text, int extensions)
{
    return tolv_has_metadata(text, extensions);
}
static inline char *extract_metadata_keys(const char *text, int extensions)
{
    return tolv_extract_metadata_keys(text, extensions);
}
/* The key comes last here, while in tolv_options it is the fourth field, ahead of the final flag. */
static inline char *extract_metadata_value(const char *text, int extensions, const char *key)
{
    return tolv_extract_metadata_value(text, extensions, key);
}

/* The status forms, each one call of tolv_convert. */
static inline char *tolv_markdown_to_string_status(const char *text, int extensions, int format,
                                                   tolv_status *status)
{
    /* The initializer is positional, so it depends on the field order of tolv_options: extensions,
       format, kind of output, metadata key, and a flag that only the handed form sets. Reordering
       the fields there means changing all five initializers here. The 0 is a null key, as a
       document has none to look up. The struct is a local, which is enough because it outlives the
       call that reads it. */
    tolv_options options = {extensions, format, TOLV_OUTPUT_DOCUMENT, 0, false};
    return tolv_convert(text, &options, status);
}
static inline char *tolv_markdown_to_string_status_handed(char *text, int extensions, int format,
                                                          tolv_status *status)
{
    /* The final true is the only difference from the form above. The text parameter is a plain
       char * to match, so a caller that holds only a const pointer cannot pass it without a cast
       or a copy. */
    tolv_options options = {extensions, format, TOLV_OUTPUT_DOCUMENT, 0, true};
    return tolv_convert(text, &options, status);
}
static inline char *tolv_parse_tree_dump_status(const char *text, int extensions,
                                                tolv_status *status)
{
    /* The kind of output selects the dump; the first 0 merely fills the format field, since this
       form takes no format, and the second is the null key. */
    tolv_options options = {extensions, 0, TOLV_OUTPUT_TREE_DUMP, 0, false};
    return tolv_convert(text, &options, status);
}
static inline char *tolv_extract_metadata_keys_status(const char *text, int extensions,
                                                      tolv_status *status)
{
    tolv_options options = {extensions, 0, TOLV_OUTPUT_METADATA_KEYS, 0, false};
    return tolv_convert(text, &options, status);
}
static inline char *tolv_extract_metadata_value_status(const char *text, int extensions,
                                                       const char *key, tolv_status *status)
{
    /* The one form that fills in the key. With extensions FLAG_NOTES and key "title" the options
       are {FLAG_NOTES, 0, TOLV_OUTPUT_METADATA_VALUE, "title", false}. Only the pointer is stored
       in them, so the key's characters must stay valid until tolv_convert returns. */
    tolv_options options = {extensions, 0, TOLV_OUTPUT_METADATA_VALUE, key, false};
    return tolv_convert(text, &options, status);
}

#ifdef __cplusplus
}
#endif

#endif /* TOLV_COMPAT_H */
