// The metadata block at the top of a document's text, as the library reads it, for the
// command's --set (a pair added or replaced before the conversion) and --join (the later
// files' blocks left out).
#ifndef TOLV_CLI_DOCUMENT_METADATA_H
#define TOLV_CLI_DOCUMENT_METADATA_H

#include <optional>
#include <string>

namespace tolv::cli {

// A --set argument, KEY=VALUE, checked against the library: the key must be one it reads as a
// key (so "a:b" is none), the value a single line (a line break would end or split the pair).
// nullopt with the reason in `error`.
struct MetadataSetting {
    std::string key;
    std::string value;
};
std::optional<MetadataSetting> parse_metadata_setting(const std::string &argument, int flags,
                                                      std::string &error);

// Sets the pair in `text` as if it had been written at the top of the document: the first
// entry whose key the library takes for `key` (as it compares keys: case, blanks and
// punctuation aside) gets the new value in place of its line and its continuation lines; a
// block without the key gets the pair as its last line; a text without a block gets a block
// of the pair. False when the library could not read the text's metadata (its parse gave up).
bool set_metadata(std::string &text, const MetadataSetting &setting, int flags);

// The offset at which the text after the metadata block begins (the block's lines and the
// blank line after it), 0 when the text opens with no block; nullopt when the library could
// not read the text's metadata.
std::optional<size_t> metadata_block_length(const std::string &text, int flags);

} // namespace tolv::cli

#endif
