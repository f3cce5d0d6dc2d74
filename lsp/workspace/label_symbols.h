// label_symbols.h — what a place in a document names, across the workspace, and every place
// that names the same: the ground of find-references, rename and go-to-definition.
//
// A symbol is a target (a link definition, heading, table, note, citation or glossary entry)
// in some file. A reference names the target it resolves to, as the conversion resolves it:
// within its file and the files a merge index takes with it (one document for the labels),
// link definitions first, then headings and tables, the first of a label winning; a
// "#fragment" or "other.md#fragment" link names the heading whose id it is.
#ifndef TOLV_LSP_WORKSPACE_LABEL_SYMBOLS_H
#define TOLV_LSP_WORKSPACE_LABEL_SYMBOLS_H

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "lsp/workspace/workspace.h"

namespace tolv::cli::lsp::workspace {

struct Symbol {
    std::shared_ptr<const FileSummary> file; // where the target stands
    LabelOccurrence target;
    std::optional<HeadingEntry> heading; // when the target is a heading
};

// A place that names the symbol: a reference's label, the target's own label, or a link's
// fragment (which is written as the heading's id, not its label).
struct Naming {
    std::shared_ptr<const FileSummary> file;
    platform::Range range;
    Span span;
    enum class Kind { Target, Reference, Fragment } kind;
    platform::String label; // what the place writes
};

// The files that share labels with `file`: itself first, then its merge companions.
std::vector<std::shared_ptr<const FileSummary>>
labelGroupOf(Workspace &workspace, const std::shared_ptr<const FileSummary> &file);

// The targets of a group of files by label, as references resolve them.
class LabelResolver {
public:
    explicit LabelResolver(const std::vector<std::shared_ptr<const FileSummary>> &group);
    struct Found {
        const FileSummary *file;
        const LabelOccurrence *target;
    };
    std::optional<Found> resolve(LabelSpace space, platform::StringView label) const;

private:
    // [space][pass]: pass 0 the written definitions, pass 1 headings and tables.
    std::unordered_map<platform::String, Found> texts_[2][2], forms_[2][2];
};

// The key a file is known by: its path, or its URI when it is no file.
inline const std::string &fileKey(const FileSummary &file)
{
    return file.path.empty() ? file.uri : file.path;
}

// What stands at `offset` of the open document: its span (the label or fragment the cursor is
// in) and the symbol. None when the place names nothing; `why` then says what is there.
struct SymbolAtPlace {
    std::optional<Symbol> symbol;
    Span span;
    std::string why;
};
SymbolAtPlace symbolAt(Workspace &workspace, OpenDocument &document, int64_t offset);

// Every place that names the symbol, the target's own first, then by file and place.
std::vector<Naming> namingsOf(Workspace &workspace, const Symbol &symbol);

} // namespace tolv::cli::lsp::workspace

#endif
