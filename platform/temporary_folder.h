// temporary_folder.h — the temporary folder and private scratch folders.
//
//   temporaryDirectory()            $TMPDIR if set and non-empty, else /tmp (no trailing slash).
//   makeTemporaryFolder(prefix)     a new folder temporaryDirectory()/prefix-XXXXXX made with
//                                   mkdtemp (mode 0700); nullopt on failure.
//   removeFolder(path)              removes the folder and everything in it; false on failure.
//   TemporaryFolder                 RAII: makes a folder, removes it on destruction.
#ifndef TOLV_PLATFORM_TEMPORARY_FOLDER_H
#define TOLV_PLATFORM_TEMPORARY_FOLDER_H

#include <optional>
#include <string>
#include <string_view>

namespace tolv::platform {

std::string temporaryDirectory();
std::optional<std::string> makeTemporaryFolder(std::string_view prefix = "tolv");
bool removeFolder(const std::string &path);

class TemporaryFolder {
public:
    explicit TemporaryFolder(std::string_view prefix = "tolv");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;

    bool valid() const { return !path_.empty(); }
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

} // namespace tolv::platform

#endif
