// Writing the commands' output files.
#ifndef TOLV_CLI_ATOMIC_OUTPUT_H
#define TOLV_CLI_ATOMIC_OUTPUT_H

#include <string>
#include <string_view>

#include "cli/support/input_files.h"

namespace tolv::cli {

// Writes `text` to `path`; on failure returns false with a message in `error`.
// - A path that names one of the process's own descriptors (/dev/stdout, /dev/fd/N,
//   /proc/self/fd/N) is written through that descriptor, at its offset or appended as it was
//   opened: the file it is open on belongs to whoever redirected it and is never replaced.
// - A symbolic link is written through: its target (followed to the end of a chain of links)
//   is what gets written, and the link stays.
// - A regular file, or a path where nothing exists yet, is written atomically: the text goes to
//   a temporary file in the target's folder, renamed over the target only when complete, so a
//   failure, SIGINT, SIGTERM or SIGHUP leaves neither a partial file nor the temporary one. An
//   existing file keeps its permission bits, and its owner and group where the process may set
//   them; one whose permission bits give the user no write access is refused (even to root,
//   whom the kernel would let write it), since replacing it would write what may not be written.
// - Anything else (a device such as /dev/full, a FIFO) is opened and written directly:
//   renaming a file over it would replace the node itself.
bool write_output_file(const std::string &path, std::string_view text, std::string &error);

// Replaces the regular file `path` (links followed) with `text` as write_output_file does, but
// only while it is still the file read earlier (`read`): the check just before the rename
// refuses a file changed or replaced since, which would lose that change.
bool replace_file_read_earlier(const std::string &path, const FileIdentity &read,
                               std::string_view text, std::string &error);

// Whether the permission bits of the file at `path` let this user write it (owner, group or
// others, the first that applies), and the system agrees (a read-only mount, an access list).
// False with errno set otherwise.
bool user_may_write(const std::string &path);

// Writes all of `text` to standard output; false with errno set when the stream failed.
bool write_stdout(std::string_view text);

// Closes standard output, which reports a write error that only surfaces at close (a full disk
// behind a buffered file system); false with errno set on failure.
bool close_stdout();

} // namespace tolv::cli

#endif
