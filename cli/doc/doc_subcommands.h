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
    const char *name;
    const char *synopsis; // the arguments after the name
    const char *summary;
    uint32_t options; // the Option bits it takes
    size_t arguments; // how many positional arguments it needs
    size_t optional;  // how many more it may take
    int (*run)(const Invocation &);
};

std::span<const Subcommand> subcommands();
const Subcommand *findSubcommand(const std::string &name);

int runChanges(const Invocation &);
int runAccept(const Invocation &);
int runReject(const Invocation &);
int runRange(const Invocation &);
int runLabels(const Invocation &);
int runMeta(const Invocation &);
int runMetaSet(const Invocation &);
int runMetaClean(const Invocation &);
// One subcommand per editing transformation, named as in text/editing_transformations.h.
int runTransformation(const Invocation &);
int runToc(const Invocation &);
int runHeadingAt(const Invocation &);
int runMoveSection(const Invocation &);
int runDeleteSection(const Invocation &);
int runStats(const Invocation &);
int runStyle(const Invocation &);
int runMerge(const Invocation &);
int runCustomHtml(const Invocation &);
int runLsp(const Invocation &);

} // namespace tolv::cli::doc

#endif
