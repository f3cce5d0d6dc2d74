// reference_places.h — the references a text makes, where they stand, read from the parse tree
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
    platform::String label;  // "label" of "[text][label]", "n1" of "[^n1]", "key" of "[#key]"
    platform::Range range;
};

// The references in text order; nullopt when the parse gave up (its deadline) or memory ran
// out. Read with the flags of the document's own conversion (notes, smart typography, Critic).
std::optional<std::vector<ReferencePlace>> referencePlaces(platform::StringView text);

}  // namespace tolv::references

#endif
