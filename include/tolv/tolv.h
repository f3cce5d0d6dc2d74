/*
 * tolv.h — the public C interface of the Tolv conversion library.
 *
 * What a caller needs: the entry points, the output formats and extension flags, the node
 * record and kind names that an editor reads from a parse tree, and the version. Everything
 * else of the library is internal and not exported.
 *
 * Ownership, everywhere:
 *  - A node owns its `str`, its `link_data` and its whole `children` list, never its `next`
 *    sibling; a list is owned by whoever holds its first node.
 *  - Every record and text comes from malloc; every string a function returns is new and is
 *    released by the caller with free() unless the comment says otherwise.
 */
#ifndef TOLV_TOLV_H
#define TOLV_TOLV_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "tolv/version.h"

/* Marks what the shared library exports; it is built with every other symbol hidden. */
#define TOLV_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------------------------------------
 * Node kinds. The numbers are part of the interface (stored trees, editors); 16, 26 and 63 are
 * never built.
 * ------------------------------------------------------------------------------------------- */
enum tolv_node_kind {
    LOCMARKER = 0,
    LIST = 1,
    STR = 2,
    APOSTROPHE = 3,
    DOCEND = 4,
    PARA = 5,
    PLAIN = 6,
    LINEBREAK = 7,
    SPACE = 8,
    HEADINGSECTION = 9,
    H1 = 10,
    H2 = 11,
    H3 = 12,
    H4 = 13,
    H5 = 14,
    H6 = 15,
    METADATA = 17,
    METADATAKEY = 18,
    METADATAVALUE = 19,
    MATH = 20,
    STRONG = 21,
    EMPH = 22,
    LINK = 23,
    SOURCE = 24,
    TITLE = 25,
    AUTOLABEL = 27,
    IMAGE = 28,
    IMAGEBLOCK = 29,
    NOTEREFERENCE = 30,
    CODE = 31,
    RAWHTML = 32,
    ELLIPSIS = 33,
    ENDASH = 34,
    EMDASH = 35,
    SINGLEQUOTED = 36,
    DOUBLEQUOTED = 37,
    BLOCKQUOTE = 38,
    BLOCKQUOTEMARKER = 39,
    RAW = 40,
    VERBATIM = 41,
    FENCETYPE = 42,
    DEFINITIONLIST = 43,
    TERM = 44,
    DEFINITION = 45,
    HORIZONTALRULE = 46,
    ORDEREDLIST = 47,
    BULLETLIST = 48,
    LISTITEM = 49,
    HTMLBLOCK = 50,
    TABLE = 51,
    TABLECAPTION = 52,
    CAPTIONLABEL = 53,
    SEPARATORLINE = 54,
    CELL = 55,
    EXTENDEDCELL = 56,
    TABLEROW = 57,
    TABLEBODY = 58,
    TABLEHEAD = 59,
    LINKREFERENCE = 60,
    NOTE = 61,
    CITATIONNOTE = 62,
    NOTELABEL = 64,
    ATTRVALUE = 65,
    ATTRKEY = 66,
    GLOSSARY = 67,
    GLOSSARYSORTKEY = 68,
    GLOSSARYTERM = 69,
    CITATIONREFERENCE = 70,
    NOTCITED = 71,
    CRITICADDITION = 72,
    CRITICDELETION = 73,
    CRITICSUBSTITUTION = 74,
    CRITICHIGHLIGHT = 75,
    CRITICCOMMENT = 76,
    SUPERSCRIPT = 77,
    SUBSCRIPT = 78,
    SENTINEL = 79
};

/* Highest node kind a writer accepts. */
#define TOLV_MAX_NODE_KIND 79

/* The kind's name as written above ("PARA"), or null for a number that names no kind. */
TOLV_EXPORT const char *node_kind_name(int key);

/* ---------------------------------------------------------------------------------------------
 * Extension flags and output formats.
 *
 * A conversion never changes the caller's flags: the writers keep their own state. The HTML
 * writer's FLAG_HEAD_CLOSED keeps its number for stored flag words but is never read;
 * FLAG_TRACK_OUTPUT asks for output offsets in the nodes (markdown_to_sync_map sets it).
 * ------------------------------------------------------------------------------------------- */
