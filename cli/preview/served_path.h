// served_path.h — which file a preview server may hand out for a request path.
//
// resolveServedPath(rootFolder, requestPath) answers the real path of the file the (already
// percent-decoded) request path names inside rootFolder, or nullopt when it names none or
// would leave the folder:
//   - rootFolder is a real path (no symbolic links, no trailing slash);
//   - the request path starts with "/"; it holds no NUL, no backslash, and no segment that
//     begins with "." (so neither "../" nor its encoded form "%2e%2e", decoded before this,
//     climbs, and no hidden file or folder such as ".ssh/id_rsa" is named);
//   - the file found must be a regular file whose real path (symbolic links followed) still
//     lies inside rootFolder and names no hidden entry of it, so a link pointing outside or at
//     a hidden file serves nothing;
//   - a request path longer than kLongestServedPath is refused unread.
#ifndef TOLV_CLI_PREVIEW_SERVED_PATH_H
#define TOLV_CLI_PREVIEW_SERVED_PATH_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tolv::preview {

// Longer than any path Linux opens (PATH_MAX is 4096).
inline constexpr size_t kLongestServedPath = 4096;

// Only the lexical checks: the relative path inside the folder, or nullopt.
std::optional<std::string> servedRelativePath(std::string_view requestPath);

std::optional<std::string> resolveServedPath(const std::string &rootFolder,
                                             std::string_view requestPath);

} // namespace tolv::preview

#endif
