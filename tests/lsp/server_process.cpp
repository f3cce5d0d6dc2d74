/*
 * Runs tolv-doc as a child process and talks to it over two pipes from one thread. sendBytes fills
 * the input pipe and meanwhile drains the output through readSome into buffer_; parsedMessage cuts
 * whole messages off the front of that buffer, and next, untilMessage and until wait for them
 * against a deadline. A message handed out is gone, so answers must be awaited in the order they
 * come. ended_ and stray_ stay set once set.
 */
#include "server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace tolv::testing {

namespace {

const std::string kTool = std::string(TOLV_BINARY_DIR) + "/bin/tolv-doc";

// Never negative, because poll takes a negative timeout as no timeout at all.
int remainingMs(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

} // namespace

std::string framed(const Json &message)
{
    const std::string body = message.dump();
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

Json request(int id, const std::string &method, Json params)
{
    return Json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

Json notification(const std::string &method, Json params)
{
    return Json{{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

// A return before the fork leaves pid_ at -1, which started() reports.
ServerProcess::ServerProcess(const std::string &prefilled,
                             const std::vector<std::string> &environment)
{
    char errorTemplate[] = "/tmp/tolv-lsp-stderr-XXXXXX";
    const int errorFile = mkstemp(errorTemplate);
    if (errorFile < 0) return;
    errorPath_ = errorTemplate;
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    if (!prefilled.empty()) {
        // Nobody reads the pipe yet, so a write beyond its capacity would block for good. The call
        // returns the capacity really set, or -1 on failure.
        if (fcntl(in[1], F_SETPIPE_SZ, 1 << 20) < static_cast<int>(prefilled.size())) return;
        if (write(in[1], prefilled.data(), prefilled.size()) !=
            static_cast<ssize_t>(prefilled.size()))
            return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(errorFile, 2);
        // The child must drop in[1]: holding the write end of its own input, it would never see
        // that input end.
        for (int fd : {in[0], in[1], out[0], out[1], errorFile}) close(fd);
        for (const std::string &setting : environment) putenv(const_cast<char *>(setting.c_str()));
        execl(kTool.c_str(), kTool.c_str(), "lsp", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(in[0]);
    // With this copy open, the output would not end when the server exits.
    close(out[1]);
    close(errorFile);
    input_ = in[1];
    output_ = out[0];
    // poll promises room for some bytes, not all. A blocking write could stall here while the
    // server stalls on its own full output.
    fcntl(input_, F_SETFL, O_NONBLOCK);
    signal(SIGPIPE, SIG_IGN);
}

ServerProcess::~ServerProcess()
{
    closeInput();
    // wait() also gives -1 for a server ended by a signal, but has then set pid_ to -1. Hence the
    // second test: kill(-1, SIGKILL) would reach every process the user may signal.
    if (pid_ > 0 && wait(kExitBoundMs) == -1 && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) close(output_);
    if (!errorPath_.empty()) unlink(errorPath_.c_str());
}

void ServerProcess::sendBytes(const std::string &bytes)
{
    size_t written = 0;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerBoundMs);
    while (input_ >= 0 && written < bytes.size() && remainingMs(deadline) > 0) {
        pollfd fds[2] = {{input_, POLLOUT, 0}, {output_, POLLIN, 0}};
        // An ended output is left out, since poll would return at once for it and the loop would
        // spin. After EINTR revents is still 0 and the loop tries again.
        if (poll(fds, ended_ ? 1 : 2, remainingMs(deadline)) < 0 && errno != EINTR) return;
        if (fds[0].revents & (POLLERR | POLLHUP)) return;
        if (fds[0].revents & POLLOUT) {
            const ssize_t n = write(input_, bytes.data() + written, bytes.size() - written);
            if (n > 0)
                written += static_cast<size_t>(n);
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
                return;
        }
        if (!ended_ && (fds[1].revents & (POLLIN | POLLHUP))) readSome(0);
    }
}

bool ServerProcess::readSome(int boundMs)
{
    if (ended_) return false;
    pollfd fd{output_, POLLIN, 0};
    if (poll(&fd, 1, boundMs) <= 0) return false;
    char piece[65536];
    const ssize_t n = read(output_, piece, sizeof piece);
    if (n <= 0) {
        ended_ = true;
        return false;
    }
    buffer_.append(piece, static_cast<size_t>(n));
    return true;
}

std::optional<Json> ServerProcess::parsedMessage()
{
    const size_t blank = buffer_.find("\r\n\r\n");
    if (blank == std::string::npos) return std::nullopt;
    const std::string header = buffer_.substr(0, blank);
    const std::string name = "Content-Length: ";
    // Only a single Content-Length line at the very front is accepted, so text printed between
    // messages counts as stray.
    if (header.rfind(name, 0) != 0 || header.find("\r\n") != std::string::npos) {
        stray_ = true;
        return std::nullopt;
    }
    const size_t length = std::stoul(header.substr(name.size()));
    // The 4 is the length of the blank line's mark. With "Content-Length: 2" blank is 17, the body
    // starts at 21 and the message ends at 23.
    if (buffer_.size() < blank + 4 + length) return std::nullopt;
    Json message = Json::parse(buffer_.substr(blank + 4, length), nullptr, false);
    buffer_.erase(0, blank + 4 + length);
    if (message.is_discarded()) stray_ = true;
    return message;
}

std::optional<Json> ServerProcess::next(int boundMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    for (;;) {
        if (auto message = parsedMessage()) return message;
        if (stray_ || remainingMs(deadline) == 0) return std::nullopt;
        // False without ended_ is a timeout, settled by the deadline test on the next turn. At the
        // end, leftover bytes are a message cut short.
        if (!readSome(remainingMs(deadline)) && ended_) {
            if (!buffer_.empty()) stray_ = true;
            return std::nullopt;
        }
    }
}

std::optional<std::vector<Json>>
ServerProcess::untilMessage(const std::function<bool(const Json &)> &wanted, int boundMs)
{
    // One deadline covers the whole search, so a server that keeps sending other messages cannot
    // prolong it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    std::vector<Json> messages;
    for (;;) {
        auto message = next(remainingMs(deadline));
        if (!message) return std::nullopt;
        messages.push_back(*message);
        if (wanted(*message)) return messages;
    }
}

std::optional<std::vector<Json>> ServerProcess::until(int id, int boundMs)
{
    return untilMessage(
        [id](const Json &message) {
            // A request from the server may bear the same id; its method tells it apart.
            return message.contains("id") && message["id"] == id && !message.contains("method");
        },
        boundMs);
}

bool ServerProcess::initialize()
{
    send(request(0, "initialize", {{"processId", nullptr}, {"capabilities", Json::object()}}));
    const auto answered = until(0);
    if (!answered || !answered->back().contains("result")) return false;
    send(notification("initialized"));
    return true;
}

void ServerProcess::closeInput()
{
    if (input_ >= 0) close(input_);
    // Makes a second call, such as the destructor's, do nothing, and later sends too.
    input_ = -1;
}

int ServerProcess::wait(int boundMs)
{
    if (pid_ <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    for (;;) {
        // Keep reading, so that a server writing its last answers is not stuck on a full pipe.
        while (readSome(0)) {
        }
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // The status can be had once; later calls return -1. After a timeout pid_ stays set,
            // so the destructor can still kill the server.
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (remainingMs(deadline) == 0) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string ServerProcess::standardError() const
{
    std::ifstream in(errorPath_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::pair<Json, int>> answersIn(const std::vector<Json> &messages)
{
    std::vector<std::pair<Json, int>> answers;
    for (const Json &message : messages) {
        if (message.contains("method") || !message.contains("id")) continue;
        // The id stays Json because it may be a string or null.
        answers.emplace_back(message["id"],
                             message.contains("error") ? message["error"]["code"].get<int>() : 0);
    }
    return answers;
}

std::vector<Json> diagnosticsIn(const std::vector<Json> &messages)
{
    std::vector<Json> found;
    for (const Json &message : messages)
        if (message.value("method", "") == "textDocument/publishDiagnostics")
            found.push_back(message["params"]);
    return found;
}

} // namespace tolv::testing
