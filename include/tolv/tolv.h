/*
 * tolv.h — the public C interface of the Tolv conversion library.
 *
 * What a caller needs: the entry points, the output formats and extension flags, the node
 * record and kind names that an editor reads from a parse tree, and the version. Every name
 * has the prefix tolv_ or TOLV_, so that none meets a name of the host's own; tolv/compat.h
 * gives the older unprefixed names in terms of these. Everything else of the library is
 * internal and not exported.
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
    TOLV_NODE_LOCMARKER = 0,
    TOLV_NODE_LIST = 1,
    TOLV_NODE_STR = 2,
    TOLV_NODE_APOSTROPHE = 3,
    TOLV_NODE_DOCEND = 4,
    TOLV_NODE_PARA = 5,
    TOLV_NODE_PLAIN = 6,
    TOLV_NODE_LINEBREAK = 7,
    TOLV_NODE_SPACE = 8,
    TOLV_NODE_HEADINGSECTION = 9,
    TOLV_NODE_H1 = 10,
    TOLV_NODE_H2 = 11,
    TOLV_NODE_H3 = 12,
    TOLV_NODE_H4 = 13,
    TOLV_NODE_H5 = 14,
    TOLV_NODE_H6 = 15,
    TOLV_NODE_METADATA = 17,
    TOLV_NODE_METADATAKEY = 18,
    TOLV_NODE_METADATAVALUE = 19,
    TOLV_NODE_MATH = 20,
    TOLV_NODE_STRONG = 21,
    TOLV_NODE_EMPH = 22,
    TOLV_NODE_LINK = 23,
    TOLV_NODE_SOURCE = 24,
    TOLV_NODE_TITLE = 25,
    TOLV_NODE_AUTOLABEL = 27,
    TOLV_NODE_IMAGE = 28,
    TOLV_NODE_IMAGEBLOCK = 29,
    TOLV_NODE_NOTEREFERENCE = 30,
    TOLV_NODE_CODE = 31,
    TOLV_NODE_RAWHTML = 32,
    TOLV_NODE_ELLIPSIS = 33,
    TOLV_NODE_ENDASH = 34,
    TOLV_NODE_EMDASH = 35,
    TOLV_NODE_SINGLEQUOTED = 36,
    TOLV_NODE_DOUBLEQUOTED = 37,
    TOLV_NODE_BLOCKQUOTE = 38,
    TOLV_NODE_BLOCKQUOTEMARKER = 39,
    TOLV_NODE_RAW = 40,
    TOLV_NODE_VERBATIM = 41,
    TOLV_NODE_FENCETYPE = 42,
    TOLV_NODE_DEFINITIONLIST = 43,
    TOLV_NODE_TERM = 44,
    TOLV_NODE_DEFINITION = 45,
    TOLV_NODE_HORIZONTALRULE = 46,
    TOLV_NODE_ORDEREDLIST = 47,
    TOLV_NODE_BULLETLIST = 48,
    TOLV_NODE_LISTITEM = 49,
    TOLV_NODE_HTMLBLOCK = 50,
    TOLV_NODE_TABLE = 51,
    TOLV_NODE_TABLECAPTION = 52,
    TOLV_NODE_CAPTIONLABEL = 53,
    TOLV_NODE_SEPARATORLINE = 54,
    TOLV_NODE_CELL = 55,
    TOLV_NODE_EXTENDEDCELL = 56,
    TOLV_NODE_TABLEROW = 57,
    TOLV_NODE_TABLEBODY = 58,
    TOLV_NODE_TABLEHEAD = 59,
    TOLV_NODE_LINKREFERENCE = 60,
    TOLV_NODE_NOTE = 61,
    TOLV_NODE_CITATIONNOTE = 62,
    TOLV_NODE_NOTELABEL = 64,
    TOLV_NODE_ATTRVALUE = 65,
    TOLV_NODE_ATTRKEY = 66,
    TOLV_NODE_GLOSSARY = 67,
    TOLV_NODE_GLOSSARYSORTKEY = 68,
    TOLV_NODE_GLOSSARYTERM = 69,
    TOLV_NODE_CITATIONREFERENCE = 70,
    TOLV_NODE_NOTCITED = 71,
    TOLV_NODE_CRITICADDITION = 72,
    TOLV_NODE_CRITICDELETION = 73,
    TOLV_NODE_CRITICSUBSTITUTION = 74,
    TOLV_NODE_CRITICHIGHLIGHT = 75,
    TOLV_NODE_CRITICCOMMENT = 76,
    TOLV_NODE_SUPERSCRIPT = 77,
    TOLV_NODE_SUBSCRIPT = 78,
    TOLV_NODE_SENTINEL = 79
};

/* Highest node kind a writer accepts. */
#define TOLV_MAX_NODE_KIND 79

/* The kind's name as written above without its prefix ("PARA"), or null for a number that
 * names no kind. */
TOLV_EXPORT const char *tolv_node_kind_name(int key);

