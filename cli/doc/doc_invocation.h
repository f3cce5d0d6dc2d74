// The options of one tolv-doc run, parsed the same way for every subcommand; which of them a
// subcommand takes is written in its row of the subcommand table.
#ifndef TOLV_CLI_DOC_INVOCATION_H
#define TOLV_CLI_DOC_INVOCATION_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolv::cli::doc {

enum Option : uint32_t {
    OptionJson = 1u << 0,          // --json
    OptionUtf8 = 1u << 1,          // --utf8
    OptionOutput = 1u << 2,        // -o FILE, --output FILE
    OptionInPlace = 1u << 3,       // --in-place
    OptionAt = 1u << 4,            // --at OFFSET
    OptionAll = 1u << 5,           // --all
    OptionRange = 1u << 6,         // --range START:LENGTH
    OptionFilter = 1u << 7,        // --filter WORDS
    OptionSheet = 1u << 8,         // --sheet FILE
    OptionHtml = 1u << 9,          // --html
    OptionAllowOutside = 1u << 10, // --allow-outside
};

struct Invocation {
    std::string subcommand;
    std::vector<std::string> arguments; // the positional ones
    uint32_t given = 0;                 // the options present
    bool help = false;
    std::optional<std::string> output;
    std::optional<std::string> at;
    std::optional<std::string> range;
    std::optional<std::string> filter;
    std::optional<std::string> sheet;

    bool has(Option option) const { return (given & option) != 0; }
};

// Parses argv after the subcommand. On a usage error answers nullopt with the message.
std::optional<Invocation> parseInvocation(const std::string &subcommand,
                                          const std::vector<std::string> &args, uint32_t accepted,
                                          std::string &error);

} // namespace tolv::cli::doc

#endif
