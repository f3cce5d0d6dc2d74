/*
 * Bytes from outside become one malloc'ed UTF-8 text here, and the std::string form is copied from
 * that same text, so both decode and warn alike.
 */
#include "cli/convert/input_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "tolv/compat.h"
#include "tolv/owned_text.h"

namespace tolv::cli {

OwnedText decoded_input_text(const std::string &name, const std::string &bytes)
{
    tolv_text_encoding encoding = TOLV_ENCODING_UTF8;
    OwnedText text(tolv_decode_text(bytes.data(), bytes.size(), &encoding, nullptr));
    if (!text) throw std::bad_alloc();
    if (encoding == TOLV_ENCODING_WINDOWS_1252) {
        const std::string message =
            "tolv: warning: " + (name == "-" ? std::string("standard input") : name) +
            " is not UTF-8 text; read as Windows-1252\n";
        std::fputs(message.c_str(), stderr);
    }
    return text;
}

OwnedText owned_text_copy(const std::string &text)
{
    // The extra byte holds the terminating NUL: "abc" takes 4 bytes and an empty text 1, so malloc
    // is never asked for 0, where a null result would not mean failure.
    OwnedText copy(static_cast<char *>(std::malloc(text.size() + 1)));
    if (!copy) throw std::bad_alloc();
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

std::string decoded_input(const std::string &name, const std::string &bytes)
{
    return std::string(decoded_input_text(name, bytes).get());
}

} // namespace tolv::cli
