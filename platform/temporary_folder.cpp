// Scratch folders for work that needs files on disk (ePub packaging, external programs).
#include "platform/temporary_folder.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace tolv::platform {

// Trailing slashes go but one character always stays: "/var/tmp//" gives "/var/tmp", and "/" stays
// "/".
std::string temporaryDirectory()
{
    std::string folder = "/tmp";
    if (const char *tmp = std::getenv("TMPDIR"); tmp && *tmp) folder = tmp;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::optional<std::string> makeTemporaryFolder(std::string_view prefix)
{
    std::string pattern = temporaryDirectory() + "/" + std::string(prefix) + "-XXXXXX";
    // mkdtemp overwrites the X characters in place, so it needs a writable buffer ending in NUL.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) return std::nullopt;
    return std::string(buffer.data());
}

bool removeFolder(const std::string &path)
{
    std::error_code error;
    // A path that does not exist is no error here, so removing a folder twice still answers true.
    std::filesystem::remove_all(path, error);
    return !error;
}

// A failure is kept as an empty path, which the destructor skips.
TemporaryFolder::TemporaryFolder(std::string_view prefix)
    : path_(makeTemporaryFolder(prefix).value_or(std::string()))
{
}

TemporaryFolder::~TemporaryFolder()
{
    if (!path_.empty()) removeFolder(path_);
}

} // namespace tolv::platform
