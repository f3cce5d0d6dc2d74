// The bytes of a text that the engine gives a meaning of its own, and how input preparation
// keeps a document's own bytes from taking that meaning.
#ifndef TOLV_LIBRARY_INPUT_BYTES_H
#define TOLV_LIBRARY_INPUT_BYTES_H

#include <string>

namespace tolv {

// 0x01 separates the pieces of a RAW text and 0x02 stands for a marker byte the block rules
// dropped (both are made by the rules, after preparation); the engine's input reader takes
// 0xFF for a momentary end of the text and skips it. Typed in a document they would change
// its structure (a 0x01 starts a new block) or vanish, so every entry point's preparation
// turns each into U+FFFD before the engine sees the text.
constexpr bool is_reserved_input_byte(unsigned char byte)
{
    return byte == 0x01 || byte == 0x02 || byte == 0xFF;
}

// U+FFFD in UTF-8: none of its bytes is reserved, so replacing twice changes nothing.
inline constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";

// The byte the Critic highlight pass writes after the "<" of each element it makes when the
// HTML filter is on, so that the grammar (ConverterTag) tells them from the document's own
// HTML, which the filter drops. Being reserved, it is in no prepared document text.
inline constexpr char kConverterElementMarker = '\x02';

// Calls `emit(byte)` for every byte of `text`, a reserved byte given as the bytes of U+FFFD.
template <typename Emit> void for_each_input_byte(const char *text, Emit emit)
{
    for (const char *at = text; *at != '\0'; ++at) {
        if (!is_reserved_input_byte(static_cast<unsigned char>(*at))) {
            emit(*at);
            continue;
        }
        for (const char *r = kReplacementCharacter; *r != '\0'; ++r) emit(*r);
    }
}

// `text` (null taken as empty) with every reserved byte replaced by U+FFFD.
std::string without_reserved_bytes(const char *text);

// What input preparation does with reserved bytes: replace them (a caller's text), or keep them
// (the output of the Critic pre-pass, whose text was cleaned before it ran and whose only
// reserved bytes are the element markers it wrote).
enum class ReservedBytes { replace, keep };

// preformat_text and preformat_text_for_sync_map, with the choice.
char *preformat(const char *text, ReservedBytes reserved);
char *preformat_for_sync_map(const char *text, ReservedBytes reserved);

} // namespace tolv

#endif
