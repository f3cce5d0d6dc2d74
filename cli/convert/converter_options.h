// The options of the tolv converter, read from its command line.
#ifndef TOLV_CLI_CONVERTER_OPTIONS_H
#define TOLV_CLI_CONVERTER_OPTIONS_H

#include <optional>
#include <string>
#include <vector>

#include "cli/convert/document_metadata.h"
#include "cli/convert/page_additions.h"
#include "cli/convert/service_formats.h"

namespace tolv::cli {

enum class Action { Convert, MetadataKeys, MetadataValue, Tree, Help, Version, ListFormats };

struct ConverterOptions {
    Action action = Action::Convert;
    int format = 0;                         // HTML_FORMAT
    const ServiceFormat *service = nullptr; // a format of the services library (-t epub)
    int flags = 0;                          // extension flags
    std::string metadata_key;               // for MetadataValue
    std::optional<std::string> output;      // -o FILE
    std::vector<std::string> inputs;        // empty: standard input
    std::vector<std::string> image_folders; // --allow-outside FOLDER, for -t epub
    std::vector<MetadataSetting> settings;  // --set KEY=VALUE, in their order
    bool join = false;                      // --join: the inputs are one text
    PageAdditions page;                     // --css, --embed-css, --math: the HTML page's head
};

// Reads the arguments (without the program name). On a usage error returns nullopt with the
// message in `error`.
std::optional<ConverterOptions> parse_converter_options(const std::vector<std::string> &args,
                                                        std::string &error);

// The text of --help.
std::string converter_usage();

} // namespace tolv::cli

#endif