enum tolv_extension_flag {
    FLAG_COMPATIBILITY = 0x0001,
    FLAG_COMPLETE = 0x0002,
    FLAG_SNIPPET = 0x0004,
    FLAG_HEAD_CLOSED = 0x0008,
    FLAG_SMART = 0x0010,
    FLAG_NOTES = 0x0020,
    FLAG_NO_LABELS = 0x0040,
    FLAG_FILTER_STYLES = 0x0080,
    FLAG_FILTER_HTML = 0x0100,
    FLAG_PROCESS_HTML = 0x0200,
    FLAG_NO_METADATA = 0x0400,
    FLAG_OBFUSCATE = 0x0800,
    FLAG_CRITIC = 0x1000,
    FLAG_CRITIC_ACCEPT = 0x2000,
    FLAG_CRITIC_REJECT = 0x4000,
    FLAG_TRACK_OUTPUT = 0x8000
};

enum tolv_output_format {
    HTML_FORMAT = 0,
    TEXT_FORMAT = 1,
    LATEX_FORMAT = 2,
    MEMOIR_FORMAT = 3,
    BEAMER_FORMAT = 4,
    OPML_FORMAT = 5,
    ODF_FORMAT = 6,
    RTF_FORMAT = 7,
    SOURCE_FORMAT = 9,
    CRITIC_ACCEPT_FORMAT = 10,
    CRITIC_REJECT_FORMAT = 11,
    CRITIC_HIGHLIGHT_FORMAT = 12
};

/* ---------------------------------------------------------------------------------------------
 * The parse tree and the sync map.
 * ------------------------------------------------------------------------------------------- */
typedef struct node node;

typedef struct link_data {
    char *label;        /* owned or null: reference label, citation key */
    char *url;          /* owned or null: destination */
    char *title;        /* owned or null */
    node *attributes;   /* owned list of ATTRKEY nodes or null */
} link_data;

struct node {
    int16_t key;        /* node kind */
    uint32_t pos;       /* source offset where the node's text begins; 0 when not set */
    uint32_t stop;      /* source offset just past the node's text; 0 when not set */
    uint32_t out_start; /* output offset where the node's output begins */
    uint32_t out_stop;  /* output offset where the node's output ends */
    char *str;          /* owned or null */
    struct link_data *link_data; /* owned or null */
    node *children;     /* owned list or null */
    node *next;         /* next sibling, not owned */
};

/* A parse tree with its printed output. */
typedef struct syncmap {
    node *tree; /* owned */
    char *text; /* owned */
} syncmap;

TOLV_EXPORT void free_node_tree(node *list); /* a whole list, with every node's children */
TOLV_EXPORT syncmap *mk_syncmap(void);         /* empty; released with free_syncmap */
TOLV_EXPORT void free_syncmap(syncmap *map);   /* the map, its tree and its text */

/* A readable, indented dump of a node list for tests and debugging: one line a node with its
 * kind name, [pos,stop], its text and link data, children indented below. Caller frees. */
TOLV_EXPORT char *dump_node_tree(const node *list);

/* ---------------------------------------------------------------------------------------------
 * Conversion.
 * ------------------------------------------------------------------------------------------- */
/* The page shell of a complete HTML document (FLAG_COMPLETE, or metadata that asks for one):
 * the opening up to the head's own elements, the step from head to body, and the closing,
 * which follows a blank line after the last block. */
#define TOLV_HTML_PAGE_OPENING "<!DOCTYPE html>\n<html>\n<head>\n\t<meta charset=\"utf-8\"/>\n"
#define TOLV_HTML_HEAD_TO_BODY "</head>\n<body>\n"
#define TOLV_HTML_PAGE_CLOSING "</body>\n</html>"

/* The message returned in place of a document when a parse was abandoned. */
#define TOLV_PARSE_FAILURE_MESSAGE "Tolv was unable to parse this file."

/* The output formats this library knows: one entry per format code, with the command line's
 * name for it, a one-line summary, and whether this build has its writer. Formats without a
 * writer convert to null from markdown_to_string and export_node_tree, and to a syncmap
 * without text. A code that names no format converts to null too, with a line on stderr. */
typedef struct tolv_format_info {
    int code;
    const char *name;    /* static */
    const char *summary; /* static */
    bool available;
} tolv_format_info;

/* Entry `index` of the list of formats (0, 1, ...), null past its end. */
TOLV_EXPORT const tolv_format_info *tolv_format_at(size_t index);

/* The code of the format a name (as tolv_format_info.name) stands for, or -1. */
TOLV_EXPORT int tolv_format_for_name(const char *name);

/* True where the code names a format and this build has its writer. */
TOLV_EXPORT bool tolv_format_available(int format);

/* True for the codes of the list (whether or not this build has their writer). */
TOLV_EXPORT bool tolv_format_known(int format);

/* The entry points. Every returned string and record is new and released by the caller: strings
 * with free(), trees with free_node_tree(), sync maps with free_syncmap(). */
