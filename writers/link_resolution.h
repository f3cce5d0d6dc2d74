/*
 * link_resolution.h — a reference link or image looked up among the link definitions, for as
 * long as a writer prints it. Shared by the HTML, LaTeX and ODF writers.
 */
#ifndef TOLV_WRITERS_LINK_RESOLUTION_H
#define TOLV_WRITERS_LINK_RESOLUTION_H

#include "library/records.h"
#include "tolv/compat.h"

#include <string>

namespace tolv::writers {

// A link that carries its label (or, having neither label nor destination, whose text is its
// label) is looked up among the definitions. When one has the label, the node's link data is
// replaced by a copy of the definition's, which shares the definition's attribute list. The
// lookup comes before the node lets go of its own record, so a failed allocation (which throws
// std::bad_alloc) leaves the node as it was; the shared list is detached again when this object
// ends, however the printing ends, so that it is released once, with the definitions. A link
// without a match keeps its own record.
class ResolvedLink {
public:
    enum class kind {
        direct,     // the link carries its own destination; nothing was looked up
        resolved,   // the node's link data now comes from a definition
        unresolved, // no definition has the label
    };

    ResolvedLink(node *link, scratch_pad *scratch);
    ~ResolvedLink();
    ResolvedLink(const ResolvedLink &) = delete;
    ResolvedLink &operator=(const ResolvedLink &) = delete;

    kind how() const { return how_; }
    // The label looked for; empty for a direct link.
    const std::string &label() const { return label_; }

private:
    node *link_;
    kind how_ = kind::direct;
    std::string label_;
};

} // namespace tolv::writers

#endif
