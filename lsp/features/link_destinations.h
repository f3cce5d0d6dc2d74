// link_destinations.h — where a link goes, read from the text the parse tree marks as a link:
// the destination an inline link or a link definition writes (its place in the text kept, so
// that an edit can change it), and what such a destination names — an address, a file beside
// the document (with its "#fragment"), or a heading of the document itself ("#id").
// Document links, the workspace's file links and their checks read destinations here alone.
#ifndef TOLV_LSP_FEATURES_LINK_DESTINATIONS_H
#define TOLV_LSP_FEATURES_LINK_DESTINATIONS_H

#include <optional>
#include <string>

#include "platform/text.h"

namespace tolv::cli::lsp {

struct Destination {
    platform::String value; // backslash escapes read
    platform::Range range;  // as written in the text, angle brackets excluded
};

// The destination of "[text](destination ...)", "![alt](...)" or "<destination>", where `link`
// is the whole link in `text`.
std::optional<Destination> inlineDestination(platform::StringView text, platform::Range link);
// The destination of the link definition "[label]: destination" that starts at `start`.
std::optional<Destination> definitionDestination(platform::StringView text, int64_t start);

// "scheme:" (two letters at least, so that a drive letter "C:" is a path).
bool hasScheme(const std::string &destination);
std::string percentDecoded(const std::string &text);

// A destination that names a file, or a place in one: no scheme, no "//host". The path is
// absolute and normalised, taken against the folder of `documentPath` when relative; empty
// for a fragment alone ("#id": the document itself). None for an address, or for a relative
// path when the document is no file.
struct LocalTarget {
    std::string path;
    std::optional<std::string> fragment; // percent escapes read
    platform::Range fragmentRange;       // in the text, after the "#"; when there is one
};
std::optional<LocalTarget> localTarget(platform::StringView text, const Destination &destination,
                                       const std::string &documentPath);

// What a client opens for the destination: an address as written, a file as a file URI (its
// fragment kept, its query dropped). None for a fragment alone, "//host" paths, and relative
// paths of a document that is no file.
std::optional<std::string> linkTarget(const platform::String &destination,
                                      const std::string &documentPath);

} // namespace tolv::cli::lsp

#endif
