// Fuzz target: tolv_decode_text, the reader of outside text, over any bytes. Besides running
// clean under the sanitizers, its result must be well-formed UTF-8 without NUL: the UTF-8
// decoder, which replaces anything else, must give it back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "library/input_reader.h"
#include "tolv/compat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    tolv_text_encoding encoding = TOLV_ENCODING_UTF8;
    size_t length = 0;
    char *text = tolv_decode_text(reinterpret_cast<const char *>(data), size, &encoding, &length);
    if (!text) return 0; // out of memory
    const std::string_view decoded(text, length);
    if (std::strlen(text) != length) __builtin_trap(); // a NUL inside
    if (tolv::decode_text(decoded, TOLV_ENCODING_UTF8) != decoded) __builtin_trap();
    if (!tolv_text_encoding_name(encoding)) __builtin_trap();
    std::free(text);
    return 0;
}
