// file_watch.cpp — see file_watch.h.
#include "cli/preview/file_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace tolv::preview {

namespace {

// Room for many events at once; inotify never splits one event across reads.
constexpr size_t kEventBufferBytes = 64 * 1024;
// While the folder is gone, how often it is looked for again: soon enough that a folder made
// anew is followed before anyone looks, rare enough to cost nothing.
constexpr int kFolderLookMs = 250;
constexpr uint32_t kFileEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_MODIFY | IN_DELETE | IN_MOVED_FROM;
// The folder itself removed or moved away: the watch no longer sees the file's name.
constexpr uint32_t kFolderEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED;

} // namespace

FileWatch::FileWatch(const std::string &folder, const std::string &name,
                     std::function<void()> changed)
    : folder_(folder), name_(name), changed_(std::move(changed))
{
    inotify_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (inotify_ < 0 || pipe2(stopPipe_, O_CLOEXEC) != 0) return;
    watch_ = inotify_add_watch(inotify_, folder_.c_str(), kFileEvents | kFolderEvents);
    watching_ = watch_ >= 0;
    if (watching_) thread_ = std::thread([this] { run(); });
}

FileWatch::~FileWatch()
{
    if (thread_.joinable()) {
        char stop = 1;
        if (write(stopPipe_[1], &stop, 1) < 0) { /* the thread also ends when the pipe closes */
        }
        thread_.join();
    }
    for (int fd : {inotify_, stopPipe_[0], stopPipe_[1]}) {
        if (fd >= 0) close(fd);
    }
}

void FileWatch::run()
{
    alignas(inotify_event) char buffer[kEventBufferBytes];
    for (;;) {
        pollfd waits[2] = {{inotify_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (poll(waits, 2, watch_ >= 0 ? -1 : kFolderLookMs) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (waits[1].revents != 0) return;
        if (watch_ < 0) {
            // The folder was removed or moved: once a folder is there again under its name, it
            // is the one watched, and the file in it (made with it, perhaps) is read anew.
            watch_ = inotify_add_watch(inotify_, folder_.c_str(), kFileEvents | kFolderEvents);
            if (watch_ >= 0) changed_();
        }
        ssize_t length = read(inotify_, buffer, sizeof buffer);
        if (length <= 0) continue;
        bool ours = false;
        bool folderLost = false;
        for (char *at = buffer; at < buffer + length;) {
            auto *event = reinterpret_cast<inotify_event *>(at);
            if (event->wd == watch_) {
                if (event->len > 0 && name_ == event->name) ours = true;
                if ((event->mask & kFolderEvents) != 0) folderLost = true;
            }
            at += sizeof(inotify_event) + event->len;
        }
        if (folderLost) {
            if (watch_ >= 0)
                inotify_rm_watch(inotify_, watch_); // a moved folder is watched no more
            watch_ = -1;
        }
        if (ours || folderLost) changed_();
    }
}

} // namespace tolv::preview