/* ---------------------------------------------------------------------------------------------
 * Extension flags and output formats.
 *
 * A conversion never changes the caller's flags: the writers keep their own state. The HTML
 * writer's TOLV_FLAG_HEAD_CLOSED keeps its number for stored flag words but is never read;
 * TOLV_FLAG_TRACK_OUTPUT asks for output offsets in the nodes (tolv_markdown_to_sync_map sets
 * it). TOLV_FLAG_TABLE_OF_CONTENTS adds a table of the document's section headings, linked to
 * them, where the format has one: HTML a nav element before the body's blocks (and so the
 * ePub book a contents page), LaTeX \tableofcontents, ODF a text:table-of-content index.
 * TOLV_FLAG_LINE_ENGINE asks for the second parsing engine (for tests and fuzzing); until it can
 * parse, the PEG engine parses such a text as always, and the library says so once on stderr.
 * ------------------------------------------------------------------------------------------- */
enum tolv_extension_flag {
    TOLV_FLAG_COMPATIBILITY = 0x0001,
    TOLV_FLAG_COMPLETE = 0x0002,
    TOLV_FLAG_SNIPPET = 0x0004,
    TOLV_FLAG_HEAD_CLOSED = 0x0008,
    TOLV_FLAG_SMART = 0x0010,
    TOLV_FLAG_NOTES = 0x0020,
    TOLV_FLAG_NO_LABELS = 0x0040,
    TOLV_FLAG_FILTER_STYLES = 0x0080,
    TOLV_FLAG_FILTER_HTML = 0x0100,
    TOLV_FLAG_PROCESS_HTML = 0x0200,
    TOLV_FLAG_NO_METADATA = 0x0400,
    TOLV_FLAG_OBFUSCATE = 0x0800,
    TOLV_FLAG_CRITIC = 0x1000,
    TOLV_FLAG_CRITIC_ACCEPT = 0x2000,
    TOLV_FLAG_CRITIC_REJECT = 0x4000,
    TOLV_FLAG_TRACK_OUTPUT = 0x8000,
    TOLV_FLAG_TABLE_OF_CONTENTS = 0x10000,
    TOLV_FLAG_LINE_ENGINE = 0x20000
};

enum tolv_output_format {
    TOLV_FORMAT_HTML = 0,
    TOLV_FORMAT_TEXT = 1,
    TOLV_FORMAT_LATEX = 2,
    TOLV_FORMAT_MEMOIR = 3,
    TOLV_FORMAT_BEAMER = 4,
    TOLV_FORMAT_OPML = 5,
    TOLV_FORMAT_ODF = 6,
    TOLV_FORMAT_RTF = 7,
    TOLV_FORMAT_SOURCE = 9,
    TOLV_FORMAT_CRITIC_ACCEPT = 10,
    TOLV_FORMAT_CRITIC_REJECT = 11,
    TOLV_FORMAT_CRITIC_HIGHLIGHT = 12
};

/* ---------------------------------------------------------------------------------------------
 * The parse tree and the sync map.
 * ------------------------------------------------------------------------------------------- */
typedef struct tolv_node tolv_node;

typedef struct tolv_link_data {
    char *label;           /* owned or null: reference label, citation key */
    char *url;             /* owned or null: destination */
    char *title;           /* owned or null */
    tolv_node *attributes; /* owned list of TOLV_NODE_ATTRKEY nodes or null */
} tolv_link_data;

struct tolv_node {
    int16_t key;               /* node kind */
    uint32_t pos;              /* source offset where the node's text begins; 0 when not set */
    uint32_t stop;             /* source offset just past the node's text; 0 when not set */
    uint32_t out_start;        /* output offset where the node's output begins */
    uint32_t out_stop;         /* output offset where the node's output ends */
    char *str;                 /* owned or null */
    tolv_link_data *link_data; /* owned or null */
    tolv_node *children;       /* owned list or null */
    tolv_node *next;           /* next sibling, not owned */
};

/* A parse tree with its printed output. */
typedef struct tolv_syncmap {
    tolv_node *tree; /* owned */
    char *text;      /* owned */
} tolv_syncmap;

TOLV_EXPORT void
tolv_free_node_tree(tolv_node *list);             /* a whole list, with every node's children */
TOLV_EXPORT tolv_syncmap *tolv_new_syncmap(void); /* empty; released with tolv_free_syncmap */
TOLV_EXPORT void tolv_free_syncmap(tolv_syncmap *map); /* the map, its tree and its text */

/* A readable, indented dump of a node list for tests and debugging: one line a node with its
 * kind name, [pos,stop], its text and link data, children indented below. Caller frees. */
TOLV_EXPORT char *tolv_dump_node_tree(const tolv_node *list);

/* ---------------------------------------------------------------------------------------------
 * Conversion.
 * ------------------------------------------------------------------------------------------- */
/* The page shell of a complete HTML document (TOLV_FLAG_COMPLETE, or metadata that asks for one):
 * the opening up to the head's own elements, the step from head to body, and the closing,
 * which follows a blank line after the last block. */
#define TOLV_HTML_PAGE_OPENING "<!DOCTYPE html>\n<html>\n<head>\n\t<meta charset=\"utf-8\"/>\n"
#define TOLV_HTML_HEAD_TO_BODY "</head>\n<body>\n"
#define TOLV_HTML_PAGE_CLOSING "</body>\n</html>"

