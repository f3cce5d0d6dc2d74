// file_watch.h — notices when one file is saved, however the editor saves it.
//
// FileWatch watches the file's folder with inotify (a watch on the file itself would be lost
// when an editor writes a new file and renames it over the old one) and calls `changed` on a
// thread of its own for every finished write of that name (IN_CLOSE_WRITE), a file renamed to
// it (IN_MOVED_TO) or made under it (IN_CREATE), a plain modification (IN_MODIFY, for
// writers that keep the file open), and the file removed or moved away. When the folder
// itself is removed or moved away, `changed` is called too (the file is gone), and the folder
// is looked for under its name until it is there again, watched anew, and `changed` called
// once more. The destructor stops the thread and waits for it.
#ifndef TOLV_CLI_PREVIEW_FILE_WATCH_H
#define TOLV_CLI_PREVIEW_FILE_WATCH_H

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace tolv::preview {

class FileWatch {
public:
    FileWatch(const std::string &folder, const std::string &name, std::function<void()> changed);
    ~FileWatch();
    FileWatch(const FileWatch &) = delete;
    FileWatch &operator=(const FileWatch &) = delete;

    // Whether the folder could be watched at the start.
    bool watching() const { return watching_; }

private:
    void run();

    std::string folder_;
    std::string name_;
    std::function<void()> changed_;
    int inotify_ = -1;
    int watch_ = -1; // -1 while the folder is gone (the watch thread alone changes it then)
    bool watching_ = false;
    int stopPipe_[2] = {-1, -1};
    std::thread thread_;
};

} // namespace tolv::preview

#endif
