// A tiny HTTP server on 127.0.0.1 for one test: it answers every request with a small page and
// records the paths asked for, so that a test can tell whether a page it rendered reached it.
// A connection that sends no request (a browser's preconnection) is recorded as "", since
// the connection alone tells the host that the page was opened.
// It serves on a thread of its own until it is destroyed, and stops by itself after
// kLifetime, so that a test that never reaches its end cannot leave it running.
#ifndef TOLV_TESTS_BROWSER_LOOPBACK_SERVER_H
#define TOLV_TESTS_BROWSER_LOOPBACK_SERVER_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tolv::testing {

class LoopbackServer {
public:
    // Longer than one browser run of the tests (two minutes at most).
    static constexpr std::chrono::seconds kLifetime{300};

    LoopbackServer()
    {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        if (listener_ < 0) return;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0; // any free port
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            listen(listener_, 16) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
            close(listener_);
            listener_ = -1;
            return;
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }

    ~LoopbackServer()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) close(listener_);
    }

    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    bool running() const { return port_ != 0; }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

    std::vector<std::string> requests() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return paths_;
    }

    bool reached(const std::string &path) const
    {
        for (const std::string &asked : requests()) {
            if (asked == path) return true;
        }
        return false;
    }

private:
    void serve()
    {
        const auto end = std::chrono::steady_clock::now() + kLifetime;
        while (!stop_ && std::chrono::steady_clock::now() < end) {
            pollfd waiting{listener_, POLLIN, 0};
            if (poll(&waiting, 1, 100) <= 0) continue;
            int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0) continue;
            answer(connection);
            close(connection);
        }
    }

    void answer(int connection)
    {
        timeval patience{2, 0};
        setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        std::string request;
        char buffer[2048];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
            ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request.append(buffer, static_cast<size_t>(got));
        }
        // "GET /path HTTP/1.1"
        size_t start = request.find(' ');
        size_t stop = start == std::string::npos ? start : request.find(' ', start + 1);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            paths_.push_back(stop == std::string::npos
                                 ? std::string()
                                 : request.substr(start + 1, stop - start - 1));
        }
        static const std::string reply =
            "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n"
            "<!DOCTYPE html><title>reached</title><p>The loopback page was reached.</p>";
        send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> paths_;
};

} // namespace tolv::testing

#endif
