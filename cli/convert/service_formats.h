// The formats `tolv` makes through the tools' services library (libtolv-services), which it
// loads at run time only when one of them is asked for: an ordinary conversion loads nothing
// beyond libtolv. One row per format in service_formats.cpp: the -t name, the summary, the
// entry point's symbol (tolv/services.h), and whether the result is binary (never written to a
// terminal).
#ifndef TOLV_CLI_SERVICE_FORMATS_H
#define TOLV_CLI_SERVICE_FORMATS_H

#include <string>
#include <string_view>

namespace tolv::cli {

struct ServiceFormat {
    const char *name;
    const char *summary;
    const char *symbol;
    bool binary;
};

// The row for a -t name, or null.
const ServiceFormat *service_format_named(std::string_view name);
// The names, joined with ", ".
std::string service_format_names();

// Converts `text`, read from the input `input` ("-": standard input), through the services
// library, the input's folder (the current one for standard input) holding what the document
// refers to, and writes the result to `output` (standard output when empty). Notes and errors
// go to standard error; answers the exit status.
int export_with_service(const ServiceFormat &format, const std::string &text, int flags,
                        const std::string &input, const std::string &output);

} // namespace tolv::cli

#endif