TOLV_EXPORT char *markdown_to_string(const char *text, int extensions, int format);
TOLV_EXPORT syncmap *markdown_to_sync_map(const char *text, int extensions, int format);
TOLV_EXPORT node *markdown_to_parse_tree(const char *text, int extensions);
TOLV_EXPORT bool has_metadata(const char *text, int extensions);
TOLV_EXPORT char *extract_metadata_keys(const char *text, int extensions);
TOLV_EXPORT char *extract_metadata_value(const char *text, int extensions, const char *key);
TOLV_EXPORT char *tolv_version(void); /* "MAJOR.MINOR", as TOLV_VERSION_STRING */

/* The parse tree as the conversion sees it (RAW blocks parsed again, the explicit labels after
 * the document), dumped one node a line as dump_node_tree does: for the command line's --tree
 * and for debugging. Null when the parse was abandoned. */
TOLV_EXPORT char *tolv_parse_tree_dump(const char *text, int extensions);

/* How a conversion ended. The forms above that return text cannot say it (markdown_to_string
 * returns TOLV_PARSE_FAILURE_MESSAGE for an abandoned parse, which a document may also say);
 * the _status forms below return null on any failure and set the reason. */
typedef enum tolv_status {
    TOLV_STATUS_OK = 0,                /* the result is the document */
    TOLV_STATUS_PARSE_TIMEOUT = 1,     /* the parse passed its deadline and was abandoned */
    TOLV_STATUS_OUT_OF_MEMORY = 2,     /* an allocation failed; everything was released */
    TOLV_STATUS_FORMAT_UNAVAILABLE = 3 /* no format has the code, or this build lacks its writer */
} tolv_status;

/* A short English text for a status ("out of memory"), static. */
TOLV_EXPORT const char *tolv_status_message(tolv_status status);

/* markdown_to_string, but null on failure with the reason in *status (status may be null). */
TOLV_EXPORT char *tolv_markdown_to_string_status(const char *text, int extensions, int format,
                                                 tolv_status *status);

/* tolv_markdown_to_string_status for a text the caller hands over: `text` (malloc'ed, or null)
 * belongs to the library from the call on, which frees it as soon as it has prepared its own
 * form of it, before the parse, so that the two are not held together through the conversion
 * of a large document. Freed on every outcome. */
TOLV_EXPORT char *tolv_markdown_to_string_status_handed(char *text, int extensions, int format,
                                                        tolv_status *status);

/* tolv_parse_tree_dump with the reason of a null result in *status (status may be null). */
TOLV_EXPORT char *tolv_parse_tree_dump_status(const char *text, int extensions,
                                              tolv_status *status);

/* extract_metadata_keys and extract_metadata_value, but null on failure with the reason in
 * *status (status may be null). A value form that finds no such key also answers null, with
 * TOLV_STATUS_OK. */
TOLV_EXPORT char *tolv_extract_metadata_keys_status(const char *text, int extensions,
                                                    tolv_status *status);
TOLV_EXPORT char *tolv_extract_metadata_value_status(const char *text, int extensions,
                                                     const char *key, tolv_status *status);

/* ---------------------------------------------------------------------------------------------
 * Reading outside text.
 * ------------------------------------------------------------------------------------------- */
/* The encodings tolv_decode_text reads. */
typedef enum tolv_text_encoding {
    TOLV_ENCODING_UTF8 = 0,
    TOLV_ENCODING_UTF16_LE = 1,
    TOLV_ENCODING_UTF16_BE = 2,
    TOLV_ENCODING_UTF32_LE = 3,
    TOLV_ENCODING_UTF32_BE = 4,
    TOLV_ENCODING_WINDOWS_1252 = 5
} tolv_text_encoding;

/* The bytes of a file (`length` of them, NULs included) as UTF-8 text for the conversion, with
 * the encoding they were read in: UTF-8, UTF-16 or UTF-32 by a byte-order mark (which is
 * dropped); without a mark, UTF-16 where the bytes plainly are (NULs in every other byte of
 * ASCII text), else well-formed UTF-8; anything else is read as Windows-1252 (a caller may
 * warn of that). NUL and malformed sequences become U+FFFD, so the text holds no NUL and is
 * never cut short. *decoded_length (may be null) gets the text's length. Null only when memory
 * ran out. */
TOLV_EXPORT char *tolv_decode_text(const char *bytes, size_t length, tolv_text_encoding *encoding,
                                   size_t *decoded_length);

/* The encoding's usual name ("UTF-16LE", "Windows-1252"), static. */
TOLV_EXPORT const char *tolv_text_encoding_name(tolv_text_encoding encoding);

#ifdef __cplusplus
}
#endif

#endif /* TOLV_TOLV_H */
