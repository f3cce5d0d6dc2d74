// file_url.h — file URLs and attribute text that are safe to put into an HTML page.
//
//   percentEncodePath(path)     every byte except the unreserved URL characters
//                               (A-Z a-z 0-9 - . _ ~) and "/" becomes %XX (upper-case hex), so
//                               quotes, "<", "&", "#", "?", "%", spaces and non-ASCII bytes
//                               cannot end the URL or the attribute that holds it.
//   fileURLForPath(path)        "file://" + the percent-encoded absolute path (a relative path
//                               is taken against the current folder).
//   pathForFileURL(url)         the file a "file:///path" (or "file://localhost/path") URL
//                               names, its percent escapes decoded; other schemes (an editor's
//                               unsaved "untitled:" buffers), other hosts and malformed or NUL
//                               escapes name no file: the empty path.
//   escapeHTMLAttribute(text)   & " ' < > as character references, for a double-quoted
//                               attribute value.
#ifndef TOLV_DOCUMENT_FILE_URL_H
#define TOLV_DOCUMENT_FILE_URL_H

#include <string>
#include <string_view>

namespace tolv {

std::string percentEncodePath(std::string_view path);
std::string fileURLForPath(std::string_view path);
std::string pathForFileURL(std::string_view url);
std::string escapeHTMLAttribute(std::string_view text);

} // namespace tolv

#endif
