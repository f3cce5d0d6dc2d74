// The document a subcommand works on, and offsets in the units the user chose.
#ifndef TOLV_CLI_DOC_DOCUMENT_H
#define TOLV_CLI_DOC_DOCUMENT_H

#include <optional>
#include <string>

#include "cli/support/input_files.h"
#include "platform/text.h"

namespace tolv::cli::doc {

using tolv::cli::FileIdentity;

struct Document {
    std::string name; // as given ("-" for standard input)
    platform::String text;
    bool storedAsUTF8 = true;  // false when the file was read in another encoding
    std::string byteOrderMark; // the UTF-8 mark the file began with (the text has it not)
    bool holdsNul = false;     // NUL bytes, which the text holds as U+FFFD
    std::optional<FileIdentity> identity; // the state of the regular file when it was read
};

// Reads FILE ("-": standard input) and decodes it with the library's reader of outside text
// (encoding detection); nullopt with a message when it cannot be read.
std::optional<Document> loadDocument(const std::string &name, std::string &error);

// Offsets shown to the user: UTF-16 units, or UTF-8 bytes with --utf8.
class OffsetUnits {
public:
    OffsetUnits(const platform::String &text, bool utf8) : text_(text), utf8_(utf8) {}

    int64_t shown(int64_t location) const;
    // A range as (location, length) in the chosen units.
    std::pair<int64_t, int64_t> shown(platform::Range range) const;
    // The UTF-16 location of an offset typed by the user; nullopt when it is no number, and
    // NotFound when it lies past the end.
    std::optional<int64_t> parse(const std::string &offset) const;

private:
    const platform::String &text_;
    bool utf8_;
};

} // namespace tolv::cli::doc

#endif
