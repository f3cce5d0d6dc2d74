// preview_server.cpp — see preview_server.h. The HTTP work is cpp-httplib's (Debian
// libcpp-httplib-dev); this file decides what is served and to whom.
#include "cli/preview/preview_server.h"

#include <httplib.h>
#include <libxml/parser.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "cli/preview/connection_threads.h"
#include "cli/preview/file_watch.h"
#include "cli/preview/page_references.h"
#include "cli/preview/previewed_file.h"
#include "cli/preview/served_path.h"
#include "document/file_url.h"
#include "platform/user_defaults.h"
#include "previewpage/code_highlighting.h"
#include "previewpage/preview_math.h"

namespace tolv::preview {

namespace {

namespace fs = std::filesystem;

constexpr const char *kLoopbackAddress = "127.0.0.1";
// Below the run's secret folder (see secretSegment).
constexpr std::string_view kEventsPath = "/.tolv/events";
constexpr std::string_view kMathJaxPrefix = "/.tolv/mathjax/";
constexpr std::string_view kHighlighterPrefix = "/.tolv/highlight/";
// Random bytes of the secret segment: 128 bits, which no other process on the machine can
// guess, as for a session token.
constexpr size_t kSecretBytes = 16;
// What a served file is sent in: a read of this many bytes at a time, so that a large file
// never sits in memory whole, however many ask for it at once.
constexpr size_t kServedChunkBytes = 64 * 1024;
// How long an event stream waits for a save before it sends a comment line: short enough that
// a closed connection or a stop is noticed soon, long enough to cost nothing.
constexpr auto kEventWait = std::chrono::milliseconds(1000);
// A client that sends nothing is let go after this, so idle connections cannot hold every
// worker of the server.
constexpr time_t kReadTimeoutSeconds = 2;
// Bodies are never read: only GET and HEAD are answered.
constexpr size_t kLargestRequestBody = 0;

// The policy of everything but the page: nothing in it runs, and it embeds nothing but what
// its own server serves.
std::string filePolicy(const std::string &origin)
{
    return "default-src 'none'; script-src 'none'; style-src 'unsafe-inline' " + origin +
           "; img-src data: " + origin + "; font-src " + origin + "; media-src " + origin +
           "; object-src 'none'; frame-src 'none'; frame-ancestors " + origin +
           "; form-action 'none'; base-uri 'none'; sandbox";
}

std::string mimeTypeFor(const std::string &path)
{
    static const std::pair<const char *, const char *> kTypes[] = {
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".svg", "image/svg+xml"},
        {".webp", "image/webp"},
        {".css", "text/css"},
        {".js", "text/javascript"},
        {".woff", "font/woff"},
        {".woff2", "font/woff2"},
        {".otf", "font/otf"},
        {".ttf", "font/ttf"},
        {".html", "text/html"},
        {".htm", "text/html"},
        {".txt", "text/plain; charset=utf-8"},
        {".md", "text/plain; charset=utf-8"},
        {".pdf", "application/pdf"},
        {".mp4", "video/mp4"},
        {".mp3", "audio/mpeg"},
        {".json", "application/json"},
    };
    std::string extension = fs::path(path).extension().string();
    for (char &c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto &[known, type] : kTypes) {
        if (extension == known) return type;
    }
    return "application/octet-stream";
}

// The per-run secret folder every address of the server lies in ("/" and 32 hexadecimal
// digits), from the system's random source; nullopt when it gives none.
std::optional<std::string> secretSegment()
{
    unsigned char bytes[kSecretBytes];
    size_t have = 0;
    while (have < sizeof bytes) {
        ssize_t got = getrandom(bytes + have, sizeof bytes - have, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return std::nullopt;
        have += static_cast<size_t>(got);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string segment = "/";
    for (unsigned char byte : bytes) {
        segment.push_back(kHex[byte >> 4]);
        segment.push_back(kHex[byte & 0x0F]);
    }
    return segment;
}

// cpp-httplib's own socket options add SO_REUSEPORT, with which a second server binds the
// same port and takes a share of the connections. Only SO_REUSEADDR, so that a restarted
// server is not kept off its port by connections of the last run that are still closing.
void listeningSocketOptions(int socket)
{
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

// Answers the regular file at `path` by reading it a chunk at a time as the client takes it.
bool serveFileStreamed(const std::string &path, httplib::Response &response)
{
    OpenedFile file = OpenedFile::open(path);
    if (file.kind() != OpenedFile::Kind::Regular) return false;
    const size_t size = static_cast<size_t>(file.size());
    auto fd = std::make_shared<int>(file.release());
    response.set_content_provider(
        size, mimeTypeFor(path),
        [fd](size_t offset, size_t length, httplib::DataSink &sink) {
            char chunk[kServedChunkBytes];
            const size_t wanted = std::min(length, sizeof chunk);
            ssize_t got = pread(*fd, chunk, wanted, static_cast<off_t>(offset));
            // A file cut short since it was opened ends the answer (and the connection).
            if (got <= 0) return false;
            return sink.write(chunk, static_cast<size_t>(got));
        },
        [fd](bool) { close(*fd); });
    return true;
}

// The page shown in place of the document while it cannot be previewed; it follows saves
// like the document's page, so the next good save shows.
std::string problemPage(const std::string &problem)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"/><title>" +
           escapeHTMLAttribute(problem) +
           "</title></head><body>\n<p class=\"tolv-preview-problem\">" +
           escapeHTMLAttribute(problem) +
           ". The preview follows the next save.</p>\n</body></html>";
}

// The page loads its live updates and keeps its place across them. VERSION is the number of
// saves the page shows, so a save between making the page and opening the stream is not lost.
// A save caught half written (a file truncated and not yet written again) makes a page too
// short to return to the place: the place is then kept for the reload that follows, unless the
// reader has scrolled since. The page comes anew by a plain navigation that replaces it (not
// location.reload()), so that no browser puts back a place of its own after the page's: a
// browser's restoring of a reload would put back the short page's top. The browser's
// restoring of going back and forth (a note reference and back) stays as it is.
std::string reloadScript(const std::string &eventsPath, unsigned long long version)
{
    return "(function () {\n"
           "  var key = 'tolv-scroll:' + location.pathname, wanted = sessionStorage.getItem(key), "
           "landed = 0;\n"
           "  function goBack() {\n"
           "    window.scrollTo(0, wanted);\n"
           "    landed = window.scrollY;\n"
           "    if (Math.abs(landed - wanted) < 1) { sessionStorage.removeItem(key); wanted = "
           "null; }\n"
           "  }\n"
           "  function untouched() { return Math.abs(window.scrollY - landed) < 1; }\n"
           "  if (wanted !== null) {\n"
           "    wanted = Number(wanted);\n"
           "    goBack();\n"
           // Pictures and typeset math may make the page taller once loaded.
           "    window.addEventListener('load', function () { if (wanted !== null && untouched()) "
           "goBack(); });\n"
           "  }\n"
           "  var events = new EventSource('" +
           eventsPath + "?since=" + std::to_string(version) +
           "');\n"
           "  events.onmessage = function () {\n"
           "    events.close();\n"
           "    sessionStorage.setItem(key, String(wanted !== null && untouched() ? wanted : "
           "window.scrollY));\n"
           "    location.replace(location.pathname + location.search);\n"
           "  };\n"
           "})();\n";
}

// The plug-in's base element names the file's folder as a file URL; a served page's relative
// addresses resolve against the server's secret folder instead.
std::string withServedBase(std::string page, const std::string &base)
{
    const std::string start = "<base href=\"file://";
    size_t at = page.find(start);
    if (at != std::string::npos) {
        size_t end = page.find("/>", at);
        if (end != std::string::npos)
            page.replace(at, end + 2 - at, "<base href=\"" + base + "\"/>");
    }
    return page;
}

class Server {
public:
    Server(const ServeOptions &options,
           std::function<std::optional<std::string>(const std::string &)> previewOf)
        : options_(options), previewOf_(std::move(previewOf))
    {
    }

    int run();

private:
    void changed()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++version_;
        }
        saved_.notify_all();
    }

    std::string page(unsigned long long &version);
    bool referenced(const std::string &realPath);
    bool hostIsOurs(const httplib::Request &request) const;
    bool remoteAllowed() const;
    void routes();
    void stopOnSignals(sigset_t signals);

    ServeOptions options_;
    std::function<std::optional<std::string>(const std::string &)> previewOf_;
    httplib::Server http_;
    std::string folder_, origin_;
    std::string secret_; // "/" and the run's secret: every address starts with it
    int port_ = 0;

    std::mutex mutex_;
    std::condition_variable saved_;
    unsigned long long version_ = 0;
    bool stopping_ = false;
    bool listening_ = false; // listen has begun: a stop from now on takes effect

    std::mutex renderMutex_; // one conversion at a time (libxml2's process-wide state)
    unsigned long long renderedVersion_ = ~0ULL;
    std::string rendered_;
    std::set<std::string> referenced_; // real paths of the files the rendered page refers to
};

std::string Server::page(unsigned long long &version)
{
    std::lock_guard<std::mutex> render(renderMutex_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        version = version_;
    }
    if (version == renderedVersion_) return rendered_;
    // The file is opened here, without blocking, and the plug-in reads that very file: a FIFO,
    // a device or a huge file put in its place gets a page that says so instead.
    const OpenedFile file = OpenedFile::open(options_.file);
    std::string made;
    if (auto problem = problemWithPreviewed(file, fs::path(options_.file).filename().string())) {
        made = problemPage(*problem);
    } else {
        made = previewOf_(pathOfOpenedFile(file)).value_or(std::string());
    }
    referenced_.clear();
    for (const std::string &reference : localReferences(made)) {
        if (auto path = resolveServedPath(folder_, "/" + reference)) referenced_.insert(*path);
    }
    // Released after use, as the plug-in's transformations release it after each: left set up
    // by this thread, the next render on another thread would get a state of its own, which
    // the plug-in's release then strands.
    xmlCleanupParser();
    PageSettings settings = options_.page;
    const std::string mathJaxFolder = origin_ + secret_ + std::string(kMathJaxPrefix);
    settings.served = ServedPolicy{origin_, mathJaxFolder, true};
    if (auto local = localMathJaxAddress()) {
        settings.localLoader =
            mathJaxFolder + "MathJax.js?" + std::string(kMathJaxConfigurationQuery);
    } else {
        settings.math = false;
    }
    settings.highlighterScript =
        origin_ + secret_ + std::string(kHighlighterPrefix) + std::string(kHighlighterScriptName);
    settings.serverScript = reloadScript(secret_ + std::string(kEventsPath), version);
    rendered_ = finishedPage(withServedBase(std::move(made), origin_ + secret_ + "/"), settings);
    renderedVersion_ = version;
    return rendered_;
}

// Whether the page as it stands now refers to the file (made anew first if a save came).
bool Server::referenced(const std::string &realPath)
{
    unsigned long long version = 0;
    page(version);
    std::lock_guard<std::mutex> render(renderMutex_);
    return referenced_.count(realPath) != 0;
}

// As finishedPage decides it: the option or the user default opens the page to the web.
bool Server::remoteAllowed() const
{
    return options_.page.allowRemote || platform::UserDefaults::standardUserDefaults().boolForKey(
                                            kAllowRemoteContentDefaultsKey);
}

bool Server::hostIsOurs(const httplib::Request &request) const
{
    const std::string host = request.get_header_value("Host");
    const std::string port = ":" + std::to_string(port_);
    return host == kLoopbackAddress + port || host == "localhost" + port;
}

void Server::routes()
{
    http_.set_pre_routing_handler(
        [this](const httplib::Request &request, httplib::Response &response) {
            response.set_header("Content-Security-Policy", filePolicy(origin_));
            response.set_header("X-Content-Type-Options", "nosniff");
            response.set_header("Cache-Control", "no-store");
            // A page from a web server would have the browser look up the hosts its links
            // name ahead of a click, telling them it was read; only the web-opened page may.
            if (!remoteAllowed()) response.set_header("X-DNS-Prefetch-Control", "off");
            if (request.method != "GET" && request.method != "HEAD") {
                response.status = 405;
                response.set_header("Allow", "GET, HEAD");
                response.set_content("only GET and HEAD\n", "text/plain");
                return httplib::Server::HandlerResponse::Handled;
            }
            if (!hostIsOurs(request)) {
                response.status = 421;
                response.set_content("this server answers only " + origin_ + "\n", "text/plain");
                return httplib::Server::HandlerResponse::Handled;
            }
            if (request.path.compare(0, secret_.size() + 1, secret_ + "/") != 0) {
                response.status = 404;
                response.set_content("not found\n", "text/plain");
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });

    http_.Get(secret_ + "/", [this](const httplib::Request &, httplib::Response &response) {
        unsigned long long version = 0;
        std::string text = page(version);
        // The page's own policy (with its nonce) stands in its head; the header says the same.
        size_t at = text.find("Content-Security-Policy\" content=\"");
        if (at != std::string::npos) {
            at += 34;
            size_t end = text.find('"', at);
            std::string policy = text.substr(at, end - at);
            for (size_t quote; (quote = policy.find("&#39;")) != std::string::npos;)
                policy.replace(quote, 5, "'");
            response.headers.erase("Content-Security-Policy");
            response.set_header("Content-Security-Policy", policy);
        }
        response.set_content(std::move(text), "text/html; charset=utf-8");
    });

    http_.Get(secret_ + std::string(kEventsPath), [this](const httplib::Request &request,
                                                         httplib::Response &response) {
        unsigned long long since = 0;
        const std::string given = request.get_param_value("since");
        std::from_chars(given.data(), given.data() + given.size(), since);
        response.set_chunked_content_provider(
            "text/event-stream", [this, since](size_t, httplib::DataSink &sink) {
                std::unique_lock<std::mutex> lock(mutex_);
                saved_.wait_for(lock, kEventWait, [&] { return stopping_ || version_ != since; });
                if (stopping_) return false;
                if (version_ != since) {
                    const std::string message = "data: " + std::to_string(version_) + "\n\n";
                    lock.unlock();
                    sink.write(message.data(), message.size());
                    sink.done();
                    return true;
                }
                lock.unlock();
                static const std::string kKeepAlive = ": waiting\n\n";
                return sink.write(kKeepAlive.data(), kKeepAlive.size());
            });
    });

    // Of the folder, only what the page refers to; all of the installed MathJax (its loader
    // fetches its parts by name) and highlight.js.
    http_.Get(".*", [this](const httplib::Request &request, httplib::Response &response) {
        const std::string_view inside = std::string_view(request.path).substr(secret_.size());
        std::optional<std::string> path;
        if (inside.compare(0, kMathJaxPrefix.size(), kMathJaxPrefix) == 0) {
            const std::string root =
                fs::path(std::string(kLocalMathJaxLoaderPath)).parent_path().string();
            path = resolveServedPath(root, inside.substr(kMathJaxPrefix.size() - 1));
        } else if (inside.compare(0, kHighlighterPrefix.size(), kHighlighterPrefix) == 0) {
            path = resolveServedPath(std::string(kLocalHighlighterFolder),
                                     inside.substr(kHighlighterPrefix.size() - 1));
        } else {
            path = resolveServedPath(folder_, inside);
            if (path && !referenced(*path)) path.reset();
        }
        if (!path || !serveFileStreamed(*path, response)) {
            response.status = 404;
            response.set_content("not found\n", "text/plain");
        }
    });
}

void Server::stopOnSignals(sigset_t signals)
{
    int received = 0;
    sigwait(&signals, &received);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        if (listening_) http_.stop(); // else listen stops itself as it begins
    }
    saved_.notify_all();
}

int Server::run()
{
    std::error_code error;
    fs::path file = fs::absolute(options_.file, error);
    std::unique_ptr<char, decltype(&std::free)> real(realpath(file.parent_path().c_str(), nullptr),
                                                     &std::free);
    if (!real) {
        std::cerr << "tolv-preview: cannot find the folder of " << options_.file << "\n";
        return 1;
    }
    folder_ = real.get();
    options_.file = (fs::path(folder_) / file.filename()).string();

    // The signals are taken by one thread of ours; every other thread (the server's workers,
    // the watch) is made with them blocked.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    auto secret = secretSegment();
    if (!secret) {
        std::cerr
            << "tolv-preview: the system gives no random bytes for the server's secret address\n";
        return 1;
    }
    secret_ = *secret;

    http_.set_socket_options(listeningSocketOptions);
    http_.set_read_timeout(kReadTimeoutSeconds, 0);
    http_.set_payload_max_length(kLargestRequestBody);
    if (options_.port == 0) {
        port_ = http_.bind_to_any_port(kLoopbackAddress);
    } else if (http_.bind_to_port(kLoopbackAddress, options_.port)) {
        port_ = options_.port;
    } else {
        port_ = -1;
    }
    if (port_ <= 0) {
        std::cerr << "tolv-preview: cannot listen on " << kLoopbackAddress << " port "
                  << options_.port << "\n";
        return 1;
    }
    origin_ = std::string("http://") + kLoopbackAddress + ":" + std::to_string(port_);
    routes();

    FileWatch watch(folder_, file.filename().string(), [this] { changed(); });
    if (!watch.watching()) {
        std::cerr << "tolv-preview: cannot watch " << folder_ << " for changes\n";
        return 1;
    }
    // cpp-httplib's stop() does nothing before listen has begun (it closes the listening socket
    // only while the server runs), so a signal that came between the address being printed and
    // listening would be lost and the server would serve on. Listen makes its task queue once
    // it runs, before it accepts anything: there it is seen whether a stop came first.
    http_.new_task_queue = [this]() -> httplib::TaskQueue * {
        std::lock_guard<std::mutex> lock(mutex_);
        listening_ = true;
        if (stopping_) http_.stop();
        return new ConnectionThreads(port_);
    };
    std::thread signalThread([this, signals] { stopOnSignals(signals); });
    std::cout << "Previewing " << options_.file << " at " << origin_ << secret_
              << "/ (Ctrl-C stops)" << std::endl;

    const bool listened = http_.listen_after_bind();
    bool stopped = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped = stopping_;
    }
    // listen ended without a signal (it failed): wake the signal thread so it can end.
    if (!stopped) pthread_kill(signalThread.native_handle(), SIGTERM);
    signalThread.join();
    std::cout << "Stopped." << std::endl;
    return listened || stopped ? 0 : 1;
}

} // namespace

int servePreview(const ServeOptions &options,
                 const std::function<std::optional<std::string>(const std::string &)> &previewOf)
{
    Server server(options, previewOf);
    return server.run();
}

} // namespace tolv::preview
