/*
 * Collects what for_each_input_byte emits into a string; each replaced byte grows from one to
 * three.
 */
#include "library/input_bytes.h"

#include <cstring>

namespace tolv {

std::string without_reserved_bytes(const char *text)
{
    std::string clean;
    if (text == nullptr) return clean;
    clean.reserve(std::strlen(text));
    for_each_input_byte(text, [&clean](char byte) { clean.push_back(byte); });
    return clean;
}

} // namespace tolv
