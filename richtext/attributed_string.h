// attributed_string.h — UTF-16 text with runs of attributes, the editor's styled text.
//
// The runs cover the text without gaps; neighbouring runs with equal attributes are merged,
// so attributesAtIndex's effective range is the longest stretch of equal attributes.
//
//   addAttribute(key, value, range)      sets the attribute over the range (replacing its value)
//   addAttributes(attributes, range)     each of them
//   removeAttribute(key, range)
//   applyFontTraits(mask, range)         convertFontToHaveTrait on the font of every run in the
//                                        range (the default font where a run has none)
//   attributesAtIndex(index, &effective) the attributes of one unit and the run they cover
//   attributeAtIndex(key, index, &effective)
//                                        one attribute (null when absent) and the longest range
//                                        around the index with that same value (or absence)
//   runsOfAttribute(key)                 the ranges where the attribute is set, with its value,
//                                        equal neighbours joined
//   replaceCharactersInRange(range, text)
//                                        an edit: the new text takes the attributes of the unit
//                                        it follows (of the first unit when it starts the text)
// Ranges are clipped to the text: nothing is ever set outside it, and a range that misses the
// text changes nothing.
#ifndef TOLV_RICHTEXT_ATTRIBUTED_STRING_H
#define TOLV_RICHTEXT_ATTRIBUTED_STRING_H

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "richtext/text_attributes.h"

namespace tolv::richtext {

class AttributedString {
public:
    struct Run {
        int64_t length = 0;
        Attributes attributes;
    };

    AttributedString() = default;
    explicit AttributedString(platform::String text, Attributes attributes = {});

    const platform::String &string() const { return text_; }
    int64_t length() const { return static_cast<int64_t>(text_.size()); }

    void addAttribute(AttributeKey key, const AttributeValue &value, platform::Range range);
    void addAttributes(const Attributes &attributes, platform::Range range);
    void removeAttribute(AttributeKey key, platform::Range range);
    void applyFontTraits(uint32_t traitMask, platform::Range range);

    Attributes attributesAtIndex(int64_t index, platform::Range *effective = nullptr) const;
    const AttributeValue *attributeAtIndex(AttributeKey key, int64_t index,
                                           platform::Range *effective = nullptr) const;
    std::vector<std::pair<platform::Range, AttributeValue>> runsOfAttribute(AttributeKey key) const;
    // Every run with its range, in text order.
    std::vector<std::pair<platform::Range, Attributes>> runs() const;

    void replaceCharactersInRange(platform::Range range, platform::StringView text);
    void appendString(platform::StringView text, const Attributes &attributes);

    friend bool operator==(const AttributedString &a, const AttributedString &b)
    {
        return a.text_ == b.text_ && a.runs() == b.runs();
    }

private:
    // The runs are the in-order nodes of a treap keyed by position: each node knows the units
    // of its subtree, so a position is found in logarithmic time, and a change splits the tree
    // around its range, rewrites only the runs inside and joins equal neighbours only at the
    // two ends of the changed stretch. Nodes live in one pool (indices, not pointers), so the
    // class stays copyable and a freed node is reused.
    using NodeId = int32_t;
    static constexpr NodeId kNoNode = -1;
    struct Node {
        Run run;
        int64_t total = 0; // units of the subtree
        uint32_t priority = 0;
        NodeId left = kNoNode;
        NodeId right = kNoNode;
    };

    NodeId newNode(Run run);
    void freeNode(NodeId id);
    int64_t totalOf(NodeId id) const
    {
        return id == kNoNode ? 0 : nodes_[static_cast<size_t>(id)].total;
    }
    void update(NodeId id);
    NodeId join(NodeId left, NodeId right);
    // Splits `tree` into its first `location` units and the rest, cutting the run that
    // straddles the position in two.
    std::pair<NodeId, NodeId> split(NodeId tree, int64_t location);
    // The runs of `tree` in text order.
    std::vector<NodeId> inOrder(NodeId tree) const;
    // A treap of the given runs in that order (a Cartesian tree of their priorities).
    NodeId build(const std::vector<NodeId> &ids);
    // Replaces the units [start, start + length) by the runs `middle` (already in order) and
    // joins equal neighbours across the two seams; `change` rewrites the runs that were there.
    template <typename Change> void rewrite(int64_t start, int64_t length, Change change);
    // Applies `change` to the attributes of every run inside the (clipped) range.
    template <typename Change> void changeRange(platform::Range range, Change change);
    // The node holding unit `index` and the start of its run.
    std::pair<NodeId, int64_t> runHolding(int64_t index) const;
    // Visits the runs from the one holding `index` forwards (or backwards) with each run's start,
    // until `visit` answers false.
    template <typename Visit> void walkFrom(int64_t index, bool forward, Visit visit) const;

    platform::String text_;
    std::vector<Node> nodes_;
    std::vector<NodeId> freeNodes_;
    NodeId root_ = kNoNode;
    uint64_t seed_ = 0x9E3779B97F4A7C15ull;
};

} // namespace tolv::richtext

#endif
