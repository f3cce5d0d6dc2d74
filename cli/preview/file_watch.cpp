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

}  // namespace

FileWatch::FileWatch(const std::string& folder, const std::string& name, std::function<void()> changed)
    : name_(name), changed_(std::move(changed)) {
    // If any step fails, watch_ stays -1 and no thread starts, so callers learn of it through
    // watching(). The thread starts last, when the descriptors it reads are set.
    inotify_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (inotify_ < 0 || pipe2(stopPipe_, O_CLOEXEC) != 0) return;
    watch_ = inotify_add_watch(inotify_, folder.c_str(),
                               IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_MODIFY);
    if (watch_ >= 0) thread_ = std::thread([this] { run(); });
}

FileWatch::~FileWatch() {
    if (thread_.joinable()) {
        char stop = 1;
        if (write(stopPipe_[1], &stop, 1) < 0) { /* the thread also ends when the pipe closes */ }
        // The thread must have ended before the descriptors it polls are closed. The callback must
        // not destroy this object, as the thread would then join itself.
        thread_.join();
    }
    for (int fd : {inotify_, stopPipe_[0], stopPipe_[1]}) {
        if (fd >= 0) close(fd);
    }
}

void FileWatch::run() {
    alignas(inotify_event) char buffer[kEventBufferBytes];
    for (;;) {
        pollfd waits[2] = {{inotify_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Stopping goes first, so file events still waiting at that moment are dropped.
        if (waits[1].revents != 0) return;
        ssize_t length = read(inotify_, buffer, sizeof buffer);
        if (length <= 0) continue;
        bool ours = false;
        for (char* at = buffer; at < buffer + length;) {
            auto* event = reinterpret_cast<inotify_event*>(at);
            // The name is padded with null bytes, so it is compared as a C string. An event
            // without a name has len 0.
            if (event->len > 0 && name_ == event->name) ours = true;
            at += sizeof(inotify_event) + event->len;
        }
        // One call covers all matching events of a read, so a create and a write read together
        // give one notice.
        if (ours) changed_();
    }
}

}  // namespace tolv::preview
