// connection_threads.cpp — see connection_threads.h.
#include "cli/preview/connection_threads.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <utility>

namespace tolv::preview {

namespace {

// How long connections are given to end by themselves once the server stops (an answer being
// sent completes), and how often those that have not are cut again after that.
constexpr auto kStopGrace = std::chrono::milliseconds(500);

// Shuts every connected TCP socket of the process whose local port is `port`: their reads and
// writes fail at once, so the threads serving them end.
void cutConnectionsOn(int port)
{
    DIR *descriptors = opendir("/proc/self/fd");
    if (descriptors == nullptr) return;
    const int own = dirfd(descriptors);
    while (dirent *entry = readdir(descriptors)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == own) continue;
        const int socket = static_cast<int>(fd);
        sockaddr_in local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        if (getsockname(socket, reinterpret_cast<sockaddr *>(&local), &localSize) != 0 ||
            local.sin_family != AF_INET || ntohs(local.sin_port) != port) {
            continue;
        }
        if (getpeername(socket, reinterpret_cast<sockaddr *>(&peer), &peerSize) != 0)
            continue; // no peer: not a connection
        ::shutdown(socket, SHUT_RDWR);
    }
    closedir(descriptors);
}

} // namespace

ConnectionThreads::~ConnectionThreads()
{
    shutdown();
}

void ConnectionThreads::enqueue(std::function<void()> connection)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (running_ >= kMostConnectionThreads) {
        waiting_.push_back(std::move(connection));
        return;
    }
    reapEnded();
    ++running_;
    try {
        // A copy, so that the connection is still at hand when no thread can be made.
        std::thread thread([this, connection]() mutable { serve(std::move(connection)); });
        const std::thread::id id = thread.get_id();
        threads_.emplace(id, std::move(thread));
    } catch (const std::system_error &) {
        // No thread to be had: the connection waits for one that ends.
        --running_;
        if (running_ == 0) {
            // None will end: serve it here rather than never.
            lock.unlock();
            connection();
            return;
        }
        waiting_.push_back(std::move(connection));
    }
}

void ConnectionThreads::serve(std::function<void()> connection)
{
    for (;;) {
        connection();
        std::lock_guard<std::mutex> lock(mutex_);
        if (waiting_.empty()) {
            --running_;
            ended_.push_back(std::this_thread::get_id());
            finished_.notify_all();
            return;
        }
        connection = std::move(waiting_.front());
        waiting_.pop_front();
    }
}

// Threads are joined, never left to end by themselves: what a thread holds until its very end
// (libxml2's state of the thread, freed as it exits) is then freed before the server is gone.
void ConnectionThreads::reapEnded()
{
    // Every ended thread was filed: enqueue files a thread before it lets go of the lock the
    // thread needs to say it ended.
    for (const std::thread::id id : ended_) {
        auto found = threads_.find(id);
        found->second.join();
        threads_.erase(found);
    }
    ended_.clear();
}

void ConnectionThreads::shutdown()
{
    std::unique_lock<std::mutex> lock(mutex_);
    auto ended = [this] { return running_ == 0 && waiting_.empty(); };
    while (!finished_.wait_for(lock, kStopGrace, ended)) {
        lock.unlock();
        cutConnectionsOn(port_);
        lock.lock();
    }
    for (auto &[id, thread] : threads_) thread.join();
    threads_.clear();
    ended_.clear();
}

} // namespace tolv::preview
