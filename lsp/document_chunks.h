// document_chunks.h — a text cut into chunks that each read alone as they read in the whole
// text, so that the server parses again only the chunks an edit changed.
//
// A chunk is a run of the text's blocks (text/block_ranges.h: blocks never cut a list, a
// fenced code block, a run of quotes, an HTML comment or a Critic mark) with the blank lines
// after it. A block that begins indented joins the chunk before it, since it may continue a
// note, a definition or a list item there. The chunks cover the text end to end: the first
// starts at 0, each ends where the next starts, the last at the end of the text.
//
// `ChunkMemo<Facts>` keeps what was read from each chunk, keyed by the chunk's text as it was
// read (a chunk after the first is read after a line feed, so that no chunk but the first can
// be a metadata block): an edit changes one or two chunks, and the facts of the others are
// found again by their text, wherever they now stand. Each reading keeps only the entries of
// the chunks it was given, so the memo holds one text's worth.
#ifndef TOLV_LSP_DOCUMENT_CHUNKS_H
#define TOLV_LSP_DOCUMENT_CHUNKS_H

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/text.h"

namespace tolv::cli::lsp {

std::vector<platform::Range> documentChunks(platform::StringView text);

// The text a chunk is read as: its own, after a line feed unless it starts the text.
struct ChunkPiece {
    platform::String text;
    int64_t lead; // units before the chunk's own text (0 or 1)
};
ChunkPiece chunkPiece(platform::StringView text, platform::Range chunk);

// A chunk's text and whether it is read after a line feed: what its facts are known by.
struct ChunkKey {
    platform::String text;
    bool lead;
};
struct ChunkKeyView {
    platform::StringView text;
    bool lead;
};
struct ChunkKeyHash {
    using is_transparent = void;
    size_t operator()(const ChunkKeyView &key) const
    {
        return std::hash<platform::StringView>()(key.text) ^ static_cast<size_t>(key.lead);
    }
    size_t operator()(const ChunkKey &key) const
    {
        return (*this)(ChunkKeyView{key.text, key.lead});
    }
};
struct ChunkKeyEqual {
    using is_transparent = void;
    static ChunkKeyView view(const ChunkKey &key) { return {key.text, key.lead}; }
    static ChunkKeyView view(const ChunkKeyView &key) { return key; }
    template <typename A, typename B> bool operator()(const A &a, const B &b) const
    {
        return view(a).lead == view(b).lead && view(a).text == view(b).text;
    }
};

template <typename Facts> class ChunkMemo {
public:
    using Read = std::function<Facts(const ChunkPiece &)>;

    // The facts of each chunk, in order: read for the chunks not seen in the last reading,
    // found again for the others. Only a new chunk's text is copied.
    std::vector<std::shared_ptr<const Facts>>
    facts(platform::StringView text, const std::vector<platform::Range> &chunks, const Read &read)
    {
        Map kept;
        kept.reserve(chunks.size());
        std::vector<std::shared_ptr<const Facts>> found;
        found.reserve(chunks.size());
        for (const platform::Range &chunk : chunks) {
            const ChunkKeyView key{
                text.substr(static_cast<size_t>(chunk.location), static_cast<size_t>(chunk.length)),
                chunk.location > 0};
            if (const auto old = byPiece_.find(key); old != byPiece_.end()) {
                found.push_back(old->second);
                kept.insert(byPiece_.extract(old));
            } else if (const auto again = kept.find(key); again != kept.end()) {
                found.push_back(again->second);
            } else {
                found.push_back(std::make_shared<const Facts>(read(chunkPiece(text, chunk))));
                kept.emplace(ChunkKey{platform::String(key.text), key.lead}, found.back());
            }
        }
        byPiece_ = std::move(kept);
        return found;
    }

private:
    using Map =
        std::unordered_map<ChunkKey, std::shared_ptr<const Facts>, ChunkKeyHash, ChunkKeyEqual>;
    Map byPiece_;
};

} // namespace tolv::cli::lsp

#endif
