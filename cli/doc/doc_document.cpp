/*
 * Reads an input into decoded text along with what the decoding does not keep, and converts
 * between UTF-16 locations and the units the user sees. loadDocument makes the Document; an
 * OffsetUnits over its text then maps locations outward with shown() and typed offsets inward with
 * parse().
 */
#include "cli/doc/doc_document.h"

#include <charconv>

#include "cli/support/input_files.h"
#include "platform/files.h"
#include "text/utf8_offsets.h"

namespace tolv::cli::doc {

namespace {
constexpr char kUTF8Mark[] = "\xEF\xBB\xBF";
} // namespace

std::optional<Document> loadDocument(const std::string &name, std::string &error)
{
    const auto input = read_input_file(name, error);
    if (!input) return std::nullopt;
    Document document;
    document.name = name;
    document.identity = input->identity;
    platform::TextEncoding encoding = platform::TextEncoding::UTF8;
    document.text = platform::decodeTextWithDetectedEncoding(input->bytes, &encoding);
    document.storedAsUTF8 = encoding == platform::TextEncoding::UTF8;
    // Looked at for UTF-8 only: in UTF-16, for one, zero bytes are an ordinary part of characters.
    if (document.storedAsUTF8) {
        if (std::string_view(input->bytes).starts_with(kUTF8Mark))
            document.byteOrderMark = kUTF8Mark;
        document.holdsNul = input->bytes.find('\0') != std::string::npos;
    }
    return document;
}

int64_t OffsetUnits::shown(int64_t location) const
{
    return utf8_ ? text::byteOffsetForCharacterOffset(text_, location) : location;
}

std::pair<int64_t, int64_t> OffsetUnits::shown(platform::Range range) const
{
    if (!utf8_) return {range.location, range.length};
    // Both ends are converted, since characters differ in bytes: in "aé" the range (1, 1) starts
    // at byte 1 and ends at 3, so its length is 2.
    const int64_t start = shown(range.location);
    return {start, shown(platform::rangeMax(range)) - start};
}

std::optional<int64_t> OffsetUnits::parse(const std::string &offset) const
{
    int64_t value = 0;
    const auto [end, status] = std::from_chars(offset.data(), offset.data() + offset.size(), value);
    // The whole string must be the number: "12x" stops before its end, "" and values past int64_t
    // fail by status, and "-3" fails by its sign.
    if (status != std::errc() || end != offset.data() + offset.size() || value < 0) {
        return std::nullopt;
    }
    if (utf8_) return text::characterOffsetForByteOffset(text_, value);
    // The end of the text is a location too: with 5 units, 5 is accepted and 6 is NotFound.
    return value <= static_cast<int64_t>(text_.size()) ? value : platform::NotFound;
}

} // namespace tolv::cli::doc
