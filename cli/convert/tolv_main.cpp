// tolv: converts Tolv documents to HTML and the other formats of the library.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/convert/atomic_output.h"
#include "cli/convert/converter_options.h"
#include "tolv/owned_text.h"
#include "tolv/tolv.h"

namespace {

using tolv::cli::Action;
using tolv::cli::ConverterOptions;

using tolv::OwnedText;

// The library reads NUL-terminated text: a NUL byte inside a file would end the document
// there and silently drop the rest. It is read as U+FFFD instead, as a browser would show it.
std::string without_nul_bytes(std::string text)
{
    if (text.find('\0') == std::string::npos) return text;
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        if (c == '\0') out += "\xEF\xBF\xBD";
        else out += c;
    }
    return out;
}

std::optional<std::string> read_input(const std::string &name, std::string &error)
{
    std::ostringstream buffer;
    if (name == "-") {
        buffer << std::cin.rdbuf();
        if (std::cin.bad()) {
            error = "cannot read standard input";
            return std::nullopt;
        }
        return without_nul_bytes(buffer.str());
    }
    std::ifstream file(name, std::ios::binary);
    if (!file) {
        error = "cannot read " + name + ": " + std::strerror(errno);
        return std::nullopt;
    }
    buffer << file.rdbuf();
    if (file.bad()) {
        error = "cannot read " + name;
        return std::nullopt;
    }
    return without_nul_bytes(buffer.str());
}

// The result of one input: its text, and whether a metadata query found nothing.
struct Result {
    std::string text;
    bool absent = false;
};

Result process(const ConverterOptions &options, const std::string &text)
{
    Result result;
    switch (options.action) {
    case Action::MetadataKeys: {
        OwnedText keys(extract_metadata_keys(text.c_str(), options.flags));
        result.text = keys ? keys.get() : "";
        break;
    }
    case Action::MetadataValue: {
        OwnedText value(extract_metadata_value(text.c_str(), options.flags,
                                               options.metadata_key.c_str()));
        if (value) result.text = std::string(value.get()) + "\n";
        else result.absent = true;
        break;
    }
    case Action::Tree: {
        OwnedText dump(tolv_parse_tree_dump(text.c_str(), options.flags));
        result.text = dump ? dump.get() : "";
        break;
    }
    default: {
        OwnedText out(markdown_to_string(text.c_str(), options.flags, options.format));
        result.text = out ? out.get() : "";
        if (!result.text.empty() && result.text.back() != '\n') result.text += '\n';
        break;
    }
    }
    return result;
}

int usage_error(const std::string &message)
{
    std::cerr << "tolv: " << message << "\nTry 'tolv --help' for more information.\n";
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = tolv::cli::parse_converter_options(args, error);
    if (!options) return usage_error(error);
    if (options->action == Action::Help) {
        std::cout << tolv::cli::converter_usage();
        return 0;
    }
    if (options->action == Action::Version) {
        OwnedText version(tolv_version());
        std::cout << "tolv " << version.get() << "\n";
        return 0;
    }
    if (options->inputs.empty()) options->inputs.push_back("-");

    std::string output;
    int status = 0;
    for (const auto &name : options->inputs) {
        auto text = read_input(name, error);
        if (!text) {
            std::cerr << "tolv: " << error << "\n";
            status = 1;
            continue;
        }
        Result result = process(*options, *text);
        if (result.absent) status = 1;
        if (options->output) output += result.text;
        else if (!tolv::cli::write_stdout(result.text)) {
            std::cerr << "tolv: cannot write standard output: " << std::strerror(errno) << "\n";
            return 1;
        }
    }
    if (options->output) {
        if (status != 0 && options->action == Action::Convert) return status; // nothing half-done
        if (!tolv::cli::write_file_atomically(*options->output, output, error)) {
            std::cerr << "tolv: " << error << "\n";
            return 1;
        }
    }
    return status;
}
