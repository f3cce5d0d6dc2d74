// Where this program is installed, so that it finds the files installed with it wherever the
// installation was moved.
#ifndef TOLV_CLI_PROGRAM_LOCATION_H
#define TOLV_CLI_PROGRAM_LOCATION_H

#include <filesystem>
#include <optional>

namespace tolv::cli {

// The folder above the one that holds this program (prefix/bin/tolv gives prefix; in the build
// tree build/bin/tolv gives build), or nullopt when the system does not say where it is.
std::optional<std::filesystem::path> program_prefix();

} // namespace tolv::cli

#endif
