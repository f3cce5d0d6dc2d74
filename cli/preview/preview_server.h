// preview_server.h — `tolv-preview --serve FILE`: the preview page on the loopback address,
// kept current while the file is edited.
//
// servePreview listens on 127.0.0.1 only (port 0: one the system picks; the socket is not
// shared, so a port in use is an error), prints the address to open and serves until SIGINT
// or SIGTERM. Every address lies under a secret folder drawn for the run, SECRET ("/" and 32
// hexadecimal digits, printed with the address); every other address is 404:
//   "SECRET/"                  the preview page of FILE, made anew after every save, with
//                              relative addresses resolving against SECRET/ (the base element
//                              names it) and a small reload script under the page's nonce;
//                              while FILE is gone, not a regular file or too large
//                              (previewed_file.h), a page that says so;
//   "SECRET/.tolv/events"      server-sent events: a message each time FILE is saved, upon
//                              which the page reloads itself and returns to where it was;
//   "SECRET/.tolv/mathjax/..." the installed MathJax, the one script folder the page's policy
//                              allows besides the reload script;
//   anything else              a regular file inside FILE's folder that the current page
//                              refers to (page_references.h), never a hidden one and nothing
//                              outside the folder (served_path.h), streamed from the file.
// Each connection has a thread of its own (connection_threads.h). Every answer carries a
// Content-Security-Policy; the page's is the preview's own. Requests with another method than
// GET or HEAD, or a Host header that is not this server's loopback address and port (a page
// of another site reaching it through DNS rebinding), are refused.
#ifndef TOLV_CLI_PREVIEW_PREVIEW_SERVER_H
#define TOLV_CLI_PREVIEW_PREVIEW_SERVER_H

#include <functional>
#include <optional>
#include <string>

#include "previewpage/finished_page.h"

namespace tolv::preview {

struct ServeOptions {
    std::string file;
    int port = 0;
    PageSettings page; // allowScripts and math as for a written page
};

// `previewOf(path)` is the plug-in's page for the file (nullopt when it gave none). Answers the
// exit status: 0 after a clean stop, 1 when the server cannot start.
int servePreview(const ServeOptions &options,
                 const std::function<std::optional<std::string>(const std::string &)> &previewOf);

} // namespace tolv::preview

#endif
