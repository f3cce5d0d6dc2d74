// tolv-services-export: the helper `tolv` becomes for the formats of the services library
// (-t epub, -t rtf, -t pdf). It links that library, and with it the shared conversion library, so
// that `tolv` itself can carry the conversion core and load nothing. Private to `tolv`: the text
// `tolv` read and prepared is its standard input, and its arguments are the format's -t name,
// the extension flags, the input's name ("-": standard input; its folder holds the images),
// the output ("" for standard output) and the folders images may come from besides the
// input's (--allow-outside), checked by `tolv` before it gets here. Messages are
// `tolv`'s, since they are shown as its own.
#include <dlfcn.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/convert/input_text.h"
#include "cli/convert/service_formats.h"
#include "cli/support/atomic_output.h"
#include "cli/support/input_files.h"
#include "tolv/services.h"

namespace {

namespace fs = std::filesystem;

struct FreeMemory {
    void operator()(char *text) const { std::free(text); }
};
using Owned = std::unique_ptr<char, FreeMemory>;

void print_lines(const char *text)
{
    std::string_view rest = text ? text : "";
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string line(rest.substr(0, end));
        std::fprintf(stderr, "tolv: %s\n", line.c_str());
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
}

// Writes the result to the output file, or to standard output when `output` is empty.
int write_result(std::string_view result, const std::string &output)
{
    std::string error;
    if (!output.empty()) {
        if (!tolv::cli::write_output_file(output, result, error)) {
            std::fprintf(stderr, "tolv: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (!tolv::cli::write_stdout(result) || !tolv::cli::close_stdout()) {
        std::fputs("tolv: cannot write standard output\n", stderr);
        return 1;
    }
    return 0;
}

int run(const tolv::cli::ServiceFormat &format, int flags, const std::string &input,
        const std::string &output, std::vector<const char *> image_folders)
{
    std::string error;
    const auto bytes = tolv::cli::read_input_bytes("-", error);
    if (!bytes) {
        std::fprintf(stderr, "tolv: %s\n", error.c_str());
        return 1;
    }
    const std::string text = tolv::cli::decoded_input(input, *bytes);
    const fs::path folder = input == "-" ? fs::path() : fs::path(input).parent_path();
    const std::string base_folder = folder.empty() ? "." : folder.string();
    // The entry point is this program's own (it links the services library), found by the name
    // in the table.
    const auto export_book =
        reinterpret_cast<tolv_services_export_function>(dlsym(RTLD_DEFAULT, format.symbol));
    if (!export_book) {
        std::fprintf(stderr, "tolv: the services library %s has no %s\n", TOLV_SERVICES_LIBRARY,
                     format.symbol);
        return 1;
    }
    char *result = nullptr;
    size_t length = 0;
    char *messages = nullptr;
    image_folders.push_back(nullptr);
    const int status = export_book(text.c_str(), flags, base_folder.c_str(), image_folders.data(),
                                   &result, &length, &messages);
    Owned owned_result(result), owned_messages(messages);
    print_lines(messages);
    if (status != 0 || !result) {
        if (!messages) std::fprintf(stderr, "tolv: the %s export failed\n", format.name);
        return 1;
    }
    return write_result(std::string_view(result, length), output);
}

} // namespace

int main(int argc, char **argv)
{
    mallopt(M_MXFAST, 0); // as in tolv (tolv_main.cpp)
    const tolv::cli::ServiceFormat *format =
        argc >= 5 ? tolv::cli::service_format_named(argv[1]) : nullptr;
    char *flags_end = nullptr;
    const long flags = argc >= 5 ? std::strtol(argv[2], &flags_end, 10) : 0;
    if (!format || !flags_end || *flags_end != '\0') {
        std::fputs("tolv-services-export: run by tolv for its -t formats of the services library\n",
                   stderr);
        return 2;
    }
    try {
        return run(*format, int(flags), argv[3], argv[4],
                   std::vector<const char *>(argv + 5, argv + argc));
    } catch (const std::bad_alloc &) {
        std::fputs("tolv: out of memory\n", stderr);
        return 1;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "tolv: %s\n", error.what());
        return 1;
    }
}
