/*
 * Turns the arguments after a subcommand into an Invocation in one pass from left to right. An
 * option is looked up in a table shared by all subcommands, then held against the caller's mask of
 * accepted bits; the other arguments are collected in order. The first bad option ends the pass
 * with a message, while the number of positional arguments is left for the caller to check.
 */
#include "cli/doc/doc_invocation.h"

namespace tolv::cli::doc {

namespace {

struct OptionName {
    const char *name;
    Option option;
    bool takesValue;
};

// Two spellings may share a bit, as -o and --output do; the code below goes by the bit, so both
// fill the same field.
constexpr OptionName kOptions[] = {
    {"--json", OptionJson, false},        {"--utf8", OptionUtf8, false},
    {"-o", OptionOutput, true},           {"--output", OptionOutput, true},
    {"--in-place", OptionInPlace, false}, {"--at", OptionAt, true},
    {"--all", OptionAll, false},          {"--range", OptionRange, true},
    {"--filter", OptionFilter, true},     {"--sheet", OptionSheet, true},
    {"--html", OptionHtml, false},        {"--allow-outside", OptionAllowOutside, false},
};

} // namespace

std::optional<Invocation> parseInvocation(const std::string &subcommand,
                                          const std::vector<std::string> &args, uint32_t accepted,
                                          std::string &error)
{
    Invocation invocation;
    invocation.subcommand = subcommand;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        // A lone "-" names standard input and is no option. An empty string is positional too, so
        // that an empty VALUE can be passed.
        if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            invocation.arguments.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            // The pass goes on, so a bad option after --help is still an error.
            invocation.help = true;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> value;
        // Only long options are split, at their first "=": "--range=3:4" gives the name --range
        // and the value "3:4", while "-o=x" stays whole and matches no row.
        if (const size_t equals = arg.find('=');
            arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        const OptionName *known = nullptr;
        for (const auto &option : kOptions) {
            if (name == option.name) known = &option;
        }
        if (!known || !(accepted & known->option)) {
            error = "'" + subcommand + "' takes no option " + name;
            return std::nullopt;
        }
        if (known->takesValue && !value) {
            if (i + 1 >= args.size()) {
                error = "option " + name + " needs a value";
                return std::nullopt;
            }
            // The next argument is taken whatever it looks like: "--filter --json" filters for
            // "--json" and does not set OptionJson.
            value = args[++i];
        } else if (!known->takesValue && value) {
            error = "option " + name + " takes no value";
            return std::nullopt;
        }
        // When an option is repeated, its bit stays set and the later value replaces the earlier
        // one.
        invocation.given |= known->option;
        if (known->option == OptionOutput) invocation.output = value;
        if (known->option == OptionAt) invocation.at = value;
        if (known->option == OptionRange) invocation.range = value;
        if (known->option == OptionFilter) invocation.filter = value;
        if (known->option == OptionSheet) invocation.sheet = value;
    }
    return invocation;
}

} // namespace tolv::cli::doc
