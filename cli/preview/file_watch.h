// file_watch.h — notices when one file is saved, however the editor saves it.
//
// FileWatch watches the file's folder with inotify (a watch on the file itself would be lost
// when an editor writes a new file and renames it over the old one) and calls `changed` on a
// thread of its own for every finished write of that name (IN_CLOSE_WRITE), a file renamed to
// it (IN_MOVED_TO) or made under it (IN_CREATE), and a plain modification (IN_MODIFY, for
// writers that keep the file open). The destructor stops the thread and waits for it.
#ifndef TOLV_CLI_PREVIEW_FILE_WATCH_H
#define TOLV_CLI_PREVIEW_FILE_WATCH_H

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace tolv::preview {

class FileWatch {
public:
    FileWatch(const std::string& folder, const std::string& name, std::function<void()> changed);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    bool watching() const { return watch_ >= 0; }

private:
    void run();

    std::string name_;
    std::function<void()> changed_;
    int inotify_ = -1;
    int watch_ = -1;
    int stopPipe_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace tolv::preview

#endif
