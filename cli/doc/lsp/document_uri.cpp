/*
 * Strips the scheme and an optional "localhost", then copies the path while decoding its escapes
 * in a single pass.
 */
#include "cli/doc/lsp/document_uri.h"

namespace tolv::cli::lsp {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string filePathOfUri(std::string_view uri) {
    constexpr std::string_view kScheme = "file://";
    if (uri.substr(0, kScheme.size()) != kScheme) return {};
    uri.remove_prefix(kScheme.size());
    // "localhostx/a" also loses nine characters, but the "x/a" left over fails the slash test
    // below.
    if (uri.substr(0, 9) == "localhost") uri.remove_prefix(9);
    if (uri.empty() || uri.front() != '/') return {};  // another host's file
    std::string path;
    for (size_t i = 0; i < uri.size(); ++i) {
        // Only a literal ? or # ends the path; %3F is decoded and kept.
        if (uri[i] == '?' || uri[i] == '#') break;
        if (uri[i] != '%') {
            path += uri[i];
            continue;
        }
        const int high = i + 2 < uri.size() ? hexValue(uri[i + 1]) : -1;
        const int low = i + 2 < uri.size() ? hexValue(uri[i + 2]) : -1;
        if (high < 0 || low < 0) return {};
        // For "%41" this is 4 * 16 + 1 = 65, the letter A.
        const char decoded = static_cast<char>(high * 16 + low);
        if (decoded == '\0') return {};
        path += decoded;
        i += 2;
    }
    return path;
}

}  // namespace tolv::cli::lsp
