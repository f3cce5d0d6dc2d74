// Writing the converter's output.
#ifndef TOLV_CLI_ATOMIC_OUTPUT_H
#define TOLV_CLI_ATOMIC_OUTPUT_H

#include <string>
#include <string_view>

namespace tolv::cli {

// Writes `text` to `path`; on failure returns false with a message in `error`.
// - A symbolic link is written through: its target (followed to the end of a chain of links)
//   is what gets written, and the link stays.
// - A regular file, or a path where nothing exists yet, is written atomically: the text goes to
//   a temporary file in the target's folder, renamed over the target only when complete, so a
//   failure leaves neither a partial file nor the temporary one. An existing file keeps its
//   permission bits, and its owner and group where the process may set them.
// - Anything else (a device such as /dev/full or /dev/stdout, a FIFO) is opened and written
//   directly: renaming a file over it would replace the node itself.
bool write_output_file(const std::string &path, std::string_view text, std::string &error);

// Writes all of `text` to standard output; false with errno set when the stream failed.
bool write_stdout(std::string_view text);

// Closes standard output, which reports a write error that only surfaces at close (a full disk
// behind a buffered file system); false with errno set on failure.
bool close_stdout();

} // namespace tolv::cli

#endif
