// Lists and quotes parsed as the HTML writer reaches them, and released once printed.
//
// The nested documents of a conversion (every list item and quote, parsed again) hold most of
// its tree: on 14 MB of documents about two thirds of three million nodes. The writer needs
// every definition and every heading before it prints the first block, but definitions stand
// at the top level only, and a heading stands inside a list or quote only where its text has a
// line that can make one. So a top-level list or quote without such a line waits: its nested
// documents are parsed just before the writer prints it, and its tree is released right after,
// so that only one such tree exists at a time (the others are parsed first, as before). The
// output is the
// same, since a block's nested documents are parsed alike whenever they are parsed, and nothing
// printed later reads an earlier block's tree (notes the writer keeps are moved out of it).
#include "driver/streamed_blocks.h"

#include "library/nodes.h"

namespace tolv::driver {

namespace {

thread_local bool streaming_enabled = true;

bool is_streamed_kind(int key)
{
    return key == BULLETLIST || key == ORDEREDLIST || key == BLOCKQUOTE;
}

bool skips_before_line_content(char c)
{
    return c == ' ' || c == '\t' || c == '\x01' || c == '\x02' || c == '>';
}

// Whether some line of `text` could be read as a heading, or underline one, at any nesting:
// its first byte past indentation, fillers and quote markers is '#', or it holds nothing but
// '=' or nothing but '-' besides those. (Lines of list items and quotes keep their inner
// markers, so a nested document's headings show here too.) It errs on the side of yes.
bool may_hold_heading(const char *text)
{
    for (const char *line = text; *line;) {
        const char *p = line;
        while (skips_before_line_content(*p)) ++p;
        if (*p == '#') return true;
        if (*p == '=' || *p == '-') {
            const char mark = *p;
            const char *q = p;
            while (*q == mark || *q == ' ' || *q == '\t' || *q == '\x02') ++q;
            if (*q == '\n' || *q == '\r' || *q == '\0') return true;
        }
        while (*p && *p != '\n') ++p;
        line = *p ? p + 1 : p;
    }
    return false;
}

bool subtree_may_hold_heading(const node *n)
{
    for (; n; n = n->next) {
        if (n->key == RAW && n->str && may_hold_heading(n->str)) return true;
        if (n->key >= H1 && n->key <= H6) return true;
        if (subtree_may_hold_heading(n->children)) return true;
    }
    return false;
}

// process_raw_blocks_at for `block` alone, not its followers, at the nesting `depth` it has in
// the whole tree.
void process_block(node *block, int extensions, int depth, Budget &budget)
{
    node *rest = block->next;
    block->next = nullptr;
    try {
        process_raw_blocks_at(block, extensions, depth, budget);
    } catch (...) {
        block->next = rest;
        throw;
    }
    block->next = rest;
}

void process_unstreamed_at(node *list, int depth, StreamedBlocks &blocks)
{
    for (node *n = list; n && !blocks.budget->timed_out; n = n->next) {
        if (n->key == HEADINGSECTION) {
            // Sections hold the blocks under their headings: look into them as the writer will.
            process_unstreamed_at(n->children, depth + 1, blocks);
        } else if (is_streamed_kind(n->key) && !subtree_may_hold_heading(n->children)) {
            blocks.waiting.emplace(n, depth);
        } else {
            process_block(n, blocks.extensions, depth, *blocks.budget);
        }
    }
}

} // namespace

bool set_block_streaming(bool enabled)
{
    const bool previous = streaming_enabled;
    streaming_enabled = enabled;
    return previous;
}

bool block_streaming()
{
    return streaming_enabled;
}

void process_unstreamed_blocks(node *tree, StreamedBlocks &blocks)
{
    process_unstreamed_at(tree, 0, blocks);
}

void stream_block(node *block, bool printed, void *context)
{
    if (!is_streamed_kind(block->key)) return;
    auto *blocks = static_cast<StreamedBlocks *>(context);
    const auto waiting = blocks->waiting.find(block);
    if (waiting == blocks->waiting.end()) return;
    if (!printed) {
        if (!blocks->budget->timed_out)
            process_block(block, blocks->extensions, waiting->second, *blocks->budget);
        return;
    }
    free_node_tree(block->children);
    block->children = nullptr;
    blocks->waiting.erase(waiting);
}

} // namespace tolv::driver
