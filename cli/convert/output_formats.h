// The formats `tolv` writes, as one list that the option parser, --help, --list-formats and the
// man page (made at build time from --list-formats) all read: the library's formats
// (tolv_format_at), the services library's (service_formats.cpp), and the command's own rows
// for formats it knows by name and extension but this build cannot make. Beside the names,
// the file extensions of -o that choose a format when -t is not given.
#ifndef TOLV_CLI_OUTPUT_FORMATS_H
#define TOLV_CLI_OUTPUT_FORMATS_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/convert/service_formats.h"

namespace tolv::cli {

struct OutputFormat {
    std::string name;       // the -t name
    std::string summary;    // one line
    std::string extensions; // the -o extensions that name it (".html .htm"), or empty
    int code = -1;          // a library format's code, else -1
    const ServiceFormat *service = nullptr; // a services library format, else null
    bool available = true;                  // false: known, but this build has no writer for it
    const char *instead = nullptr;          // for a format this build lacks: what it can do instead
};

// Every format the command knows, in the order of the help: the library's, the services
// library's, then the command's own.
std::vector<OutputFormat> output_formats();

// The format of a -t name, or nullopt.
std::optional<OutputFormat> output_format_named(std::string_view name);

// The format the extension of an output path names (its case aside): nullopt when the path
// has no extension, and a format with an empty name when the extension names none.
std::optional<OutputFormat> output_format_for_path(const std::string &path);

// The extensions that name formats, joined with ", " (for messages).
std::string output_extensions();

// The available formats' names, joined with ", " (for messages).
std::string available_format_names();

// The --list-formats text: one line a format, NAME, TAB, its extensions (blank-separated, maybe
// none), TAB, its summary, and a fourth field "unavailable" for formats this build lacks.
std::string format_list_text();

// The formats as --help shows them: one aligned line each, the available ones only.
std::string format_help_text();

} // namespace tolv::cli

#endif
