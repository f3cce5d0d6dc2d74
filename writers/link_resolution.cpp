// See link_resolution.h.
#include "writers/link_resolution.h"

#include "library/gstring.h"
#include "library/nodes.h"
#include "library/parse_utilities.h"

namespace tolv::writers {
namespace {

std::string raw_text(node *list)
{
    OwnedBuffer raw(g_string_new(nullptr));
    print_raw_node_tree(raw.get(), list);
    return std::string(raw->str, raw->len);
}

} // namespace

ResolvedLink::ResolvedLink(node *link, scratch_pad *scratch) : link_(link)
{
    const link_data *own = link->link_data;
    const bool has_label = own != nullptr && own->label != nullptr;
    // A URL without a label needs no lookup; a label is looked up even when a URL stands beside
    // it.
    if (!has_label && own != nullptr && own->url != nullptr) return;
    label_ = has_label ? std::string(own->label) : raw_text(link->children);
    link_data *found = extract_link_data(label_.c_str(), scratch);
    if (found == nullptr) {
        how_ = kind::unresolved;
        return;
    }
    // From here `own` dangles, while `label_` stays valid as a copy. A failed lookup returns
    // earlier, so the node then keeps its old data.
    free_link_data(link->link_data);
    link->link_data = found;
    how_ = kind::resolved;
}

ResolvedLink::~ResolvedLink()
{
    // Only data put in by the lookup loses its attributes pointer; an unresolved link's data stays
    // untouched.
    if (how_ == kind::resolved && link_->link_data != nullptr)
        link_->link_data->attributes = nullptr;
}

} // namespace tolv::writers
