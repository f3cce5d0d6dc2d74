// Paths that name one of the process's own open descriptors.
#ifndef TOLV_CLI_OWN_DESCRIPTORS_H
#define TOLV_CLI_OWN_DESCRIPTORS_H

#include <string>

namespace tolv::cli {

// The descriptor `path` names where it is one of this process's own: /dev/stdout, /dev/stderr,
// /dev/stdin, /dev/fd/N, /proc/self/fd/N, /proc/PID/fd/N of this process, or a chain of links
// that reaches one of them. -1 for any other path. Such a path must be used through the
// descriptor: the kernel resolves it to whatever the descriptor is open on (a file standard
// output was redirected to), which is no file of the user's naming to replace or to edit.
int own_descriptor_named(const std::string &path);

} // namespace tolv::cli

#endif
