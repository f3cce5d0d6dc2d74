/*
 * tolv.h — the public C interface of the Tolv conversion library.
 *
 * Ownership, everywhere:
 *  - A node owns its `str`, its `link_data` and its whole `children` list, never its `next`
 *    sibling; a list is owned by whoever holds its first node.
 *  - Constructors copy the strings they are given and take over the node lists they are given.
 *  - Every record and text comes from malloc; every string a function returns is new and is
 *    released by the caller with free() unless the comment says otherwise.
 */
#ifndef TOLV_TOLV_H
#define TOLV_TOLV_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <time.h>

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
const char *node_kind_name(int key);

/* ---------------------------------------------------------------------------------------------
 * Extension flags and output formats.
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
 * Records.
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

/* Growable, always NUL-terminated byte string. Invariant: len + 1 <= capacity, str[len] == 0;
 * capacity is 1024 times a power of two and never shrinks. */
typedef struct GString {
    char *str;
    size_t capacity;
    size_t len;
} GString;

/* Processor time a parse may take before check_timeout reports that its deadline has passed,
 * in clock ticks. */
#define TOLV_PARSE_TIME_TICKS 3000000

/* State of one parse. */
typedef struct parser_data {
    const char *charbuf; /* borrowed read cursor */
    const char *input;   /* borrowed start of the parsed text */
    node *result;        /* owned: the document's block list */
    int32_t extensions;
    node *labels;        /* owned: LINKREFERENCE nodes of explicit labels, newest first */
    bool timed_out;
    clock_t deadline;    /* processor clock at creation + 3,000,000 ticks */
    uint32_t timeout_checks; /* private: counts check_timeout calls between clock readings */
} parser_data;

/* State of one writer run. */
typedef struct scratch_pad {
    int32_t extensions;
    int32_t padded;
    int32_t baseheaderlevel;
    int32_t language;
    const char *table_alignment; /* borrowed */
    int32_t table_column;
    char cell_type;
    node *notes;       /* owned, ends in a SENTINEL */
    node *links;       /* owned, ends in a SENTINEL */
    node *used_notes;  /* owned, ends in a SENTINEL */
    int32_t footnote_para_counter;
    int32_t max_footnote_number;
    bool obfuscate;
    char *latex_footer; /* owned or null */
    bool latex_in_header;
    int32_t odf_block;
    bool odf_flag;
    struct tolv_link_index *link_index; /* private: links by label, built when first needed */
} scratch_pad;

/* A parse tree with its printed output. */
typedef struct syncmap {
    node *tree; /* owned */
    char *text; /* owned */
} syncmap;

/* Quote languages of scratch_pad.language. */
enum tolv_quote_language { ENGLISH = 0, DUTCH = 1, FRENCH = 2, GERMAN = 3, GERMANGUILL = 4, SWEDISH = 5 };

/* ---------------------------------------------------------------------------------------------
 * GString.
 * ------------------------------------------------------------------------------------------- */
GString *g_string_new(const char *text);            /* text copied; null is empty */
char *g_string_free(GString *buffer, bool free_text); /* !free_text: caller owns the text */
void g_string_append(GString *buffer, const char *text);
void g_string_append_c(GString *buffer, char byte);
void g_string_append_printf(GString *buffer, const char *format, ...)
    __attribute__((format(printf, 2, 3)));
void g_string_prepend(GString *buffer, const char *text);

/* ---------------------------------------------------------------------------------------------
 * Nodes and lists.
 * ------------------------------------------------------------------------------------------- */
node *mk_node(int key);
node *mk_str(const char *text);
node *mk_pos_node(int key, const char *text, unsigned int pos, unsigned int stop);
node *mk_pos_str(const char *text, unsigned int pos, unsigned int stop);
node *mk_list(int key, node *list);                 /* takes over list, reversed in place */
node *mk_pos_list(int key, node *list, unsigned int pos, unsigned int stop);
node *mk_str_from_list(node *list, bool add_newline);        /* takes over list */
node *mk_padded_str_from_list(node *list, bool add_newline); /* takes over list */
node *mk_link(node *children, const char *label, const char *url, const char *title,
              node *attributes);
link_data *mk_link_data(const char *label, const char *url, const char *title, node *attributes);
node *mk_autolink(const char *text);

node *cons(node *new_node, node *list);
node *reverse_list(node *list);
void append_list(node *tail, node *list);
GString *concat_string_list(node *list);     /* frees the list */
GString *pad_concat_string_list(node *list); /* frees the list */
void add_offset_to_tree(node *list, int offset);
bool tree_contains_key(node *list, int key);

void free_node(node *n);
void free_node_tree(node *list);
void free_link_data(link_data *data);

parser_data *mk_parser_data(const char *text, int extensions);
void free_parser_data(parser_data *data);
scratch_pad *mk_scratch_pad(int extensions);
void free_scratch_pad(scratch_pad *pad);
syncmap *mk_syncmap(void);
void free_syncmap(syncmap *map);
bool extension(int flag, int extensions);

