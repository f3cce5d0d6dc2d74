#include "cli/doc/doc_subcommands.h"

#include <string>

namespace tolv::cli::doc {

namespace {

constexpr uint32_t kOffsets = OptionJson | OptionUtf8;
constexpr uint32_t kEdits = kOffsets | OptionOutput | OptionInPlace | OptionAt | OptionAll;

constexpr Subcommand kSubcommands[] = {
    {"changes", "FILE", "list every Critic change: kind, range, old and new text, comment",
     kOffsets, 1, runChanges},
    {"accept", "FILE (--at OFFSET | --all) [-o OUT | --in-place]",
     "accept the change at OFFSET, or all changes", kEdits, 1, runAccept},
    {"reject", "FILE (--at OFFSET | --all) [-o OUT | --in-place]",
     "reject the change at OFFSET, or all changes", kEdits, 1, runReject},
    {"range", "KIND FILE OFFSET",
     "the range around OFFSET; KIND is block, paragraph, list, item, marker, table, caption, "
     "quote or critic",
     kOffsets, 3, runRange},
    {"labels", "FILE", "the heading and reference labels the document defines", kOffsets, 1,
     runLabels},
};

}  // namespace

std::span<const Subcommand> subcommands() { return kSubcommands; }

const Subcommand* findSubcommand(const std::string& name) {
    for (const Subcommand& subcommand : kSubcommands) {
        if (name == subcommand.name) return &subcommand;
    }
    return nullptr;
}

}  // namespace tolv::cli::doc
