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

constexpr size_t class_of(size_t size)
{
    return (size + kClass - 1) / kClass;
}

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

// The memory a node holds outside the arena (null: outside any arena): its long string and its
// link data. Its children, attributes and followers are nodes of their own.
void release_outside_memory(node *n, const NodeArena *arena);

// A MallocNodeScope notes the address of each node it makes as its distance from the one
// before, in units of a node's alignment, in a signed variable-length number: malloc hands out
// nodes made in a row mostly side by side, so a note mostly takes one byte (a pointer each
// added 7% to the peak of a sync map of a 3 MB document, these notes 1%). The
// notes fill blocks of 8 KiB (a short text needs one); a block's first note is its node's
// whole address, so that each block reads on its own.
constexpr size_t kNoteBlock = size_t(8) << 10;
constexpr size_t kLongestNote = 10; // 64 bits, 7 to a byte
constexpr uintptr_t kNoteUnit = alignof(node);

thread_local NodeArena *current = nullptr;
thread_local MallocNodes *noting = nullptr;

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
                if (n->key != kReleasedNode) release_outside_memory(n, this);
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
        blocks.insert(
            std::upper_bound(blocks.begin(), blocks.end(), block,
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

// The nodes a MallocNodeScope made, and the ones freed meanwhile, kept for its next nodes. Only
// the noting is added to what malloc's nodes cost: a kept node is handed out again as malloc
// would hand out the block of a freed one, and it is freed once the scope ends.
struct MallocNodes {
    struct Notes {
        Notes *previous;
        size_t used;
        unsigned char bytes[kNoteBlock - 2 * sizeof(size_t)];
    };
    Notes *notes = nullptr; // the newest block
    uintptr_t last = 0;     // the address of the last node noted, in kNoteUnit
    node *kept = nullptr;   // marked as released, linked through `next`

    ~MallocNodes()
    {
        while (kept) {
            node *rest = kept->next;
            std::free(kept);
            kept = rest;
        }
        while (notes) {
            Notes *previous = notes->previous;
            std::free(notes);
            notes = previous;
        }
    }

    node *take()
    {
        if (node *n = kept) {
            kept = n->next;
            std::memset(n, 0, sizeof(node));
            return n;
        }
        if (!notes || sizeof(notes->bytes) - notes->used < kLongestNote) {
            // Room first, so that a node made is always noted.
            auto *block = static_cast<Notes *>(checked_malloc(sizeof(Notes)));
            block->previous = notes;
            block->used = 0;
            notes = block;
            last = 0;
        }
        auto *n = static_cast<node *>(checked_calloc(1, sizeof(node)));
        note(reinterpret_cast<uintptr_t>(n) / kNoteUnit);
        return n;
    }

    void note(uintptr_t address)
    {
        const uintptr_t step = address - last; // modulo 2^64: a step back is a large one
        last = address;
        uintptr_t zigzag = (step << 1) ^ static_cast<uintptr_t>(static_cast<intptr_t>(step) >> 63);
        unsigned char *out = notes->bytes + notes->used;
        for (; zigzag >= 0x80; zigzag >>= 7) *out++ = static_cast<unsigned char>(zigzag | 0x80);
        *out++ = static_cast<unsigned char>(zigzag);
        notes->used = size_t(out - notes->bytes);
    }

    void keep(node *n)
    {
        n->key = kReleasedNode;
        n->next = kept;
        kept = n;
    }

    // Frees the nodes still in use with what they hold; the kept ones go with the destructor.
    void release_orphans() const
    {
        for (const Notes *block = notes; block; block = block->previous) {
            uintptr_t address = 0;
            for (const unsigned char *in = block->bytes; in < block->bytes + block->used;) {
                uintptr_t zigzag = 0;
                for (unsigned shift = 0;; shift += 7) {
                    zigzag |= uintptr_t(*in & 0x7f) << shift;
                    if (!(*in++ & 0x80)) break;
                }
                address += (zigzag >> 1) ^ (uintptr_t(0) - (zigzag & 1));
                auto *n = reinterpret_cast<node *>(address * kNoteUnit);
                if (n->key == kReleasedNode) continue;
                release_outside_memory(n, nullptr);
                std::free(n);
            }
        }
    }
};

namespace {

void release_outside_memory(node *n, const NodeArena *arena)
{
    if (n->str && !(arena && arena->holds(reinterpret_cast<uintptr_t>(n->str)))) std::free(n->str);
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

MallocNodeScope::MallocNodeScope()
    : suspended_(current), own_(noting ? nullptr : new MallocNodes),
      exceptions_(std::uncaught_exceptions())
{
    current = nullptr;
    if (own_) noting = own_;
}

MallocNodeScope::~MallocNodeScope()
{
    current = suspended_;
    if (!own_) return;
    if (std::uncaught_exceptions() > exceptions_) own_->release_orphans();
    noting = nullptr;
    delete own_;
}

node *scope_node()
{
    if (current) return current->take_node();
    return noting ? noting->take() : nullptr;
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

bool scope_release_node(node *n)
{
    if (arena_holds(n)) {
        current->give_back_node(n);
        return true;
    }
    if (!noting) return false;
    noting->keep(n);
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
