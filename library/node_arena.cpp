#include "library/node_arena.h"

#include "library/allocation.h"
#include "tolv/compat.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

namespace tolv {

namespace {

// Blocks grow from 64 KiB (a short text, or a test, touches little) by doubling up to 4 MiB:
// a large document needs a few dozen blocks, which keeps the ownership test short, and at most
// one block's worth is left unused at the end.
constexpr size_t kFirstBlock = size_t(64) << 10;
constexpr size_t kLargestBlock = size_t(4) << 20;

// Pieces come in classes of 8 bytes up to 64: a node (56 bytes: it holds pointers, so every
// piece has pointer alignment) and strings with their NUL. Longer strings (a code block, a
// heading's text) come from malloc, whose overhead is small beside them. A freed piece goes on
// the list of its class and is handed out again: a list item is assembled from a node and a
// string per line, all freed at once, and without reuse they held a quarter of the arena.
constexpr size_t kClass = 8;
constexpr size_t kLargestPiece = 64;

constexpr size_t class_of(size_t size) { return (size + kClass - 1) / kClass; }

struct Block {
    uintptr_t begin, end;
};

struct FreePiece {
    FreePiece *next;
};

// A node slot given back carries this kind, so that a walk over the node blocks can tell it
// from a node in use (its `next` holds the free list; node kinds are never negative).
constexpr int16_t kReleasedNode = INT16_MIN;

// Where pieces of one kind are carved from the block being filled.
struct Filling {
    char *next = nullptr;
    char *limit = nullptr;
    uintptr_t begin = 0;
    size_t next_size = kFirstBlock;

    bool holds(uintptr_t address) const
    {
        return address >= begin && address < reinterpret_cast<uintptr_t>(limit);
    }
};

// The memory a node holds outside the arena: its long string and its link data. Its children,
// attributes and followers are nodes of their own.
void release_outside_memory(node *n, const NodeArena &arena);

thread_local NodeArena *current = nullptr;

} // namespace

// Nodes come from blocks of their own, holding nothing else, so that the nodes still in use
// can be found when a conversion ends by an exception: the nodes it was assembling when an
// allocation failed are in no tree, and the memory they hold outside the arena (long strings,
// link data) is released by a walk over the node blocks (release_orphans).
struct NodeArena {
    std::vector<Block> blocks;      // every block, by address: what arena_holds searches
    std::vector<Block> node_blocks; // the blocks of nodes, in the order they were filled
    Filling pieces;                 // strings
    Filling nodes;
    FreePiece *freed[class_of(kLargestPiece) + 1] = {}; // strings, by class
    node *freed_nodes = nullptr;

    ~NodeArena()
    {
        for (const Block &b : blocks) std::free(reinterpret_cast<void *>(b.begin));
    }

    // Releases what the nodes still in use hold outside the arena.
    void release_orphans() const
    {
        for (const Block &b : node_blocks) {
            const uintptr_t end =
                b.begin == nodes.begin ? reinterpret_cast<uintptr_t>(nodes.next) : b.end;
            for (uintptr_t slot = b.begin; slot + sizeof(node) <= end; slot += sizeof(node)) {
                auto *n = reinterpret_cast<node *>(slot);
                if (n->key != kReleasedNode) release_outside_memory(n, *this);
            }
        }
    }

    // A new block of `size` bytes, known to `holds`. It is not cleared: a piece is cleared as
    // it is handed out, so a short text pays for the room it uses and not for the whole
    // block (zeroing the first 64 KiB was a tenth of a small conversion).
    char *add_block(size_t size)
    {
        blocks.reserve(blocks.size() + 1); // so that the insertion below cannot throw
        auto *memory = static_cast<char *>(checked_malloc(size));
        const auto begin = reinterpret_cast<uintptr_t>(memory);
        const Block block{begin, begin + size};
        blocks.insert(std::upper_bound(blocks.begin(), blocks.end(), block,
                                       [](const Block &a, const Block &b) { return a.begin < b.begin; }),
                      block);
        return memory;
    }

