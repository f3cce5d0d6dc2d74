/*
 * fuzz_options.h — how a fuzz input chooses the options of a conversion: its first bytes are
 * the format and the extension flags, the rest is the text. Every combination of the flags is
 * reachable, and every format the converter knows.
 */
#ifndef TOLV_FUZZ_OPTIONS_H
#define TOLV_FUZZ_OPTIONS_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "tolv/compat.h"

namespace tolv::fuzz {

// Formats with a code that names a format: any other code ends the process by design, a
// caller's programming error that no input text can cause.
inline constexpr int kFormats[] = {
    HTML_FORMAT, TEXT_FORMAT, LATEX_FORMAT,         MEMOIR_FORMAT,        BEAMER_FORMAT,
    OPML_FORMAT, ODF_FORMAT,  CRITIC_ACCEPT_FORMAT, CRITIC_REJECT_FORMAT, CRITIC_HIGHLIGHT_FORMAT};

struct Options {
    int format = HTML_FORMAT;
    int extensions = 0;
    std::string text; // NUL-free, since the library's texts end at the first NUL
};

inline constexpr size_t kFormatCount = sizeof kFormats / sizeof kFormats[0];

// Reads the options from the first three bytes (format, then the flags' low and high byte).
// The flag above those sixteen, the table of contents, is the parity of the format byte's
// quotient, so that every byte still picks the format it picked before it was added.
inline Options read_options(const uint8_t *data, size_t size)
{
    Options options;
    if (size >= 1) options.format = kFormats[data[0] % kFormatCount];
    if (size >= 3) options.extensions = data[1] | (data[2] << 8);
    if (size >= 1 && (data[0] / kFormatCount) % 2 == 1)
        options.extensions |= FLAG_TABLE_OF_CONTENTS;
    if (size > 3) options.text.assign(reinterpret_cast<const char *>(data) + 3, size - 3);
    return options;
}

} // namespace tolv::fuzz

#endif
