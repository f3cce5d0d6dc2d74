// The service formats' table, the loading of the services library and one export.
#include "cli/convert/service_formats.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

#include "cli/support/atomic_output.h"
#include "tolv/services.h"

namespace tolv::cli {

namespace {

namespace fs = std::filesystem;

const ServiceFormat kServiceFormats[] = {
    {"epub", "an EPUB 3 book (needs -o FILE or a redirected output)", "tolv_services_export_epub", true},
    {"rtf", "Rich Text Format, from the HTML page", "tolv_services_export_rtf", false},
};

struct FreeMemory {
    void operator()(char *text) const { std::free(text); }
};
using Owned = std::unique_ptr<char, FreeMemory>;

// Where the services library is, found from this program as the preview host finds the
// bundle: in the build tree beside bin/ (build/bin/tolv, build/libtolv-services.so.N), when
// installed in the private folder (prefix/bin/tolv, prefix/LIBDIR/tolv/libtolv-services.so.N).
std::vector<fs::path> services_library_candidates()
{
    std::vector<fs::path> candidates;
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) return candidates;
    const fs::path prefix = self.parent_path().parent_path();
    candidates.push_back(prefix / TOLV_SERVICES_LIBRARY);
    candidates.push_back(prefix / TOLV_INSTALL_LIBDIR / "tolv" / TOLV_SERVICES_LIBRARY);
    return candidates;
}

// The export function of the format; null with the reason in `error`. The library stays loaded
// for the rest of the process.
tolv_services_export_function load_export(const ServiceFormat &format, std::string &error)
{
    std::string reasons;
    for (const fs::path &candidate : services_library_candidates()) {
        std::error_code missing;
        if (!fs::is_regular_file(candidate, missing)) continue;
        void *library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            reasons += std::string("; ") + dlerror();
            continue;
        }
        if (void *symbol = dlsym(library, format.symbol))
            return reinterpret_cast<tolv_services_export_function>(symbol);
        reasons += "; " + candidate.string() + " has no " + format.symbol;
        dlclose(library);
    }
    error = std::string("the ") + format.name + " format needs the services library " +
            TOLV_SERVICES_LIBRARY + ", which cannot be loaded" +
            (reasons.empty() ? " (not found beside this program)" : reasons);
    return nullptr;
}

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

} // namespace

const ServiceFormat *service_format_named(std::string_view name)
{
    for (const ServiceFormat &format : kServiceFormats)
        if (name == format.name) return &format;
    return nullptr;
}

std::string service_format_names()
{
    std::string names;
    for (const ServiceFormat &format : kServiceFormats) {
        if (!names.empty()) names += ", ";
        names += format.name;
    }
    return names;
}

int export_with_service(const ServiceFormat &format, const std::string &text, int flags,
                        const std::string &input, const std::string &output)
{
    const fs::path folder = input == "-" ? fs::path() : fs::path(input).parent_path();
    const std::string base_folder = folder.empty() ? "." : folder.string();
    std::string error;
    tolv_services_export_function run = load_export(format, error);
    if (!run) {
        std::fprintf(stderr, "tolv: %s\n", error.c_str());
        return 1;
    }
    char *result = nullptr;
    size_t length = 0;
    char *messages = nullptr;
    const int status = run(text.c_str(), flags, base_folder.c_str(), &result, &length, &messages);
    Owned owned_result(result), owned_messages(messages);
    print_lines(messages);
    if (status != 0 || !result) {
        if (!messages) std::fprintf(stderr, "tolv: the %s export failed\n", format.name);
        return 1;
    }
    const std::string_view bytes(result, length);
    if (!output.empty()) {
        if (!write_output_file(output, bytes, error)) {
            std::fprintf(stderr, "tolv: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (!write_stdout(bytes) || !close_stdout()) {
        std::fputs("tolv: cannot write standard output\n", stderr);
        return 1;
    }
    return 0;
}

} // namespace tolv::cli
