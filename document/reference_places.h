// reference_places.h — the references a text makes and the definitions they reach, where they
// stand, read from the parse tree
// (so that code spans, escapes, links inside list items and quotes are read as the conversion
// reads them):
//   - link and image references: "[text][label]", and "[label][]" (a bare "[text]" is also a
//     reference node, but plain bracketed text as often as not, and is left out);
//   - note references "[^label]";
//   - citations "[#key]", "[locator][#key]", "[#key][]".
// The label is the source text (the tree's own strings drop what is not ASCII), and the range
// is in UTF-16 units of the text: the whole reference, brackets included.
#ifndef TOLV_DOCUMENT_REFERENCE_PLACES_H
#define TOLV_DOCUMENT_REFERENCE_PLACES_H

#include <optional>
#include <vector>

#include "platform/text.h"

namespace tolv::references {

enum class ReferenceKind { Link, Note, Citation };

struct ReferencePlace {
    ReferenceKind kind;
    platform::String label; // "label" of "[text][label]", "n1" of "[^n1]", "key" of "[#key]"
    platform::Range range;
};

// A definition the conversion takes a reference's target from, read from the same tree and
// in the same places as the converter's own collection of them: the document's top level and
// its heading sections (a definition inside a list item, quote or note is no target). Notes,
// citations and glossary entries share one namespace.
enum class DefinitionKind { Link, Note };

struct DefinitionPlace {
    DefinitionKind kind;
    platform::String
        label; // "label" of "[label]: ...", "n1" of "[^n1]: ...", "key" of "[#key]: ..."
    platform::Range range; // from the opening bracket to the end of the definition's first line
};

struct DocumentReferences {
    std::vector<ReferencePlace> references;   // in text order
    std::vector<DefinitionPlace> definitions; // in text order
    // Links and images that give their own destination ("[text](url)", "![alt](url)",
    // "<url>"): the whole of each, in text order.
    std::vector<platform::Range> inlineLinks;
    // Bare "[label]" brackets: a link when a definition (or heading, or table) has the label,
    // plain text when none does; the label is what the brackets hold. In text order.
    std::vector<ReferencePlace> bareLinks;
};

// The references and definitions of one parse; nullopt when the parse gave up (its deadline)
// or memory ran out. Read with the flags of the document's own conversion (notes, smart
// typography, Critic).
std::optional<DocumentReferences> documentReferences(platform::StringView text);

// The references alone.
std::optional<std::vector<ReferencePlace>> referencePlaces(platform::StringView text);

} // namespace tolv::references

#endif
