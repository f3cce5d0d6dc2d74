// Writing an output file so that a failure leaves no partial file behind: the text goes to a
// temporary file beside the target, which is renamed over it only when complete.
#ifndef TOLV_CLI_ATOMIC_OUTPUT_H
#define TOLV_CLI_ATOMIC_OUTPUT_H

#include <string>
#include <string_view>

namespace tolv::cli {

// Writes `text` to `path`; on failure returns false with a message in `error`, and neither a
// partial file nor the temporary file remains.
bool write_file_atomically(const std::string &path, std::string_view text, std::string &error);

// Writes all of `text` to standard output; false when the stream failed.
bool write_stdout(std::string_view text);

} // namespace tolv::cli

#endif
