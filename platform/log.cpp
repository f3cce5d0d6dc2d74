// The platform log: timestamped lines on standard error, or into a sink a test installs.
#include "platform/log.h"

#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace tolv::platform {

namespace {

// A static inside the function is built on first use, so logging also works from the static
// initialisers of other source files.
std::mutex &sinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

LogSink &currentSink()
{
    static LogSink sink;
    return sink;
}

void writeToStandardError(std::string_view message)
{
    // The line end is joined on first so that the whole line goes out in a single fwrite.
    const std::string line = formatLogLine(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace

std::string formatLogLine(std::string_view message)
{
    timeval now{};
    gettimeofday(&now, nullptr);
    tm local{};
    const time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    char stamp[64];
    const size_t length = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    char prefix[128];
    // The precision takes just the characters strftime wrote, and the microseconds are cut, not
    // rounded, to three digits: 45678 prints as 045.
    std::snprintf(prefix, sizeof prefix, "%.*s.%03ld tolv[%ld] ", static_cast<int>(length), stamp,
                  static_cast<long>(now.tv_usec / 1000), static_cast<long>(getpid()));
    std::string line(prefix);
    line.append(message);
    return line;
}

void log(std::string_view message)
{
    // The lock is held during the sink call, so a sink that calls setLogSink would deadlock too.
    // In return, once setLogSink has returned, the old sink is no longer running.
    std::lock_guard lock(sinkMutex());
    if (currentSink())
        currentSink()(message);
    else
        writeToStandardError(message);
}

void logFormat(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    // Measuring uses up an argument list, so it works on a copy and the original is kept for the
    // real formatting.
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string message;
    if (length > 0) {
        // The extra byte holds the terminating null, which the second resize removes: "%d" with 42
        // measures 2, formats into 3 and ends as 2.
        message.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(message.data(), message.size(), format, arguments);
        message.resize(static_cast<size_t>(length));
    }
    va_end(arguments);
    log(message);
}

LogSink setLogSink(LogSink sink)
{
    std::lock_guard lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

ScopedLogCapture::ScopedLogCapture()
{
    // The sink holds a pointer to this object, which is why copying is deleted in the header.
    previous_ = setLogSink([this](std::string_view message) {
        std::lock_guard lock(mutex_);
        messages_.emplace_back(message);
    });
}

ScopedLogCapture::~ScopedLogCapture()
{
    // Nested captures must end in reverse order, or a sink of an already destroyed capture would
    // be put back.
    setLogSink(std::move(previous_));
}

std::vector<std::string> ScopedLogCapture::messages() const
{
    std::lock_guard lock(mutex_);
    return messages_;
}

bool ScopedLogCapture::contains(std::string_view message) const
{
    std::lock_guard lock(mutex_);
    // This compares whole messages; a part of one does not match.
    return std::find(messages_.begin(), messages_.end(), message) != messages_.end();
}

} // namespace tolv::platform
