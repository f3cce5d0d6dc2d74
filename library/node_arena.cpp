#include "library/node_arena.h"

#include "library/allocation.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

thread_local NodeArena *current = nullptr;

} // namespace

struct NodeArena {
    std::vector<Block> blocks; // every block, by address: what arena_holds searches
    char *next = nullptr;      // free room of the block being filled
    char *limit = nullptr;
    uintptr_t filling_begin = 0;
    size_t next_size = kFirstBlock;
    FreePiece *freed[class_of(kLargestPiece) + 1] = {}; // by class

    ~NodeArena()
    {
        for (const Block &b : blocks) std::free(reinterpret_cast<void *>(b.begin));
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
        const size_t size = k * kClass;
        if (!next || size > size_t(limit - next)) {
            next = add_block(next_size);
            limit = next + next_size;
            filling_begin = reinterpret_cast<uintptr_t>(next);
            next_size = std::min(next_size * 2, kLargestBlock);
        }
        void *piece = next;
        next += size;
        return piece;
    }

    void give_back(void *memory, size_t k)
    {
        auto *piece = static_cast<FreePiece *>(memory);
        piece->next = freed[k];
        freed[k] = piece;
    }

    bool holds(uintptr_t address) const
    {
        if (address >= filling_begin && address < reinterpret_cast<uintptr_t>(limit)) return true;
        auto after = std::upper_bound(blocks.begin(), blocks.end(), address,
                                      [](uintptr_t a, const Block &b) { return a < b.begin; });
        return after != blocks.begin() && address < std::prev(after)->end;
    }
};

NodeArenaScope::NodeArenaScope() : own_(current ? nullptr : new NodeArena)
{
    if (own_) current = own_;
}

NodeArenaScope::~NodeArenaScope()
{
    if (!own_) return;
    current = nullptr;
    delete own_;
}

MallocNodeScope::MallocNodeScope() : suspended_(current) { current = nullptr; }

MallocNodeScope::~MallocNodeScope() { current = suspended_; }

void *arena_zeroed(size_t size)
{
    if (!current || size == 0 || size > kLargestPiece) return nullptr;
    return current->take(class_of(size), true);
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

bool arena_release(void *memory, size_t size)
{
    if (!arena_holds(memory)) return false;
    current->give_back(memory, class_of(size));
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
