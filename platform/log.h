// log.h — the platform log.
//
//   log(message)          writes one line "YYYY-MM-DD HH:MM:SS.mmm tolv[pid] message" to
//                         standard error (through the current sink).
//   logFormat(fmt, ...)   the same with a printf format.
//   setLogSink(sink)      replaces the sink, returns the previous one; an empty sink restores
//                         the standard-error sink. The sink receives the bare message.
//   ScopedLogCapture      collects messages while it lives (tests), then restores the sink.
//   formatLogLine(msg)    the line the standard sink writes (without the line end).
// All of it is thread-safe; a sink is called under a lock and must not call log itself.
#ifndef TOLV_PLATFORM_LOG_H
#define TOLV_PLATFORM_LOG_H

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tolv::platform {

using LogSink = std::function<void(std::string_view message)>;

void log(std::string_view message);
void logFormat(const char *format, ...) __attribute__((format(printf, 1, 2)));

LogSink setLogSink(LogSink sink);
std::string formatLogLine(std::string_view message);

class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture &) = delete;
    ScopedLogCapture &operator=(const ScopedLogCapture &) = delete;

    std::vector<std::string> messages() const;
    bool contains(std::string_view message) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> messages_;
    LogSink previous_;
};

} // namespace tolv::platform

#endif
