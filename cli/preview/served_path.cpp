// served_path.cpp — see served_path.h.
#include "cli/preview/served_path.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <memory>

namespace tolv::preview {

// Maps a request path to a file in two stages, a check of the text alone and then a lookup on
// disk. The lookup puts the resolved path, less the root folder, through the same text check
// again, so a link's target obeys the rules of the request. Every refusal is a plain nullopt,
// without a reason.
std::optional<std::string> servedRelativePath(std::string_view requestPath)
{
    if (requestPath.empty() || requestPath.size() > kLongestServedPath || requestPath[0] != '/') {
        return std::nullopt;
    }
    if (requestPath.find('\0') != std::string_view::npos ||
        requestPath.find('\\') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string relative;
    size_t at = 0;
    while (at < requestPath.size()) {
        size_t slash = requestPath.find('/', at);
        if (slash == std::string_view::npos) slash = requestPath.size();
        std::string_view segment = requestPath.substr(at, slash - at);
        // After the last segment this steps past the end and stops the loop; "/a//b/" comes out as
        // "a/b".
        at = slash + 1;
        if (segment.empty()) continue; // "//" and a leading "/" name no folder of their own
        // ".", ".." and every hidden entry (".ssh", ".git", ".env") alike.
        if (segment.front() == '.') return std::nullopt;
        if (!relative.empty()) relative.push_back('/');
        relative.append(segment);
    }
    if (relative.empty()) return std::nullopt;
    return relative;
}

std::optional<std::string> resolveServedPath(const std::string &rootFolder,
                                             std::string_view requestPath)
{
    auto relative = servedRelativePath(requestPath);
    if (!relative || rootFolder.empty()) return std::nullopt;
    const std::string joined = rootFolder + "/" + *relative;
    // Given a null buffer, realpath allocates the result with malloc, hence free as the deleter.
    std::unique_ptr<char, decltype(&std::free)> real(realpath(joined.c_str(), nullptr), &std::free);
    if (!real) return std::nullopt;
    std::string resolved(real.get());
    // A shared prefix is not enough: with root "/srv/doc", "/srv/docs/a" matches all 8 characters
    // but has "s" where the slash must be. The length test comes first and keeps that index in
    // range.
    if (resolved.size() <= rootFolder.size() + 1 ||
        resolved.compare(0, rootFolder.size(), rootFolder) != 0 ||
        resolved[rootFolder.size()] != '/') {
        return std::nullopt;
    }
    // A link inside the folder may still point at a hidden entry of it.
    if (!servedRelativePath(std::string_view(resolved).substr(rootFolder.size())))
        return std::nullopt;
    struct stat info {};
    // realpath succeeds for folders too, so the type needs its own check.
    if (stat(resolved.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return resolved;
}

} // namespace tolv::preview
