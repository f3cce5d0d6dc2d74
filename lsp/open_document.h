// open_document.h — one document the editor has open: its text in UTF-16 units (the protocol's
// default position encoding, and the services' own), its version, and the conversions between
// the protocol's (line, character) positions and offsets into the text.
//
// Lines end at "\n", "\r\n" or "\r", as the protocol counts them. A character past the end of
// its line stands for the line's end (the protocol says so); a line past the last one, or a
// position that is not two non-negative integers, is an invalid-params error. A position inside
// a surrogate pair moves back to the pair's start, so that no service sees half a character.
//
// The document object of the services (TolvString) is made from the text on first use after
// each change and kept until the next one.
#ifndef TOLV_CLI_DOC_LSP_OPEN_DOCUMENT_H
#define TOLV_CLI_DOC_LSP_OPEN_DOCUMENT_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "lsp/document_facts.h"
#include "lsp/lsp_protocol.h"
#include "platform/text.h"

namespace tolv {
class TolvString;
}

namespace tolv::cli::lsp {

class OpenDocument {
public:
    OpenDocument(std::string uri, int64_t version, platform::String text);

    const std::string &uri() const { return uri_; }
    int64_t version() const { return version_; }
    const platform::String &text() const { return text_; }
    size_t lineCount() const { return lineStarts_.size(); }

    // A full replacement (a content change without a range).
    void replaceText(platform::String text, int64_t version);
    // An incremental change: the range (already checked, from rangeAt) becomes the replacement.
    void replaceRange(platform::Range range, platform::StringView replacement, int64_t version);

    // The offset of a protocol Position; throws RequestError(kInvalidParams).
    int64_t offsetAt(const Json &position) const;
    // The text range of a protocol Range; throws RequestError(kInvalidParams), also when the
    // end lies before the start.
    platform::Range rangeAt(const Json &range) const;
    // The protocol Position of an offset (clamped into the text).
    Json positionOf(int64_t offset) const;
    Json rangeOf(platform::Range range) const;

    // The line holding an offset (0-based), and the range of a line without its line break.
    size_t lineOf(int64_t offset) const;
    platform::Range lineRange(size_t line) const;

    // The services' document for the current text.
    TolvString &services();

    // What the parse of the current text says (references, definitions, headings, tables),
    // read once per text and, after an edit, only for the chunks it changed.
    const DocumentFacts &facts();

    // A request's own state for this document, kept from text to text (what it can reuse
    // after an edit, what it sent last): one of each type, made on first use.
    template <typename T> T &featureCache()
    {
        std::shared_ptr<void> &slot = featureCaches_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T *>(slot.get());
    }

private:
    void indexLines();

    std::string uri_;
    int64_t version_;
    platform::String text_;
    std::vector<int64_t> lineStarts_; // the offset where each line starts; never empty
    std::shared_ptr<TolvString> services_;
    DocumentFactsReader factsReader_;
    std::optional<DocumentFacts> facts_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> featureCaches_;
};

} // namespace tolv::cli::lsp

#endif
