// Printing results and messages of tolv-doc.
#ifndef TOLV_CLI_DOC_OUTPUT_H
#define TOLV_CLI_DOC_OUTPUT_H

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/text.h"

namespace tolv::cli::doc {

// "tolv-doc: message" on standard error; answers `status`.
int fail(int status, const std::string &message);

// Writes the text to standard output; kExitInputError with a message when that fails.
int printText(const std::string &text);
// The JSON value, indented, with a line end.
int printJson(const nlohmann::json &value);

// A string of the document as a JSON string value, and quoted for text output.
nlohmann::json jsonString(platform::StringView text);
std::string quoted(platform::StringView text);

} // namespace tolv::cli::doc

#endif
