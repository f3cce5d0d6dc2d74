// A `tolv-doc lsp` child for protocol tests: framed messages written to its standard input,
// framed messages read from its standard output (parsed here, apart from the server's own
// reader), its standard error kept in a file. Every wait is bounded, so a server that stops
// answering fails the test instead of hanging it.
#ifndef TOLV_TESTS_LSP_SERVER_PROCESS_H
#define TOLV_TESTS_LSP_SERVER_PROCESS_H

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tolv::testing {

using Json = nlohmann::json;

// Bounds of the waits: failure guards only, far above what any answer takes (a sanitizer build
// converting a 20 MB document included).
inline constexpr int kAnswerBoundMs = 600000;
inline constexpr int kExitBoundMs = 60000;

std::string framed(const Json &message);
Json request(int id, const std::string &method, Json params = Json::object());
Json notification(const std::string &method, Json params = Json::object());

class ServerProcess {
public:
    // Starts the server; `prefilled` is put into its input before it starts (so that it finds
    // all of it waiting at once; at most a pipe's capacity, which is raised to 1 MiB);
    // `environment` holds "NAME=VALUE" settings for the server alone.
    explicit ServerProcess(const std::string &prefilled = "",
                           const std::vector<std::string> &environment = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    bool started() const { return pid_ > 0; }
    // Writes bytes (reading what the server answers meanwhile, so neither side blocks).
    void sendBytes(const std::string &bytes);
    void send(const Json &message) { sendBytes(framed(message)); }
    // The next message, or nullopt when none came within the bound or the output ended.
    std::optional<Json> next(int boundMs = kAnswerBoundMs);
    // Messages up to and including the answer to request `id` (nullopt: it never came).
    std::optional<std::vector<Json>> until(int id, int boundMs = kAnswerBoundMs);
    // Messages up to and including the first one `wanted` accepts.
    std::optional<std::vector<Json>> untilMessage(const std::function<bool(const Json &)> &wanted,
                                                  int boundMs = kAnswerBoundMs);
    // "initialize" answered, then "initialized".
    bool initialize();
    void closeInput();
    // The exit status (-1: it did not exit within the bound, or not normally).
    int wait(int boundMs = kExitBoundMs);
    std::string standardError() const;
    // Whether the output holds bytes that do not form a message (checked after the end).
    bool strayOutput() const { return stray_; }

private:
    bool readSome(int boundMs);
    std::optional<Json> parsedMessage();

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string errorPath_;
    std::string buffer_;
    bool ended_ = false;
    bool stray_ = false;
};

// The answers (id and error code, 0 for a result) among messages, in order.
std::vector<std::pair<Json, int>> answersIn(const std::vector<Json> &messages);
// The publishDiagnostics notifications among messages.
std::vector<Json> diagnosticsIn(const std::vector<Json> &messages);

} // namespace tolv::testing

#endif
