/*
 * Turns a byte stream into message bodies and wraps outgoing ones. next() reads header lines up to
 * a blank line, then takes as many body bytes as Content-Length says; both steps draw on fill(),
 * which appends a piece from the source to one shared buffer. start_ marks how far that buffer is
 * consumed, and compact() may move it back to 0, so offsets into the buffer must be adjusted after
 * a fill(). A fault leaves resynchronising_ set, and the following next() first searches for
 * another length header.
 */
#include "lsp/message_framing.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <unistd.h>

namespace tolv::cli::lsp {

namespace {

constexpr std::string_view kLengthHeader = "content-length:";
// How much is asked of the source at a time.
constexpr size_t kReadPiece = 64 * 1024;

char lowered(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowered(a[i]) != lowered(b[i])) return false;
    return true;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A piece of a header for a message: printable ASCII only, and short.
std::string shown(std::string_view text)
{
    std::string out;
    for (char c : text.substr(0, 40)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
    if (text.size() > 40) out += "...";
    return out;
}

ReadMessage fault(std::string message)
{
    ReadMessage read;
    read.kind = ReadMessage::Kind::Fault;
    read.fault = std::move(message);
    return read;
}

} // namespace

size_t DescriptorSource::read(char *buffer, size_t size)
{
    for (;;) {
        const ssize_t got = ::read(descriptor_, buffer, size);
        if (got >= 0) return static_cast<size_t>(got);
        // A signal can interrupt the read before any byte arrives; that must not look like the end
        // of the input, so the read is tried again.
        if (errno != EINTR) return 0;
    }
}

bool DescriptorSource::ready(int waitMilliseconds)
{
    pollfd descriptor{descriptor_, POLLIN, 0};
    for (;;) {
        const int answer = ::poll(&descriptor, 1, waitMilliseconds);
        // A hang-up or error on the descriptor also gives an answer above 0, so the end of the
        // input is reported as ready; 0 means the wait ran out.
        if (answer >= 0) return answer > 0;
        if (errno != EINTR) return true; // a broken descriptor: the next read ends the input
    }
}

size_t MemorySource::read(char *buffer, size_t size)
{
    const size_t count = std::min({size, piece_, bytes_.size()});
    std::memcpy(buffer, bytes_.data(), count);
    bytes_.remove_prefix(count);
    return count;
}

bool MessageReader::fill()
{
    compact();
    const size_t old = buffer_.size();
    buffer_.resize(old + kReadPiece);
    const size_t got = source_.read(buffer_.data() + old, kReadPiece);
    buffer_.resize(old + got);
    return got > 0;
}

void MessageReader::compact()
{
    // Dropping the consumed front costs as much as the bytes kept, so do it only once the
    // consumed part is the larger one: every byte is moved a bounded number of times.
    if (start_ > 0 && start_ * 2 >= buffer_.size()) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
}

bool MessageReader::inputWaiting(int waitMilliseconds)
{
    // Bytes already buffered are checked first because the source no longer knows of them: when
    // one read brought two messages, the second waits here.
    return start_ < buffer_.size() || source_.ready(waitMilliseconds);
}

bool MessageReader::skipToNextHeader()
{
    for (;;) {
        const std::string_view rest = std::string_view(buffer_).substr(start_);
        for (size_t i = 0; i + kLengthHeader.size() <= rest.size(); ++i) {
            if (lowered(rest[i]) == 'c' &&
                equalsIgnoringCase(rest.substr(i, kLengthHeader.size()), kLengthHeader)) {
                start_ += i;
                resynchronising_ = false;
                return true;
            }
        }
        // Keep only what could be the beginning of the header name.
        if (rest.size() >= kLengthHeader.size())
            start_ = buffer_.size() - (kLengthHeader.size() - 1);
        // The up to 14 bytes kept can be the start of a 15-byte header name split between two
        // reads, such as "Content-Le" and "ngth:"; the search restarts over them joined to the new
        // piece.
        if (!fill()) return false;
    }
}

MessageReader::Line MessageReader::readLine(std::string &line)
{
    size_t searched = start_;
    for (;;) {
        const size_t end = buffer_.find('\n', searched);
        if (end != std::string::npos) {
            if (end - start_ > kMaxHeaderLine) {
                start_ = end + 1;
                return Line::TooLong;
            }
            size_t stop = end;
            if (stop > start_ && buffer_[stop - 1] == '\r') --stop;
            line.assign(buffer_, start_, stop - start_);
            start_ = end + 1;
            return Line::Read;
        }
        if (buffer_.size() - start_ > kMaxHeaderLine) {
            start_ = buffer_.size(); // consumed, so that skipping ahead starts after it
            return Line::TooLong;
        }
        searched = buffer_.size();
        const size_t before = start_;
        if (!fill()) return Line::End;
        // With start_ at 10 and 12 bytes buffered, compaction moves start_ to 0 and searched has
        // to go from 12 to 2.
        searched -= before - start_; // the buffer may have been compacted
    }
}

ReadMessage MessageReader::next()
{
    if (resynchronising_ && !skipToNextHeader()) return {};
    size_t headers = 0;
    bool haveLength = false;
    uint64_t length = 0;
    for (;;) {
        std::string line;
        const Line got = readLine(line);
        if (got == Line::End) return {};
        // Set before the line is judged, so that each fault returned below leaves the reader
        // looking for the next header; the offending line is already consumed, so the search
        // starts after it.
        resynchronising_ = true; // until the block is read whole
        if (got == Line::TooLong)
            return fault("a header line longer than " + std::to_string(kMaxHeaderLine) + " bytes");
        if (line.empty()) {
            if (headers == 0) {
                resynchronising_ = false;
                continue; // blank lines between messages
            }
            break;
        }
        if (++headers > kMaxHeaders)
            return fault("more than " + std::to_string(kMaxHeaders) + " header lines");
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            return fault("a header line without a colon: " + shown(line));
        const std::string_view name = trimmed(std::string_view(line).substr(0, colon));
        const std::string_view value = trimmed(std::string_view(line).substr(colon + 1));
        if (!equalsIgnoringCase(name, "content-length")) continue;
        uint64_t parsed = 0;
        bool digits = !value.empty();
        for (char c : value) {
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            parsed = parsed * 10 + static_cast<uint64_t>(c - '0');
            // Stopping at the first value past the limit keeps the product far from overflowing 64
            // bits, however many digits follow.
            if (parsed > kMaxMessageBytes) break;
        }
        if (!digits) return fault("a Content-Length that is no decimal number: " + shown(value));
        if (parsed > kMaxMessageBytes)
            return fault("a Content-Length past the largest message (" +
                         std::to_string(kMaxMessageBytes) + " bytes): " + shown(value));
        // A repeated header with the same value passes; with 5 and then 6 there is no telling
        // where the body ends.
        if (haveLength && parsed != length) return fault("two different Content-Length headers");
        haveLength = true;
        length = parsed;
    }
    if (!haveLength) return fault("a header block without Content-Length");
    resynchronising_ = false;
    if (buffer_.size() - start_ < length) {
        compact();
        buffer_.reserve(start_ + length);
        while (buffer_.size() - start_ < length) {
            if (!fill()) return {};
        }
    }
    ReadMessage read;
    read.kind = ReadMessage::Kind::Message;
    // The buffer can hold more than this body; the bytes after it stay for the next call.
    read.body.assign(buffer_, start_, static_cast<size_t>(length));
    start_ += static_cast<size_t>(length);
    compact();
    return read;
}

std::string framedMessage(std::string_view body)
{
    // The length counts bytes, not characters: the body "{}" gives "Content-Length: 2", a blank
    // line and the two bytes.
    std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    framed += body;
    return framed;
}

} // namespace tolv::cli::lsp
