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

#include "cli/support/atomic_output.h"
#include "cli/convert/converter_options.h"
#include "cli/convert/input_files.h"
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

bool report_stdout_failure()
{
    std::cerr << "tolv: cannot write standard output: " << std::strerror(errno) << "\n";
    return false;
}

// Writes to standard output and closes it, so that a full disk or a closed pipe is an error
// (status 1) and never a silent success.
int finish_stdout(std::string_view text, int status)
{
    if (!tolv::cli::write_stdout(text) || !tolv::cli::close_stdout()) {
        report_stdout_failure();
        return 1;
    }
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = tolv::cli::parse_converter_options(args, error);
    if (!options) return usage_error(error);
    if (options->action == Action::Help) return finish_stdout(tolv::cli::converter_usage(), 0);
    if (options->action == Action::Version) {
        OwnedText version(tolv_version());
        return finish_stdout(std::string("tolv ") + version.get() + "\n", 0);
    }
    if (options->inputs.empty()) options->inputs.push_back("-");
    if (options->output && tolv::cli::output_names_an_input(*options->output, options->inputs))
        return usage_error("the output " + *options->output + " is one of the inputs");

    // Every input is read before anything is written: a read error leaves no output at all.
    std::vector<std::string> texts;
    for (const auto &name : options->inputs) {
        auto bytes = tolv::cli::read_input_bytes(name, error);
        if (!bytes) {
            std::cerr << "tolv: " << error << "\n";
            return 1;
        }
        texts.push_back(without_nul_bytes(std::move(*bytes)));
    }

    std::string output;
    int status = 0;
    for (const auto &text : texts) {
        Result result = process(*options, text);
        if (result.absent) status = 1;
        if (options->output) output += result.text;
        else if (!tolv::cli::write_stdout(result.text)) {
            report_stdout_failure();
            return 1;
        }
    }
    if (options->output) {
        if (!tolv::cli::write_output_file(*options->output, output, error)) {
            std::cerr << "tolv: " << error << "\n";
            return 1;
        }
        return status;
    }
    return finish_stdout("", status);
}
