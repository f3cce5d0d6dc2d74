/*
 * Derives the installation prefix from the kernel's link to the running executable.
 */
#include "cli/convert/program_location.h"

namespace tolv::cli {

std::optional<std::filesystem::path> program_prefix()
{
    std::error_code error;
    // Passing the error code makes a failed read give nullopt, not an exception.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return self.parent_path().parent_path();
}

} // namespace tolv::cli
