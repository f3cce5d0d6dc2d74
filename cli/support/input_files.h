// Reading the commands' inputs, and telling whether an output would overwrite one of them.
#ifndef TOLV_CLI_INPUT_FILES_H
#define TOLV_CLI_INPUT_FILES_H

#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace tolv::cli {

// What tells a file from the same file changed: where it is, how long, when last written.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool same_as(const FileIdentity &other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

// The state of the regular file at `path` now (links followed); nullopt when there is none.
std::optional<FileIdentity> file_identity(const std::string &path);

// An input's bytes, and for a regular file the state it was read in.
struct InputFile {
    std::string bytes;
    std::optional<FileIdentity> identity;
};

// All bytes of the file `name` ("-": standard input); from anything but a regular file at most
// kMaxStreamedBytes (tolv/bounded_read.h). Any read error (a folder, an I/O error, a file
// that cannot be read from its start, a device that gives more than the bound) gives nullopt
// with the name and the reason in `error`: a read that failed is never taken for a document.
std::optional<InputFile> read_input_file(const std::string &name, std::string &error);
std::optional<std::string> read_input_bytes(const std::string &name, std::string &error);

// True where `output` names one of `inputs` ("-" aside): the same file by device and inode
// where both exist (which sees through links and other spellings), else the same path once
// made absolute and normal.
bool output_names_an_input(const std::string &output, const std::vector<std::string> &inputs);

} // namespace tolv::cli

#endif