/* A readable, indented dump of a node list for tests and debugging: one line a node with its
 * kind name, [pos,stop], its text and link data, children indented below. Caller frees. */
char *dump_node_tree(const node *list);

/* ---------------------------------------------------------------------------------------------
 * Parse utilities.
 * ------------------------------------------------------------------------------------------- */
char *label_from_string(const char *text);
char *label_from_node_tree(node *list);
char *label_from_node(node *n);
void print_raw_node(GString *buffer, node *n);
void print_raw_node_tree(GString *buffer, node *list);
char *clean_string(const char *text);
char *str_without_padding(const char *text);

void extract_references(node **list, scratch_pad *scratch);
link_data *extract_link_data(const char *text, scratch_pad *scratch);
int note_number_for_label(const char *text, scratch_pad *scratch);
int note_number_for_node(node *ref, scratch_pad *scratch);
node *node_matching_label(const char *text, node *list);
void move_note_to_used(node *n, scratch_pad *scratch);
int count_node_from_end(node *n);
int cite_count_node_from_end(node *n);
node *node_for_count(node *list, int count);

char *metadata_keys(node *list);
node *metadata_for_key(const char *key, node *list);
char *metavalue_for_key(const char *key, node *list);
node *node_for_attribute(const char *name, node *list);
void trim_trailing_whitespace(char *text);
void trim_trailing_newlines(char *text);

char *preformat_text(const char *text);
char *preformat_text_for_highlighting(const char *text);
char *preformat_text_for_sync_map(const char *text);

void pad(GString *buffer, int count, scratch_pad *scratch);
bool check_timeout(parser_data *data);

/* ---------------------------------------------------------------------------------------------
 * OPML, plain-text and Critic writers: the parts below the list forms that export_node_tree
 * calls (declared with the driver). A null node prints nothing.
 * ------------------------------------------------------------------------------------------- */
void print_opml_node(GString *out, node *n);
void print_opml_section_and_children(GString *out, node *section); /* and its deeper sections */
void print_opml_string(GString *out, const char *text); /* escaped for an attribute value */
void print_text_node(GString *out, node *n, scratch_pad *scratch);
void print_critic_accept_node(GString *out, node *n, scratch_pad *scratch);
void print_critic_reject_node(GString *out, node *n, scratch_pad *scratch);
void print_critic_html_highlight_node(GString *out, node *n, scratch_pad *scratch);

/* ---------------------------------------------------------------------------------------------
 * HTML writer. The writer changes the tree it prints (metadata keys become labels, links get
 * resolved link data, notes used by citations become CITATIONNOTE): print a tree once.
 * ------------------------------------------------------------------------------------------- */
void print_html_node_tree(GString *out, node *list, scratch_pad *scratch); /* each node in order */
void print_html_node(GString *out, node *n, scratch_pad *scratch);        /* null prints nothing */
void print_html_string(GString *out, const char *text, scratch_pad *scratch); /* escaped text */
void print_html_localized_typography(GString *out, int kind, scratch_pad *scratch);
void print_html_endnotes(GString *out, scratch_pad *scratch); /* after the whole tree */
bool is_html_complete_doc(node *meta); /* METADATA node; turns its keys into labels */

/* ---------------------------------------------------------------------------------------------
 * Writers. Each prints a tree into a buffer; they change the tree as they print it, so a tree is
 * printed once. The driver calls them from export_node_tree.
 * ------------------------------------------------------------------------------------------- */
void begin_opml_output(GString *out, node *tree, scratch_pad *scratch);
void print_opml_node_tree(GString *out, node *list);
void end_opml_output(GString *out, node *tree, scratch_pad *scratch);
void print_text_node_tree(GString *out, node *list, scratch_pad *scratch);
void print_critic_accept_node_tree(GString *out, node *list, scratch_pad *scratch);
void print_critic_reject_node_tree(GString *out, node *list, scratch_pad *scratch);
void print_critic_html_highlight_node_tree(GString *out, node *list, scratch_pad *scratch);

/* ---------------------------------------------------------------------------------------------
 * Conversion driver.
 * ------------------------------------------------------------------------------------------- */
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
const tolv_format_info *tolv_format_at(size_t index);

/* The code of the format a name (as tolv_format_info.name) stands for, or -1. */
int tolv_format_for_name(const char *name);

/* True where the code names a format and this build has its writer. */
bool tolv_format_available(int format);

/* True for the codes of the list (whether or not this build has their writer). */
bool tolv_format_known(int format);

char *markdown_to_string(const char *text, int extensions, int format);
syncmap *markdown_to_sync_map(const char *text, int extensions, int format);
node *markdown_to_parse_tree(const char *text, int extensions);
bool has_metadata(const char *text, int extensions);
char *extract_metadata_keys(const char *text, int extensions);
char *extract_metadata_value(const char *text, int extensions, const char *key);
char *export_node_tree(node **tree, int format, int extensions);
node *process_raw_blocks(node *list, int extensions);
char *tolv_version(void);

#ifdef __cplusplus
}
#endif

#endif /* TOLV_TOLV_H */
