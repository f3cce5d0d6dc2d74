// file_summary.h — what the workspace knows of one file: the targets it defines (link
// definitions, headings, captioned tables, notes, citations, glossary entries), the references
// it makes, the links it makes to files and their headings, and the files it includes when it
// is a merge index. Every place is kept in protocol positions (so that no text need be kept)
// and as offsets (for the open document it was read from).
//
// One reading of the text, the one the diagnostics make (the document's facts,
// lsp/document_facts.h): references and definitions from the parse tree where the conversion
// collects them (document/reference_places.h), headings from the outline's scan, tables from
// the table finder; labels matched as the library matches
// them (text::labelsMatch). Nothing here parses Markdown of its own.
#ifndef TOLV_LSP_WORKSPACE_FILE_SUMMARY_H
#define TOLV_LSP_WORKSPACE_FILE_SUMMARY_H

#include <optional>
#include <string>
#include <vector>

#include "lsp/lsp_protocol.h"
#include "lsp/open_document.h"
#include "platform/text.h"

namespace tolv::cli::lsp::workspace {

// A protocol Range.
struct Span {
    int64_t startLine = 0, startCharacter = 0, endLine = 0, endCharacter = 0;
    Json json() const;
    bool operator==(const Span &) const = default;
};

// Link references reach link definitions, headings and tables; note references and citations
// reach notes, citations and glossary entries (one namespace).
enum class LabelSpace { Link, Note };

enum class Role { Definition, Heading, Table, Reference };

struct LabelOccurrence {
    LabelSpace space;
    Role role;
    const char *kind;       // "link definition", "heading", "table", "note", "citation",
                            // "glossary entry", or for a reference "reference"
    platform::String label; // as written: what a rename replaces
    platform::String title; // a heading with a label of its own: its title, which reaches it too
    platform::Range whole;  // the definition's line, the heading's line(s), the reference
    platform::Range name;   // the label's own text within it
    Span wholeSpan, nameSpan;
    bool written = true; // false for a heading's automatic label (its title)
};

// A link to a file or to a heading: "[x](other.md#part)", "[x](#part)", or a link definition
// with such a destination.
struct FileLink {
    std::string path; // absolute and normal; empty for this file
    std::optional<std::string> fragment;
    platform::Range whole, fragmentRange; // fragmentRange: after the "#"
    Span wholeSpan, fragmentSpan;
};

struct HeadingEntry {
    platform::String title; // its first line without its label
    platform::String id;    // what a "#fragment" names: its label, or its title's label form
    int32_t level = 1;
    platform::Range range;
    Span span;
};

struct FileSummary {
    std::string uri;
    std::string path;                         // empty when the document is no file
    std::vector<LabelOccurrence> occurrences; // definitions and references, in text order
    std::vector<HeadingEntry> headings;
    std::vector<FileLink> fileLinks;
    std::vector<std::string> includes; // a merge index: the files it takes, else empty
    bool parsed = true;                // false when the parse gave up (no references read)
};

// The summary of a text. `path` is the file's (empty for no file): relative links are taken
// against its folder, and a merge index's names too. The readings are the document's facts
// (document_facts.h), which the diagnostics of the same text share.
FileSummary summarizeText(const std::string &uri, const std::string &path, OpenDocument &document);

// Whether a reference's label reaches the target occurrence (its label, or a heading's title).
bool reaches(const LabelOccurrence &target, platform::StringView written);
// Whether a fragment names the heading ("#id" as the converter writes ids, or its label form).
bool fragmentNames(const std::string &fragment, const HeadingEntry &heading);

// A merge index has at most this many entries: an index names the chapters of a book, and
// the check stats every name, so a long ordinary document must not cost a stat per line.
inline constexpr size_t kMaxMergeIndexEntries = 512;

} // namespace tolv::cli::lsp::workspace

#endif
