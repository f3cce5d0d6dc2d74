// The block is found by the library: it says whether the text opens with one and where its
// entries begin (the parse tree's key nodes), and it gives each entry's key as it compares
// keys (tolv_extract_metadata_keys). The block's lines are the lines up to the first blank one,
// which is where the library ends it; only those lines are handed to it, so a long document
// is not parsed for its head.
#include "cli/convert/document_metadata.h"

#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "tolv/owned_text.h"
#include "tolv/tolv.h"

namespace tolv::cli {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct FreeTree {
    void operator()(tolv_node *tree) const { tolv_free_node_tree(tree); }
};
using OwnedTree = std::unique_ptr<tolv_node, FreeTree>;

bool is_blank_line(std::string_view line)
{
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// Where the first blank line begins (the text's length when it has none).
size_t first_blank_line(std::string_view text)
{
    for (size_t begin = 0; begin < text.size();) {
        const size_t end = text.find('\n', begin);
        if (is_blank_line(text.substr(begin, end == std::string_view::npos ? end : end - begin)))
            return begin;
        if (end == std::string_view::npos) break;
        begin = end + 1;
    }
    return text.size();
}

// One entry of the block: its key line and continuation lines, [begin, end), and its key as
// the library compares keys.
struct Entry {
    size_t begin;
    size_t end;
    std::string label;
};

struct Block {
    bool present = false;
    size_t end = 0; // where the blank line after it (or the text's end) begins
    std::vector<Entry> entries;
};

std::vector<std::string> lines_of(const char *text)
{
    std::vector<std::string> lines;
    std::string_view rest = text ? text : "";
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        lines.emplace_back(rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return lines;
}

std::optional<Block> read_block(std::string_view text, int flags)
{
    Block block;
    block.end = first_blank_line(text);
    if (block.end == 0) return block;
    // The tree's offsets are into the text as given (a byte-order mark aside: see
    // metadata_block_length).
    const std::string probe(text.substr(0, block.end));
    OwnedTree tree(tolv_markdown_to_parse_tree(probe.c_str(), flags));
    if (!tree) return std::nullopt;
    const tolv_node *metadata = tree.get();
    while (metadata && metadata->key != TOLV_NODE_METADATA) metadata = metadata->next;
    if (!metadata) return block;
    tolv_status status = TOLV_STATUS_OK;
    tolv_options options = {};
    options.extensions = flags;
    options.output = TOLV_OUTPUT_METADATA_KEYS;
    const OwnedText keys(tolv_convert(probe.c_str(), &options, &status));
    if (!keys) return std::nullopt;
    const std::vector<std::string> labels = lines_of(keys.get());
    block.present = true;
    size_t k = 0;
    for (const tolv_node *entry = metadata->children; entry; entry = entry->next) {
        if (entry->key != TOLV_NODE_METADATAKEY) continue;
        const size_t newline =
            entry->pos == 0 ? std::string::npos : probe.rfind('\n', entry->pos - 1);
        const size_t begin = newline == std::string::npos ? 0 : newline + 1;
        if (!block.entries.empty()) block.entries.back().end = begin;
        block.entries.push_back({begin, block.end, k < labels.size() ? labels[k] : std::string()});
        ++k;
    }
    return block;
}

// The key as the library compares keys, or nullopt when it reads no key there.
std::optional<std::string> label_of(const std::string &key, int flags)
{
    const std::string probe = key + ": x\n";
    const OwnedText keys(tolv_extract_metadata_keys(probe.c_str(), flags));
    const std::vector<std::string> labels = lines_of(keys.get());
    const OwnedText value(tolv_extract_metadata_value(probe.c_str(), flags, key.c_str()));
    if (labels.size() != 1 || !value || std::string_view(value.get()) != "x") return std::nullopt;
    return labels.front();
}

} // namespace

std::optional<MetadataSetting> parse_metadata_setting(const std::string &argument, int flags,
                                                      std::string &error)
{
    const size_t equals = argument.find('=');
    if (equals == std::string::npos || equals == 0) {
        error = "--set takes KEY=VALUE, not '" + argument + "'";
        return std::nullopt;
    }
    MetadataSetting setting{argument.substr(0, equals), argument.substr(equals + 1)};
    if (setting.value.find_first_of("\r\n") != std::string::npos) {
        error = "the value of --set " + setting.key +
                " holds a line break; a metadata value given on the command line is one line";
        return std::nullopt;
    }
    if (flags & (TOLV_FLAG_COMPATIBILITY | TOLV_FLAG_NO_METADATA)) {
        error = "--set adds metadata, which this conversion does not read (--compatibility)";
        return std::nullopt;
    }
    if (!label_of(setting.key, flags)) {
        error = "--set: '" + setting.key +
                "' is no metadata key (letters, digits, blanks, '_' and '-')";
        return std::nullopt;
    }
    return setting;
}

bool set_metadata(std::string &text, const MetadataSetting &setting, int flags)
{
    if (std::string_view(text).starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
    const auto block = read_block(text, flags);
    const auto label = label_of(setting.key, flags);
    if (!block || !label) return false;
    const size_t first_line_end = text.find('\n');
    const bool crlf = block->present && first_line_end != std::string::npos && first_line_end > 0 &&
                      text[first_line_end - 1] == '\r';
    const std::string line_end = crlf ? "\r\n" : "\n";
    const std::string pair = setting.key + ": " + setting.value;
    if (!block->present) {
        text.insert(0, pair + line_end + line_end);
        return true;
    }
    for (const Entry &entry : block->entries) {
        if (entry.label != *label) continue;
        // The key keeps the document's spelling; a key holds no colon, so the first one ends it.
        const size_t colon = text.find(':', entry.begin);
        const std::string kept =
            colon < entry.end ? text.substr(entry.begin, colon - entry.begin) : setting.key;
        const bool ends_line = entry.end > entry.begin && text[entry.end - 1] == '\n';
        text.replace(entry.begin, entry.end - entry.begin,
                     kept + ": " + setting.value + (ends_line ? line_end : ""));
        return true;
    }
    const bool after_line_end = text[block->end - 1] == '\n';
    text.insert(block->end, after_line_end ? pair + line_end : line_end + pair);
    return true;
}

std::optional<size_t> metadata_block_length(const std::string &text, int flags)
{
    // The library reads past a byte-order mark, and its offsets begin after it.
    const size_t mark =
        std::string_view(text).starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    const std::string_view rest = std::string_view(text).substr(mark);
    const auto block = read_block(rest, flags);
    if (!block) return std::nullopt;
    if (!block->present) return mark;
    const size_t blank_end = rest.find('\n', block->end);
    return mark + (blank_end == std::string::npos ? rest.size() : blank_end + 1);
}

} // namespace tolv::cli
