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

template <typename Facts> class ChunkMemo {
public:
    using Read = std::function<Facts(const ChunkPiece &)>;

    // The facts of each chunk, in order: read for the pieces not seen in the last reading,
    // found again for the others.
    std::vector<std::shared_ptr<const Facts>>
    facts(platform::StringView text, const std::vector<platform::Range> &chunks, const Read &read)
    {
        std::unordered_map<platform::String, std::shared_ptr<const Facts>> kept;
        std::vector<std::shared_ptr<const Facts>> found;
        found.reserve(chunks.size());
        for (const platform::Range &chunk : chunks) {
            ChunkPiece piece = chunkPiece(text, chunk);
            std::shared_ptr<const Facts> facts;
            if (const auto old = byPiece_.find(piece.text); old != byPiece_.end())
                facts = old->second;
            else if (const auto again = kept.find(piece.text); again != kept.end())
                facts = again->second;
            else
                facts = std::make_shared<const Facts>(read(piece));
            found.push_back(facts);
            kept.emplace(std::move(piece.text), std::move(facts));
        }
        byPiece_ = std::move(kept);
        return found;
    }

private:
    std::unordered_map<platform::String, std::shared_ptr<const Facts>> byPiece_;
};

} // namespace tolv::cli::lsp

#endif
