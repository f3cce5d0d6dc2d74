#include "cli/convert/converter_options.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "tolv/tolv.h"

namespace tolv::cli {

namespace {

// Options that set (or clear) extension flags.
struct FlagOption {
    const char *name;
    int set;
    int clear;
};

constexpr FlagOption kFlagOptions[] = {
    {"--compatibility", FLAG_COMPATIBILITY, FLAG_SMART | FLAG_NOTES},
    {"--full", FLAG_COMPLETE, FLAG_SNIPPET},
    {"--snippet", FLAG_SNIPPET, FLAG_COMPLETE},
    {"--no-smart", 0, FLAG_SMART},
    {"--no-notes", 0, FLAG_NOTES},
    {"--no-labels", FLAG_NO_LABELS, 0},
    {"--filter-styles", FLAG_FILTER_STYLES, 0},
    {"--filter-html", FLAG_FILTER_HTML, 0},
    {"--process-html", FLAG_PROCESS_HTML, 0},
    {"--obfuscate", FLAG_OBFUSCATE, 0},
    {"--accept", FLAG_CRITIC_ACCEPT, 0},
    {"--reject", FLAG_CRITIC_REJECT, 0},
};

std::string available_formats()
{
    std::string list;
    for (size_t i = 0; const tolv_format_info *f = tolv_format_at(i); ++i) {
        if (!f->available) continue;
        if (!list.empty()) list += ", ";
        list += f->name;
    }
    return list;
}

bool parse_format(std::string_view name, int &format, std::string &error)
{
    const int code = tolv_format_for_name(std::string(name).c_str());
    if (code >= 0) {
        if (!tolv_format_available(code)) {
            error = "format '" + std::string(name) + "' is not available in this build (available: " +
                    available_formats() + ")";
            return false;
        }
        format = code;
        return true;
    }
    error = "unknown format '" + std::string(name) + "' (available: " + available_formats() + ")";
    return false;
}

bool parse_flag_word(const std::string &text, int &flags, std::string &error)
{
    errno = 0;
    char *end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 0);
    if (text.empty() || *end || errno || value < 0 || value > 0xFFFF) {
        error = "--flags takes a number from 0 to 0xFFFF, not '" + text + "'";
        return false;
    }
    flags = static_cast<int>(value);
    return true;
}

} // namespace

std::string converter_usage()
{
    return "Usage: tolv [OPTIONS] [FILE...]\n"
           "Converts Tolv documents (standard input when no FILE or '-') to standard output.\n"
           "\n"
           "Output:\n"
           "  -t, --to FORMAT      output format: " + available_formats() + " (default html)\n"
           "  -o, --output FILE    write to FILE instead of standard output (one input only)\n"
           "      --full           a complete document (HTML head and body)\n"
           "      --snippet        never a complete document\n"
           "\n"
           "Syntax:\n"
           "      --compatibility  plain Markdown: no extensions, smart typography or notes\n"
           "      --no-smart       no smart typography (quotes, dashes, ellipses)\n"
           "      --no-notes       no footnotes or glossary entries\n"
           "      --no-labels      no automatic heading ids\n"
           "      --filter-styles  drop style blocks\n"
           "      --filter-html    drop raw HTML\n"
           "      --process-html   read the contents of HTML blocks as Tolv text\n"
           "      --obfuscate      write e-mail addresses as character references\n"
           "      --accept         accept every Critic change before converting\n"
           "      --reject         reject every Critic change (with --accept: highlight them)\n"
           "      --flags N        set the raw extension-flag word (replaces the options above)\n"
           "\n"
           "Queries:\n"
           "      --metadata-keys  print the metadata keys, one a line\n"
           "      --metadata KEY   print the value of one metadata key (status 1 when absent)\n"
           "      --tree           print the parse tree\n"
           "\n"
           "  -h, --help           show this help\n"
           "      --version        show the library version\n";
}

std::optional<ConverterOptions> parse_converter_options(const std::vector<std::string> &args,
                                                        std::string &error)
{
    ConverterOptions options;
    options.flags = FLAG_SMART | FLAG_NOTES;
    std::optional<int> raw_flags;
    int set = 0, clear = 0;
    bool only_files = false;

    auto value_of = [&](size_t &k, const std::string &option, std::string &value) {
        // --option=value or --option value
        const std::string &arg = args[k];
        const size_t eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            return true;
        }
        if (k + 1 >= args.size()) {
            error = "option " + option + " needs a value";
            return false;
        }
        value = args[++k];
        return true;
    };

    for (size_t k = 0; k < args.size(); ++k) {
        const std::string &arg = args[k];
        if (only_files || arg == "-" || arg.empty() || arg[0] != '-') {
            options.inputs.push_back(arg);
            continue;
        }
        if (arg == "--") {
            only_files = true;
            continue;
        }
        const std::string name = arg.substr(0, arg.find('='));
        std::string value;
        if (name == "-h" || name == "--help") {
            options.action = Action::Help;
        } else if (name == "--version") {
            options.action = Action::Version;
        } else if (name == "-t" || name == "--to") {
            if (!value_of(k, name, value) || !parse_format(value, options.format, error))
                return std::nullopt;
        } else if (arg.rfind("-t", 0) == 0 && arg.size() > 2 && arg[1] == 't') {
            if (!parse_format(arg.substr(2), options.format, error)) return std::nullopt;
        } else if (name == "-o" || name == "--output") {
            if (!value_of(k, name, value)) return std::nullopt;
            if (value.empty()) {
                error = "option " + name + " needs a file name";
                return std::nullopt;
            }
            options.output = value;
        } else if (name == "--flags") {
            int word = 0;
            if (!value_of(k, name, value) || !parse_flag_word(value, word, error))
                return std::nullopt;
            raw_flags = word;
        } else if (name == "--metadata-keys") {
            options.action = Action::MetadataKeys;
        } else if (name == "--metadata") {
            if (!value_of(k, name, value)) return std::nullopt;
            options.action = Action::MetadataValue;
            options.metadata_key = value;
        } else if (name == "--tree") {
            options.action = Action::Tree;
        } else {
            bool known = false;
            for (const auto &f : kFlagOptions) {
                if (arg == f.name) {
                    set = (set & ~f.clear) | f.set;
                    clear = (clear & ~f.set) | f.clear;
                    known = true;
                }
            }
            if (!known) {
                error = "unknown option '" + arg + "'";
                return std::nullopt;
            }
        }
    }
    options.flags = raw_flags ? *raw_flags : ((options.flags | set) & ~clear);
    if (options.output && options.inputs.size() > 1) {
        error = "-o takes a single input file";
        return std::nullopt;
    }
    return options;
}

} // namespace tolv::cli
