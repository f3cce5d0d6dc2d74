// The subcommands of tolv-doc: one table that the help text and the dispatch both read. A new
// subcommand is a handler and a row.
#ifndef TOLV_CLI_DOC_SUBCOMMANDS_H
#define TOLV_CLI_DOC_SUBCOMMANDS_H

#include <cstdint>
#include <span>

#include "cli/doc/doc_invocation.h"

namespace tolv::cli::doc {

// Exit statuses.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitInputError = 1;
inline constexpr int kExitUsage = 2;

struct Subcommand {
    const char* name;
    const char* synopsis;  // the arguments after the name
    const char* summary;
    uint32_t options;      // the Option bits it takes
    size_t arguments;      // how many positional arguments it needs
    int (*run)(const Invocation&);
};

std::span<const Subcommand> subcommands();
const Subcommand* findSubcommand(const std::string& name);

int runChanges(const Invocation&);
int runAccept(const Invocation&);
int runReject(const Invocation&);
int runRange(const Invocation&);
int runLabels(const Invocation&);

}  // namespace tolv::cli::doc

#endif
