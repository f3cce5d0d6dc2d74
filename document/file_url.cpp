// file_url.cpp — percent-encoded file URLs, their paths, and attribute escaping.
#include "document/file_url.h"

#include <filesystem>
#include <system_error>

namespace tolv {

namespace {

// Converts between file paths and file URLs and escapes text for HTML attributes, one byte at a
// time with no regard to the text's encoding. fileURLForPath makes the path absolute and leaves
// the escaping to percentEncodePath, which asks isUnreservedOrSlash about each byte;
// pathForFileURL reverses this with hexValue and answers an empty path for whatever it does not
// accept.
bool isUnreservedOrSlash(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
           byte == '~' || byte == '/';
}

// -1 marks a character that is no hex digit, which makes pathForFileURL refuse the whole URL.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::string percentEncodePath(std::string_view path)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(path.size());
    for (char c : path) {
        auto byte = static_cast<unsigned char>(c);
        if (isUnreservedOrSlash(byte)) {
            encoded.push_back(c);
        } else {
            encoded.push_back('%');
            // The unsigned byte keeps both indexes within 0 to 15: 0xC3 gives 12 and 3, so "%C3".
            encoded.push_back(hex[byte >> 4]);
            encoded.push_back(hex[byte & 0x0F]);
        }
    }
    return encoded;
}

std::string fileURLForPath(std::string_view path)
{
    std::string absolute(path);
    if (absolute.empty() || absolute.front() != '/') {
        std::error_code error;
        auto made = std::filesystem::absolute(std::filesystem::path(absolute), error);
        if (!error) absolute = made.string();
    }
    return "file://" + percentEncodePath(absolute);
}

std::string pathForFileURL(std::string_view uri)
{
    constexpr std::string_view kScheme = "file://";
    if (uri.substr(0, kScheme.size()) != kScheme) return {};
    uri.remove_prefix(kScheme.size());
    if (uri.substr(0, 9) == "localhost") uri.remove_prefix(9);
    if (uri.empty() || uri.front() != '/') return {}; // another host's file
    std::string path;
    for (size_t i = 0; i < uri.size(); ++i) {
        // A literal "?" or "#" starts the query or fragment; as part of a file name they arrive as
        // %3F and %23.
        if (uri[i] == '?' || uri[i] == '#') break;
        if (uri[i] != '%') {
            path += uri[i];
            continue;
        }
        // An escape cut off by the end of the text counts as malformed; "%20" gives 2 and 0, hence
        // byte 32.
        const int high = i + 2 < uri.size() ? hexValue(uri[i + 1]) : -1;
        const int low = i + 2 < uri.size() ? hexValue(uri[i + 2]) : -1;
        if (high < 0 || low < 0) return {};
        const char decoded = static_cast<char>(high * 16 + low);
        if (decoded == '\0') return {};
        path += decoded;
        i += 2;
    }
    return path;
}

std::string escapeHTMLAttribute(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        // Each source character is replaced once, so the "&" of an added reference is not escaped
        // again.
        case '&':
            escaped += "&amp;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped.push_back(c);
        }
    }
    return escaped;
}

} // namespace tolv