    // Carves `size` bytes from `filling`, starting a new block when it is full (and noting it
    // in `noted`, when given).
    char *carve(Filling &filling, size_t size, std::vector<Block> *noted = nullptr)
    {
        if (!filling.next || size > size_t(filling.limit - filling.next)) {
            if (noted) noted->reserve(noted->size() + 1); // so that the append below cannot throw
            char *block = add_block(filling.next_size);
            filling.next = block;
            filling.limit = block + filling.next_size;
            filling.begin = reinterpret_cast<uintptr_t>(block);
            filling.next_size = std::min(filling.next_size * 2, kLargestBlock);
            if (noted)
                noted->push_back(Block{filling.begin, reinterpret_cast<uintptr_t>(filling.limit)});
        }
        char *piece = filling.next;
        filling.next += size;
        return piece;
    }

    node *take_node()
    {
        void *slot = freed_nodes;
        if (freed_nodes)
            freed_nodes = freed_nodes->next;
        else
            slot = carve(nodes, sizeof(node), &node_blocks);
        std::memset(slot, 0, sizeof(node));
        return static_cast<node *>(slot);
    }

    void give_back_node(node *n)
    {
        n->key = kReleasedNode;
        n->next = freed_nodes;
        freed_nodes = n;
    }

    // A piece of class `k`; `zeroed`: cleared, whether reused or fresh.
    void *take(size_t k, bool zeroed)
    {
        void *piece = take_uncleared(k);
        if (zeroed) std::memset(piece, 0, k * kClass);
        return piece;
    }

    void *take_uncleared(size_t k)
    {
        if (FreePiece *piece = freed[k]) {
            freed[k] = piece->next;
            return piece;
        }
        return carve(pieces, k * kClass);
    }

    void give_back(void *memory, size_t k)
    {
        auto *piece = static_cast<FreePiece *>(memory);
        piece->next = freed[k];
        freed[k] = piece;
    }

    bool holds(uintptr_t address) const
    {
        if (pieces.holds(address) || nodes.holds(address)) return true;
        auto after = std::upper_bound(blocks.begin(), blocks.end(), address,
                                      [](uintptr_t a, const Block &b) { return a < b.begin; });
        return after != blocks.begin() && address < std::prev(after)->end;
    }
};

namespace {

void release_outside_memory(node *n, const NodeArena &arena)
{
    if (n->str && !arena.holds(reinterpret_cast<uintptr_t>(n->str))) std::free(n->str);
    if (link_data *data = n->link_data) {
        std::free(data->label);
        std::free(data->url);
        std::free(data->title);
        std::free(data);
    }
}

} // namespace

NodeArenaScope::NodeArenaScope()
    : own_(current ? nullptr : new NodeArena), exceptions_(std::uncaught_exceptions())
{
    if (own_) current = own_;
}

NodeArenaScope::~NodeArenaScope()
{
    if (!own_) return;
    // Every tree of the conversion was released before this scope, its first object, ends;
    // after an exception the nodes left are the orphans of the work it interrupted.
    if (std::uncaught_exceptions() > exceptions_) own_->release_orphans();
    current = nullptr;
    delete own_;
}

MallocNodeScope::MallocNodeScope() : suspended_(current) { current = nullptr; }

MallocNodeScope::~MallocNodeScope() { current = suspended_; }

node *arena_node()
{
    return current ? current->take_node() : nullptr;
}

char *arena_text(const char *text, size_t length)
{
    if (!current || length + 1 > kLargestPiece) return nullptr;
    auto *copy = static_cast<char *>(current->take(class_of(length + 1), false));
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

bool arena_holds(const void *memory)
{
    return current && memory && current->holds(reinterpret_cast<uintptr_t>(memory));
}

bool arena_release_node(node *n)
{
    if (!arena_holds(n)) return false;
    current->give_back_node(n);
    return true;
}

bool arena_release_text(char *text)
{
    if (!arena_holds(text)) return false;
    // Code may have shortened the string in place (trimmed it), never lengthened it: its length
    // now gives its class or a smaller one, and the piece is at least that large.
    current->give_back(text, class_of(std::strlen(text) + 1));
    return true;
}

} // namespace tolv
