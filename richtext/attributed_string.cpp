/*
 * Keeps a text together with its attributes as consecutive runs, each a length and one attribute
 * set, held in a binary tree ordered by position and balanced by pseudo-random priorities. Nodes
 * sit in a pool and link by index; a run stores no offset, so its start is summed from subtree
 * totals on the way down. Range edits go through rewrite, which splits out a stretch, lets a
 * callback change its runs, merges equal neighbours and joins the pieces again. Lookups descend
 * with runHolding or move outward with walkFrom. The run lengths must add up to the length of the
 * text.
 */
#include "richtext/attributed_string.h"

#include <algorithm>

namespace tolv::richtext {

using platform::Range;

namespace {

// The part of the range inside a text of `length` units; empty when it misses the text.
Range clipped(Range range, int64_t length)
{
    if (range.location == platform::NotFound || range.length <= 0) return {0, 0};
    const int64_t start = std::clamp<int64_t>(range.location, 0, length);
    // Testing before adding keeps the sum from overflowing: {4, INT64_MAX} on a text of 10 units
    // becomes {4, 6}. A negative start loses only the part in front of the text, so {-3, 5}
    // becomes {0, 2}.
    int64_t end =
        range.location > INT64_MAX - range.length ? INT64_MAX : range.location + range.length;
    end = std::clamp<int64_t>(end, start, length);
    return {start, end - start};
}

} // namespace

AttributedString::AttributedString(platform::String text, Attributes attributes)
    : text_(std::move(text))
{
    // An empty text gets no node, so no run of length zero enters the tree here.
    if (!text_.empty()) root_ = newNode(Run{length(), std::move(attributes)});
}

// Makes a tree of one run, reusing a slot from freeNodes_ before the pool grows. Ids stay good
// across the call, references to nodes do not.
AttributedString::NodeId AttributedString::newNode(Run run)
{
    // splitmix64: cheap, well spread priorities; a fixed seed keeps runs reproducible.
    seed_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = seed_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    Node node{std::move(run), 0, static_cast<uint32_t>(z ^ (z >> 31)), kNoNode, kNoNode};
    node.total = node.run.length;
    if (!freeNodes_.empty()) {
        const NodeId id = freeNodes_.back();
        freeNodes_.pop_back();
        nodes_[static_cast<size_t>(id)] = std::move(node);
        return id;
    }
    nodes_.push_back(std::move(node));
    return static_cast<NodeId>(nodes_.size() - 1);
}

void AttributedString::freeNode(NodeId id)
{
    // Overwriting the slot drops the run's attributes at once. The next newNode may hand out the
    // same id, so nothing still in use may link to it.
    nodes_[static_cast<size_t>(id)] = Node{};
    freeNodes_.push_back(id);
}

// Reads only the totals of the direct children, so after a change of links or lengths the nodes
// must be updated from the bottom up.
void AttributedString::update(NodeId id)
{
    Node &node = nodes_[static_cast<size_t>(id)];
    node.total = node.run.length + totalOf(node.left) + totalOf(node.right);
}

// Everything in left must come before everything in right. The root of higher priority stays on
// top and the other tree is joined into its inner side, which keeps the order of the text; on a
// tie the left root stays on top.
AttributedString::NodeId AttributedString::join(NodeId left, NodeId right)
{
    if (left == kNoNode) return right;
    if (right == kNoNode) return left;
    if (nodes_[static_cast<size_t>(left)].priority >= nodes_[static_cast<size_t>(right)].priority) {
        const NodeId joined = join(nodes_[static_cast<size_t>(left)].right, right);
        nodes_[static_cast<size_t>(left)].right = joined;
        update(left);
        return left;
    }
    const NodeId joined = join(left, nodes_[static_cast<size_t>(right)].left);
    nodes_[static_cast<size_t>(right)].left = joined;
    update(right);
    return right;
}

// Parts a tree into the units before location and those from it on, relinking the nodes along one
// path. A boundary cuts no run: with runs of 3 and 4, location 3 just separates them, while
// location 5 shortens the second to 2 and makes a new run of the other 2. The tree passed in is
// used up; only the two returned ones may be used afterwards.
std::pair<AttributedString::NodeId, AttributedString::NodeId>
AttributedString::split(NodeId tree, int64_t location)
{
    if (tree == kNoNode) return {kNoNode, kNoNode};
    const size_t at = static_cast<size_t>(tree);
    const int64_t before = totalOf(nodes_[at].left);
    const int64_t runLength = nodes_[at].run.length;
    if (location <= before) {
        const auto [left, right] = split(nodes_[at].left, location);
        nodes_[at].left = right;
        update(tree);
        return {left, tree};
    }
    if (location >= before + runLength) {
        const auto [left, right] = split(nodes_[at].right, location - before - runLength);
        nodes_[at].right = left;
        update(tree);
        return {tree, right};
    }
    // The position falls inside this run: its tail becomes a run of its own in front of the
    // right subtree. (newNode may move the pool, so no reference is held across it.)
    const int64_t cut = location - before;
    const NodeId tail = newNode(Run{runLength - cut, nodes_[at].run.attributes});
    nodes_[at].run.length = cut;
    const NodeId right = nodes_[at].right;
    nodes_[at].right = kNoNode;
    update(tree);
    return {tree, join(tail, right)};
}

// Lists the runs in text order with a stack of its own instead of recursion. The links stay as
// they were, so a caller that regroups the ids must pass them to build, which resets them.
std::vector<AttributedString::NodeId> AttributedString::inOrder(NodeId tree) const
{
    std::vector<NodeId> ids;
    std::vector<NodeId> pending;
    NodeId at = tree;
    while (at != kNoNode || !pending.empty()) {
        for (; at != kNoNode; at = nodes_[static_cast<size_t>(at)].left) pending.push_back(at);
        at = pending.back();
        pending.pop_back();
        ids.push_back(at);
        at = nodes_[static_cast<size_t>(at)].right;
    }
    return ids;
}

// Links the runs in the order given, in linear time, whatever links they had. With priorities 5,
// 3, 4 the second run first becomes the right child of the first; the third then pops it, takes it
// as left child and takes its place. An empty list gives kNoNode.
AttributedString::NodeId AttributedString::build(const std::vector<NodeId> &ids)
{
    // The right spine of the tree so far; a new run pops the spine nodes of lower priority
    // and takes them as its left subtree.
    std::vector<NodeId> spine;
    for (NodeId id : ids) {
        Node &node = nodes_[static_cast<size_t>(id)];
        node.left = node.right = kNoNode;
        NodeId last = kNoNode;
        while (!spine.empty() &&
               nodes_[static_cast<size_t>(spine.back())].priority < node.priority) {
            last = spine.back();
            spine.pop_back();
            // A popped node gets no more children, so its total can be settled now. Those still on
            // the spine at the end are settled from the bottom up, since each total includes the
            // right child's.
            update(last);
            if (!spine.empty()) nodes_[static_cast<size_t>(spine.back())].right = last;
        }
        node.left = last;
        if (!spine.empty()) nodes_[static_cast<size_t>(spine.back())].right = id;
        spine.push_back(id);
    }
    for (size_t i = spine.size(); i-- > 0;) {
        if (i + 1 < spine.size()) nodes_[static_cast<size_t>(spine[i])].right = spine[i + 1];
        update(spine[i]);
    }
    return spine.empty() ? kNoNode : spine.front();
}

// Hands change the runs of the stretch, cut exactly at its ends and in text order. It may alter
// them, or free them and list others; whatever is in the list afterwards takes the stretch's
// place. A length of 0 gives an empty list, which is how an insertion arrives. The text itself is
// left to the caller.
template <typename Change>
void AttributedString::rewrite(int64_t start, int64_t length, Change change)
{
    auto [before, rest] = split(root_, start);
    auto [middle, after] = split(rest, length);
    std::vector<NodeId> ids = inOrder(middle);
    change(ids);
    // The last run before and the first run after the stretch take part in the joining: they
    // are the only old runs that can now equal a neighbour.
    if (before != kNoNode) {
        NodeId last = before;
        while (nodes_[static_cast<size_t>(last)].right != kNoNode)
            last = nodes_[static_cast<size_t>(last)].right;
        // The cut falls on the start of the last run, so no new node is made and single is that
        // run alone.
        const auto [kept, single] =
            split(before, totalOf(before) - nodes_[static_cast<size_t>(last)].run.length);
        before = kept;
        ids.insert(ids.begin(), single);
    }
    if (after != kNoNode) {
        NodeId first = after;
        while (nodes_[static_cast<size_t>(first)].left != kNoNode)
            first = nodes_[static_cast<size_t>(first)].left;
        const auto [single, kept] = split(after, nodes_[static_cast<size_t>(first)].run.length);
        after = kept;
        ids.push_back(single);
    }
    std::vector<NodeId> joined;
    joined.reserve(ids.size());
    for (NodeId id : ids) {
        Run &run = nodes_[static_cast<size_t>(id)].run;
        // Folds equal neighbours together, which also undoes cuts that turned out needless:
        // setting a value on units 2 and 3 of a run of 6 that already has it leaves pieces of 2, 2
        // and 2, and they become one run of 6 again.
        if (run.length == 0) {
            freeNode(id);
        } else if (!joined.empty() &&
                   nodes_[static_cast<size_t>(joined.back())].run.attributes == run.attributes) {
            nodes_[static_cast<size_t>(joined.back())].run.length += run.length;
            freeNode(id);
        } else {
            joined.push_back(id);
        }
    }
    // When all the text is deleted, joined is empty and both sides are kNoNode, so the root
    // becomes kNoNode as well.
    root_ = join(join(before, build(joined)), after);
}

// Calls change once for the attributes of each run in the range. Runs that lie only partly inside
// have been cut by then, so units outside keep what they had. A range that misses the text changes
// nothing.
template <typename Change> void AttributedString::changeRange(Range range, Change change)
{
    const Range target = clipped(range, length());
    if (target.length == 0) return;
    rewrite(target.location, target.length, [&](std::vector<NodeId> &ids) {
        for (NodeId id : ids) change(nodes_[static_cast<size_t>(id)].run.attributes);
    });
}

void AttributedString::addAttribute(AttributeKey key, const AttributeValue &value, Range range)
{
    changeRange(range, [&](Attributes &attributes) { attributes[key] = value; });
}

void AttributedString::addAttributes(const Attributes &added, Range range)
{
    if (added.empty()) return;
    changeRange(range, [&](Attributes &attributes) {
        for (const auto &[key, value] : added) attributes[key] = value;
    });
}

void AttributedString::removeAttribute(AttributeKey key, Range range)
{
    changeRange(range, [&](Attributes &attributes) { attributes.erase(key); });
}

void AttributedString::applyFontTraits(uint32_t traitMask, Range range)
{
    changeRange(range, [&](Attributes &attributes) {
        auto found = attributes.find(AttributeKey::Font);
        // Each run starts from its own font, or from defaultFont() when it has none, so afterwards
        // all the runs in the range carry a Font entry.
        Font font = found != attributes.end() ? std::get<Font>(found->second) : defaultFont();
        attributes[AttributeKey::Font] = convertFontToHaveTrait(font, traitMask);
    });
}

// Finds a run and its start by descending the totals; each step to the right takes the units
// passed off index and adds them to start. With runs of 3 and 4, index 3 belongs to the second,
// starting at 3. An index outside the text gives kNoNode, so callers test the range before using
// the id.
std::pair<AttributedString::NodeId, int64_t> AttributedString::runHolding(int64_t index) const
{
    NodeId at = root_;
    int64_t start = 0;
    while (at != kNoNode) {
        const Node &node = nodes_[static_cast<size_t>(at)];
        const int64_t before = totalOf(node.left);
        if (index < before) {
            at = node.left;
        } else if (index < before + node.run.length) {
            return {at, start + before};
        } else {
            start += before + node.run.length;
            index -= before + node.run.length;
            at = node.right;
        }
    }
    return {kNoNode, start};
}

// Visits the run holding index first, then its neighbours one by one in the chosen direction until
// visit answers false or the runs end. It gives visit the start of the run, not index, and makes
// no visit when index lies outside the text.
template <typename Visit>
void AttributedString::walkFrom(int64_t index, bool forward, Visit visit) const
{
    // The stack holds the runs still to visit in walking order, nearest on top: the ancestors
    // the descent passed on the walking side, then each visited run's near subtree spine.
    std::vector<NodeId> pending;
    NodeId at = root_;
    int64_t start = 0;
    while (at != kNoNode) {
        const Node &node = nodes_[static_cast<size_t>(at)];
        const int64_t before = totalOf(node.left);
        if (index < before) {
            // A node passed on the way left lies behind the index in the text, so only a forward
            // walk comes back to it; a node passed on the way right is kept for a backward walk.
            if (forward) pending.push_back(at);
            at = node.left;
        } else if (index < before + node.run.length) {
            pending.push_back(at);
            start += before;
            break;
        } else {
            if (!forward) pending.push_back(at);
            start += before + node.run.length;
            index -= before + node.run.length;
            at = node.right;
        }
    }
    if (at == kNoNode) return;
    while (!pending.empty()) {
        const NodeId id = pending.back();
        pending.pop_back();
        const Node &node = nodes_[static_cast<size_t>(id)];
        // Going backward, start still belongs to the run visited before, so this run's own length
        // is taken off. The first run needs no correction.
        if (!forward) start -= id == at ? 0 : node.run.length;
        if (!visit(node.run, start)) return;
        if (forward) start += node.run.length;
        for (NodeId next = forward ? node.right : node.left; next != kNoNode;
             next = forward ? nodes_[static_cast<size_t>(next)].left
                            : nodes_[static_cast<size_t>(next)].right)
            pending.push_back(next);
    }
}

Attributes AttributedString::attributesAtIndex(int64_t index, Range *effective) const
{
    if (index < 0 || index >= length()) {
        if (effective) *effective = platform::notFoundRange();
        return {};
    }
    const auto [run, start] = runHolding(index);
    const Run &found = nodes_[static_cast<size_t>(run)].run;
    // The range is that of one run. As equal neighbours are merged on each edit, it covers the
    // whole stretch with this exact attribute set.
    if (effective) *effective = {start, found.length};
    return found.attributes;
}

// Looks at one key only, so the effective range can span several runs: with runs of 3, 2 and 4
// units where the first two share a font and the third has none, Font at index 4 reports {0, 5},
// and at index 6 nullptr with {5, 4}. The pointer leads into the run's own attributes, so use it
// before the string is next changed.
const AttributeValue *AttributedString::attributeAtIndex(AttributeKey key, int64_t index,
                                                         Range *effective) const
{
    if (index < 0 || index >= length()) {
        if (effective) *effective = platform::notFoundRange();
        return nullptr;
    }
    auto valueOf = [&](const Run &run) -> const AttributeValue * {
        auto found = run.attributes.find(key);
        return found == run.attributes.end() ? nullptr : &found->second;
    };
    auto same = [](const AttributeValue *a, const AttributeValue *b) {
        return a == b || (a && b && *a == *b);
    };
    const auto [run, start] = runHolding(index);
    const Run &holding = nodes_[static_cast<size_t>(run)].run;
    const AttributeValue *value = valueOf(holding);
    if (effective) {
        int64_t first = start;
        int64_t end = start + holding.length;
        // Both walks begin with the holding run itself, which matches, so first and end are
        // confirmed before any neighbour is tried.
        walkFrom(start, false, [&](const Run &other, int64_t otherStart) {
            if (!same(valueOf(other), value)) return false;
            first = otherStart;
            return true;
        });
        walkFrom(start, true, [&](const Run &other, int64_t otherStart) {
            if (!same(valueOf(other), value)) return false;
            end = otherStart + other.length;
            return true;
        });
        *effective = {first, end - first};
    }
    return value;
}

std::vector<std::pair<Range, AttributeValue>>
AttributedString::runsOfAttribute(AttributeKey key) const
{
    std::vector<std::pair<Range, AttributeValue>> found;
    int64_t start = 0;
    for (NodeId id : inOrder(root_)) {
        const Run &run = nodes_[static_cast<size_t>(id)].run;
        auto value = run.attributes.find(key);
        if (value != run.attributes.end()) {
            // Runs that differ in other keys are reported as one while this value stays equal. The
            // ranges must touch as well: equal values in the first and third of three runs, with
            // the key missing between them, stay two entries.
            if (!found.empty() && platform::rangeMax(found.back().first) == start &&
                found.back().second == value->second) {
                found.back().first.length += run.length;
            } else {
                found.push_back({{start, run.length}, value->second});
            }
        }
        start += run.length;
    }
    return found;
}

std::vector<std::pair<Range, Attributes>> AttributedString::runs() const
{
    std::vector<std::pair<Range, Attributes>> all;
    int64_t start = 0;
    for (NodeId id : inOrder(root_)) {
        const Run &run = nodes_[static_cast<size_t>(id)].run;
        all.push_back({{start, run.length}, run.attributes});
        start += run.length;
    }
    return all;
}

void AttributedString::replaceCharactersInRange(Range range, platform::StringView text)
{
    // A start outside the text is refused, not clipped as in the attribute methods; a start equal
    // to the length is allowed and appends.
    if (range.location == platform::NotFound || range.location < 0 || range.location > length())
        return;
    const Range target = clipped({range.location, std::max<int64_t>(range.length, 0)}, length());
    // clipped answers {0, 0} for an empty range, so a plain insertion has to take its place from
    // the range passed in.
    const int64_t location = range.location;
    // New text takes the attributes of the unit before it, or at the very start those of the first
    // unit. They are copied before rewrite, since that first unit may be among those replaced.
    // Replacing {2, 3} of "abcdef" with "xy" gives "abxyf", with "xy" styled like "b".
    Attributes inherited;
    if (location > 0) {
        inherited = attributesAtIndex(location - 1);
    } else if (length() > 0) {
        inherited = attributesAtIndex(0);
    }
    if (target.length == 0 && text.empty()) return;
    rewrite(location, target.length, [&](std::vector<NodeId> &ids) {
        for (NodeId id : ids) freeNode(id);
        ids.clear();
        if (!text.empty())
            ids.push_back(newNode(Run{static_cast<int64_t>(text.size()), std::move(inherited)}));
    });
    if (target.length > 0)
        text_.erase(static_cast<size_t>(target.location), static_cast<size_t>(target.length));
    if (!text.empty()) text_.insert(static_cast<size_t>(location), text);
}

void AttributedString::appendString(platform::StringView text, const Attributes &attributes)
{
    if (text.empty()) return;
    const int64_t added = static_cast<int64_t>(text.size());
    text_.append(text);
    NodeId last = root_;
    while (last != kNoNode && nodes_[static_cast<size_t>(last)].right != kNoNode)
        last = nodes_[static_cast<size_t>(last)].right;
    // Equal attributes lengthen the last run in place, with no split or rebuilding; otherwise a
    // new run is joined on. Either way neighbouring runs stay different, as after rewrite.
    if (last != kNoNode && nodes_[static_cast<size_t>(last)].run.attributes == attributes) {
        // The right spine holds the last run: every node on it grows by the units added.
        for (NodeId at = root_; at != kNoNode; at = nodes_[static_cast<size_t>(at)].right)
            nodes_[static_cast<size_t>(at)].total += added;
        nodes_[static_cast<size_t>(last)].run.length += added;
    } else {
        root_ = join(root_, newNode(Run{added, attributes}));
    }
}

} // namespace tolv::richtext
