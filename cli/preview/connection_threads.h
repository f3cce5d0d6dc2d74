// connection_threads.h — the preview server's connections, each on a thread of its own.
//
// cpp-httplib's own task queue is a pool of max(8, cores - 1) workers, and a connection holds
// its worker for as long as it lasts. Every open preview tab keeps an event stream open, and a
// client may send its request slowly, a line now and then, without ever tripping the read
// timeout: a few of either left every other request waiting. ConnectionThreads gives each
// connection a thread of its own instead, so that no connection waits for another, up to
// kMostConnectionThreads at once (more wait their turn in order of arrival). shutdown() lets
// the waiting ones run (they end at once on a stopped server) and waits for every thread; a
// client still sending its request a line at a time would keep its thread, and so the
// process, for as long as it likes, so connections that have not ended after a short grace
// are cut (shutdown(2) on every connected socket of the server's port among the process's
// descriptors), upon which their threads end.
// Threads start with the signal mask of the thread that accepts, so the signals the server
// waits for stay blocked in them.
#ifndef TOLV_CLI_PREVIEW_CONNECTION_THREADS_H
#define TOLV_CLI_PREVIEW_CONNECTION_THREADS_H

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace tolv::preview {

// Far more than the tabs and images of one person's previews, and few enough that the threads'
// stacks (8 MiB of address space each, little of it ever touched) stay a small part of the
// process.
inline constexpr size_t kMostConnectionThreads = 256;

class ConnectionThreads : public httplib::TaskQueue {
public:
    explicit ConnectionThreads(int port) : port_(port) {}
    ~ConnectionThreads() override;
    ConnectionThreads(const ConnectionThreads &) = delete;
    ConnectionThreads &operator=(const ConnectionThreads &) = delete;

    void enqueue(std::function<void()> connection) override;
    void shutdown() override;

private:
    void serve(std::function<void()> connection);
    void reapEnded(); // under the lock

    int port_;
    std::mutex mutex_;
    std::condition_variable finished_;
    std::deque<std::function<void()>> waiting_;
    size_t running_ = 0;
    std::map<std::thread::id, std::thread> threads_;
    std::vector<std::thread::id> ended_; // threads done serving, to be joined
};

} // namespace tolv::preview

#endif
