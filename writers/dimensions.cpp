/*
 * Makes a lower-case copy of a dimension, allocated for the caller, and turns a final "px" into
 * "pt": "12PX" gives "12pt".
 */
#include "writers/dimensions.h"
#include "library/allocation.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

char *correct_dimension_units(const char *text)
{
    if (!text) return nullptr;
    const size_t length = std::strlen(text);
    char *copy = static_cast<char *>(tolv::checked_malloc(length + 1));
    if (!copy) return nullptr;
    // The cast matters because tolower does not accept negative char values.
    for (size_t i = 0; i < length; ++i)
        copy[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    copy[length] = '\0';
    if (length >= 2 && std::strcmp(copy + length - 2, "px") == 0) copy[length - 1] = 't';
    return copy;
}