/* The message returned in place of a document when a parse was abandoned. */
#define TOLV_PARSE_FAILURE_MESSAGE "Tolv was unable to parse this file."

/* The output formats this library knows: one entry per format code, with the command line's
 * name for it, a one-line summary, and whether this build has its writer. Formats without a
 * writer convert to null, and to a syncmap without text. A code that names no format converts
 * to null too, with a line on stderr. */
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

/* How a conversion ended. The forms below that return text without a status cannot say it
 * (tolv_markdown_to_string returns TOLV_PARSE_FAILURE_MESSAGE for an abandoned parse, which a
 * document may also say); tolv_convert returns null on any failure and sets the reason. */
typedef enum tolv_status {
    TOLV_STATUS_OK = 0,                /* the result is the document */
    TOLV_STATUS_PARSE_TIMEOUT = 1,     /* the parse passed its deadline and was abandoned */
    TOLV_STATUS_OUT_OF_MEMORY = 2,     /* an allocation failed; everything was released */
    TOLV_STATUS_FORMAT_UNAVAILABLE = 3 /* no format has the code, or this build lacks its writer */
} tolv_status;

/* A short English text for a status ("out of memory"), static. */
TOLV_EXPORT const char *tolv_status_message(tolv_status status);

/* What tolv_convert makes of the text. */
typedef enum tolv_output {
    TOLV_OUTPUT_DOCUMENT = 0,      /* the document in the options' format */
    TOLV_OUTPUT_TREE_DUMP = 1,     /* the parse tree, as tolv_parse_tree_dump gives it */
    TOLV_OUTPUT_METADATA_KEYS = 2, /* as tolv_extract_metadata_keys */
    TOLV_OUTPUT_METADATA_VALUE = 3 /* as tolv_extract_metadata_value of the options' key */
} tolv_output;

/* The natural size of an image, for the writers that size what they place on a page (ODF):
 * called with the image's destination as the document resolved it (a relative path is
 * relative to the document's folder, which the caller knows). Answers true with the width and
 * height in CSS pixels (96 to the inch), or false when it cannot tell; the writer then keeps
 * what the document gave. The library reads no file itself. */
typedef bool (*tolv_image_size_function)(void *context, const char *destination, double *width,
                                         double *height);

/* The options of one conversion. All zero (`tolv_options options = {0};`) asks for the HTML
 * document with no extensions. */
typedef struct tolv_options {
    int extensions; /* TOLV_FLAG_* or'ed together */
    int format;     /* TOLV_FORMAT_*, for TOLV_OUTPUT_DOCUMENT */
    tolv_output output;
    const char *metadata_key; /* for TOLV_OUTPUT_METADATA_VALUE */
    /* The text is malloc'ed (or null) and belongs to the library from the call on, which frees
     * it as soon as it has prepared its own form of it, before the parse, so that the two are
     * not held together through the conversion of a large document. Freed on every outcome. */
    bool take_text;
} tolv_options;

/* What the writers may ask the caller, given beside the options: a record of its own, so that
 * tolv_options keeps the layout programs were built with. All zero asks nothing. */
typedef struct tolv_hooks {
    /* Asked for the size of each image the ODF writer frames, with `image_size_context`; null
     * for none, so that sizes come from the document alone. */
    tolv_image_size_function image_size;
    void *image_size_context;
} tolv_hooks;

/* The one conversion call: the output the options ask for, new (released with free), or null
 * on failure with the reason in *status (status may be null). A metadata value that the text
 * does not have is also null, with TOLV_STATUS_OK. */
TOLV_EXPORT char *tolv_convert(const char *text, const tolv_options *options, tolv_status *status);
/* tolv_convert with hooks (null for none). */
TOLV_EXPORT char *tolv_convert_with_hooks(const char *text, const tolv_options *options,
                                          const tolv_hooks *hooks, tolv_status *status);

/* The plain forms. Every returned string and record is new and released by the caller: strings
 * with free(), trees with tolv_free_node_tree(), sync maps with tolv_free_syncmap(). */
TOLV_EXPORT char *tolv_markdown_to_string(const char *text, int extensions, int format);
TOLV_EXPORT tolv_syncmap *tolv_markdown_to_sync_map(const char *text, int extensions, int format);
TOLV_EXPORT tolv_node *tolv_markdown_to_parse_tree(const char *text, int extensions);
TOLV_EXPORT bool tolv_has_metadata(const char *text, int extensions);
TOLV_EXPORT char *tolv_extract_metadata_keys(const char *text, int extensions);
TOLV_EXPORT char *tolv_extract_metadata_value(const char *text, int extensions, const char *key);
TOLV_EXPORT char *tolv_version(void); /* "MAJOR.MINOR", as TOLV_VERSION_STRING */

/* The parse tree as the conversion sees it (RAW blocks parsed again, the explicit labels after
 * the document), dumped one node a line as tolv_dump_node_tree does: for the command line's
 * --tree and for debugging. Null when the parse was abandoned. */
TOLV_EXPORT char *tolv_parse_tree_dump(const char *text, int extensions);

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
