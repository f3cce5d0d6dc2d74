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
    ++running_;
    lock.unlock();
    try {
        // A copy, so that the connection is still at hand when no thread can be made.
        std::thread([this, connection]() mutable { serve(std::move(connection)); }).detach();
    } catch (const std::system_error &) {
        // No thread to be had: the connection waits for one that ends.
        lock.lock();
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
            // Notified under the lock: once shutdown sees none running, no thread touches this
            // object again.
            finished_.notify_all();
            return;
        }
        connection = std::move(waiting_.front());
        waiting_.pop_front();
    }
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
}

} // namespace tolv::preview
