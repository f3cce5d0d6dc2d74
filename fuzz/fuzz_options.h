/*
 * fuzz_options.h — how a fuzz input chooses the options of a conversion: its first bytes are
 * the format and the extension flags, the rest is the text. Every combination of the sixteen
 * flags is reachable, and every format the converter knows.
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

// Reads the options from the first three bytes (format, then the flags' low and high byte).
inline Options read_options(const uint8_t *data, size_t size)
{
    Options options;
    if (size >= 1) options.format = kFormats[data[0] % (sizeof kFormats / sizeof kFormats[0])];
    if (size >= 3) options.extensions = data[1] | (data[2] << 8);
    if (size > 3) options.text.assign(reinterpret_cast<const char *>(data) + 3, size - 3);
    return options;
}

} // namespace tolv::fuzz

#endif
