// The memory of one conversion's nodes and of the strings their constructors copy, taken from
// large blocks and released at once when the conversion ends.
//
// A document of 14 MB makes about 3 million nodes, most of them a word or a space: from
// malloc each node costs its 56 bytes plus the allocator's header, and each string a chunk of
// at least 32 bytes for an average of 5, and every one of them is freed again one by one. In
// an arena a node costs its size, a string its length, and the release is one free per block.
//
// Whose memory is whose: while a NodeArenaScope lives on a thread, mk_node, mk_str,
// mk_pos_node and mk_pos_str on that thread take their memory from its arena (strings up to 64
// bytes; longer ones from malloc), free_node gives such memory back to the arena for the next
// node or string of its size, and free_node_text must release a node's string wherever code
// other than free_node does. The blocks themselves are freed with the scope; a scope that
// ends by an exception (a failed allocation) first releases the long strings and link data of
// the nodes still in use, which the interrupted work had not yet put into a tree.
// Only conversions whose tree never leaves the library open an arena; a tree handed to a caller
// (markdown_to_parse_tree, a sync map's tree) is made with malloc under a MallocNodeScope, so
// that free_node_tree frees it at any time on any thread. That scope notes each node it makes,
// so that an exception ending it can free the nodes the interrupted work left in no tree, as
// the arena does.
#ifndef TOLV_LIBRARY_NODE_ARENA_H
#define TOLV_LIBRARY_NODE_ARENA_H

#include <cstddef>

struct tolv_node;
typedef struct tolv_node node;

namespace tolv {

struct NodeArena;

// An arena for the nodes made on this thread while it lives. Inside another scope it joins
// that scope's arena, which then holds the nodes of both.
class NodeArenaScope {
public:
    NodeArenaScope();
    ~NodeArenaScope();
    NodeArenaScope(const NodeArenaScope &) = delete;
    NodeArenaScope &operator=(const NodeArenaScope &) = delete;

private:
    NodeArena *own_; // null when the scope joined an arena already in use
    int exceptions_; // exceptions in flight when the scope began
};

struct MallocNodes;

// No arena while it lives: the nodes made meanwhile are malloc's, for a caller to free. The
// scope notes every node it makes (a pointer each, in blocks) and keeps the nodes freed
// meanwhile for its next ones, marked, so that none of the noted ones goes back to malloc
// while it lives; ended by an exception, it frees the nodes still in use (the interrupted work
// put them in no tree: every tree was released before the scope, its first object, ends) with
// their strings and link data, and after a normal end it only frees the kept ones. A node
// freed while it lives must be one it made (the nodes of an arena opened inside it go back to
// that arena). Inside another MallocNodeScope it joins that one.
class MallocNodeScope {
public:
    MallocNodeScope();
    ~MallocNodeScope();
    MallocNodeScope(const MallocNodeScope &) = delete;
    MallocNodeScope &operator=(const MallocNodeScope &) = delete;

private:
    NodeArena *suspended_;
    MallocNodes *own_; // null when the scope joined one already in use
    int exceptions_;   // exceptions in flight when the scope began
};

// A zeroed node from this thread's arena, or else one noted by its MallocNodeScope; null when
// neither is in use. Throws std::bad_alloc when memory runs out.
node *scope_node();

// A copy of `length` bytes of `text` and a NUL in this thread's arena; null when none is in use
// or the copy would be longer than 64 bytes (malloc serves such strings well).
char *arena_text(const char *text, size_t length);

// Whether `memory` lies in this thread's arena (null never does).
bool arena_holds(const void *memory);

// Give memory of the arena back for reuse; false (and nothing done) when it is not the
// arena's. A node outside the arena goes to the MallocNodeScope in use, if any, which keeps it.
bool scope_release_node(node *n);
bool arena_release_text(char *text);

} // namespace tolv

#endif
