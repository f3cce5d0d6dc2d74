// `tolv`'s side of the service formats: finding the services helper and becoming it.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/convert/program_location.h"
#include "cli/convert/service_formats.h"

namespace tolv::cli {

namespace {

namespace fs = std::filesystem;

// Where the helper is, found from this program as the preview host finds the bundle: beside
// the services library, in the build tree beside bin/ (build/bin/tolv,
// build/tolv-services-export) or installed in the private folder (prefix/bin/tolv,
// prefix/LIBDIR/tolv/tolv-services-export).
std::vector<fs::path> helper_candidates()
{
    std::vector<fs::path> candidates;
    const auto prefix = program_prefix();
    if (!prefix) return candidates;
    candidates.push_back(*prefix / TOLV_SERVICES_HELPER);
    candidates.push_back(*prefix / TOLV_INSTALL_LIBDIR / "tolv" / TOLV_SERVICES_HELPER);
    return candidates;
}

// Makes `text` this process's standard input, read from its start: a file in memory, so that
// the helper reads the text `tolv` prepared (with --set, --join) and no file is left behind.
bool text_as_standard_input(const char *text, std::string &reason)
{
    const int file = memfd_create("tolv-document", MFD_CLOEXEC);
    if (file < 0) {
        reason = std::strerror(errno);
        return false;
    }
    for (size_t left = std::strlen(text); left > 0;) {
        const ssize_t written = write(file, text, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            reason = std::strerror(errno);
            close(file);
            return false;
        }
        text += written;
        left -= size_t(written);
    }
    // The copy on descriptor 0 is not closed on exec; the original is.
    if (lseek(file, 0, SEEK_SET) != 0 || dup2(file, STDIN_FILENO) < 0) {
        reason = std::strerror(errno);
        close(file);
        return false;
    }
    close(file);
    return true;
}

} // namespace

int export_with_service(const ServiceFormat &format, int flags, const std::string &input,
                        const char *text, const std::string &output,
                        const std::vector<std::string> &image_folders)
{
    std::string reasons;
    if (!text_as_standard_input(text, reasons)) {
        std::fprintf(stderr, "tolv: cannot hand the document to the %s export: %s\n", format.name,
                     reasons.c_str());
        return 1;
    }
    const std::string flag_text = std::to_string(flags);
    for (const fs::path &candidate : helper_candidates()) {
        std::error_code missing;
        if (!fs::is_regular_file(candidate, missing)) continue;
        const std::string program = candidate.string();
        // The helper's arguments: the format, the flags, the input's name (its folder holds the
        // images), the output ("" for standard output) and the image folders. The text is on
        // standard input; standard output and error are this process's own.
        std::vector<char *> argv{
            const_cast<char *>(program.c_str()), const_cast<char *>(format.name),
            const_cast<char *>(flag_text.c_str()), const_cast<char *>(input.c_str()),
            const_cast<char *>(output.c_str())};
        for (const std::string &folder : image_folders)
            argv.push_back(const_cast<char *>(folder.c_str()));
        argv.push_back(nullptr);
        std::fflush(stdout);
        execv(program.c_str(), argv.data());
        reasons += "; " + program + ": " + std::strerror(errno);
    }
    std::fprintf(stderr,
                 "tolv: the %s format needs the services library %s, which cannot be loaded%s\n",
                 format.name, TOLV_SERVICES_LIBRARY,
                 reasons.empty() ? " (not found beside this program)" : reasons.c_str());
    return 1;
}

} // namespace tolv::cli
