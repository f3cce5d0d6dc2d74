// The formats `tolv` makes through the tools' services library (libtolv-services). `tolv` links
// the conversion core into itself and loads no library for these: it hands the conversion to
// a small helper program installed beside the services library (tolv-services-export), which
// links that library, so an ordinary conversion loads nothing beyond the C library and the
// core never has two copies in one process. One row per format in service_formats.cpp: the -t
// name, the summary, the entry point's symbol (tolv/services.h), whether the result is
// binary (never written to a terminal), and whether it holds the document's images (and so
// takes --allow-outside).
#ifndef TOLV_CLI_SERVICE_FORMATS_H
#define TOLV_CLI_SERVICE_FORMATS_H

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolv::cli {

struct ServiceFormat {
    const char *name;
    const char *summary;
    const char *symbol;
    bool binary;
    bool holdsImages;
};

// The row for a -t name, or null.
const ServiceFormat *service_format_named(std::string_view name);
// Every row, in the order of the help.
std::span<const ServiceFormat> service_formats();

// Converts `text`, the document `input` ("-": standard input) with the input's folder (the
// current one for standard input) holding what it refers to, through the services library, and
// writes the result to `output` (standard output when empty): this process becomes the
// services helper, the text its standard input, which writes the result as `tolv` would.
// Returns only when the helper cannot be run, with the exit status of that failure (the
// message on standard error). `image_folders` are the folders besides the input's that images
// may come from.
int export_with_service(const ServiceFormat &format, int flags, const std::string &input,
                        const char *text, const std::string &output,
                        const std::vector<std::string> &image_folders);

} // namespace tolv::cli

#endif
