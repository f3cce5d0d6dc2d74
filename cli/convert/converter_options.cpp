/*
 * Turns the converter's command line into one ConverterOptions, or into an error message and
 * nullopt. A getopt_long scan records what was asked: plain values go straight into the options,
 * flag options gather in two masks, and --set texts wait in a list. Whatever depends on several
 * options is settled after the scan, in a fixed order: the flag word, the settings read under it,
 * the format taken from the output file's extension, the Critic reading, then the checks on image
 * folders, page options and inputs. The helpers change the shared options in place, so a step
 * moved earlier would judge flags or a format not yet final.
 */
#include "cli/convert/converter_options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <getopt.h>
#include <iterator>
#include <string_view>

#include "cli/convert/output_formats.h"
#include "tolv/compat.h"

namespace tolv::cli {

namespace {

// Options that set (or clear) extension flags.
struct FlagOption {
    // Written with its leading dashes; the parser skips those two characters when it registers the
    // name with getopt_long.
    const char *name;
    int set;
    // Bits this option takes away, both from the defaults and from what earlier options on the
    // line had set.
    int clear;
};

// A row's index is also its option code, counted from kFirstFlagOption, so rows can be added or
// reordered without touching the enum or the switch in the parser.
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
    {"--toc", FLAG_TABLE_OF_CONTENTS, 0},
};

// The largest word --flags takes: every flag the library knows set.
constexpr long kAllFlags = (FLAG_TABLE_OF_CONTENTS << 1) - 1;

// Takes the format `format` for the options, or says why this build cannot make it.
bool choose_format(const OutputFormat &format, ConverterOptions &options, std::string &error)
{
    // Nothing in the options has changed when this fails. The format's own hint, where it has one,
    // takes the place of the list of available names.
    if (!format.available) {
        error = "this build cannot make " + format.name + " (" + format.summary + ")";
        error += format.instead ? std::string("; ") + format.instead
                                : "; available: " + available_format_names();
        return false;
    }
    // Both fields are written each time, so a later -t fully replaces an earlier one. A service
    // format leaves 0 in `format`, the same value as the HTML default, so code that asks whether
    // the output is HTML has to look at `service` as well.
    options.service = format.service;
    options.format = format.service ? 0 : format.code;
    return true;
}

bool parse_format(std::string_view name, ConverterOptions &options, std::string &error)
{
    // A known name may still fail in choose_format, with a message about this build; the message
    // below is only for names that match no format.
    if (const auto format = output_format_named(name))
        return choose_format(*format, options, error);
    error =
        "unknown format '" + std::string(name) + "' (available: " + available_format_names() + ")";
    return false;
}

// Without -t, the output file's extension names the format; a path without one keeps the
// default.
bool format_from_output(const std::string &path, ConverterOptions &options, std::string &error)
{
    // There are three outcomes: no result keeps the format already in the options, a result with
    // an empty name marks an extension that is not recognised and is an error, and a named one
    // goes through the same availability check as -t.
    const auto format = output_format_for_path(path);
    if (!format) return true;
    if (format->name.empty()) {
        error = "the extension of '" + path + "' names no format (known: " + output_extensions() +
                "); choose one with -t FORMAT";
        return false;
    }
    return choose_format(*format, options, error);
}

// Base 0 lets strtol read decimal, 0x hexadecimal and leading-zero octal, so "16", "0x10" and
// "020" all give 16. `flags` is written only on success.
bool parse_flag_word(const std::string &text, int &flags, std::string &error)
{
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number look out of range.
    errno = 0;
    char *end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 0);
    // The empty text needs its own test, because strtol then stops at the terminator and `*end` is
    // 0 just as after a complete number. A trailing character, as in "12x", leaves `*end`
    // non-zero. The range test comes before the narrowing to int.
    if (text.empty() || *end || errno || value < 0 || value > kAllFlags) {
        char highest[16];
        std::snprintf(highest, sizeof highest, "0x%lX", kAllFlags);
        error = "--flags takes a number from 0 to " + std::string(highest) + ", not '" + text + "'";
        return false;
    }
    flags = static_cast<int>(value);
    return true;
}

// Whether `name` is a long option, or the unique abbreviation of one, as getopt_long reads it.
bool takes_no_value(const std::vector<option> &options, const std::string &name)
{
    // Called once getopt_long has turned down "--name=value", so a name that resolves here is a
    // known option and the value was the trouble. "he" matches only "help" and gives true; "h"
    // matches "help" and "highlight" and gives false, which the caller reports as an unknown
    // option.
    size_t matches = 0;
    for (const option &o : options) {
        if (!o.name || !std::string_view(o.name).starts_with(name)) continue;
        // An exact name wins even when it also begins a longer one, as "to" does "toc".
        if (name == o.name) return true;
        ++matches;
    }
    return matches == 1;
}

// The page options add to a complete HTML page: they make the page complete, and refuse a
// snippet or another format, where they would be silently lost.
bool make_page(ConverterOptions &options, std::string &error)
{
    // With a query in place of the conversion, the page options are accepted and have no effect
    // here.
    if (options.action != Action::Convert) return true;
    // The service test is needed beside the format test, since a service format carries the same 0
    // in `format` as HTML.
    if (options.service || options.format != HTML_FORMAT) {
        error = "--css, --embed-css, --math and --highlight add to an HTML page (-t html)";
        return false;
    }
    // This reads the final flag word, so a snippet bit given through --flags is refused just like
    // --snippet.
    if (options.flags & FLAG_SNIPPET) {
        error =
            "--css, --embed-css, --math and --highlight add to a complete page, which --snippet "
            "excludes";
        return false;
    }
    // Added even to a word given by --flags, because the page additions need a complete page.
    options.flags |= FLAG_COMPLETE;
    return true;
}

// Whether the chosen format can show review marks: every one but the outline and the metadata
// text (the services formats are made from the HTML page or the LaTeX, which show them).
bool format_shows_review_marks(const ConverterOptions &options)
{
    // A service format is accepted before `format` is looked at, as that field says nothing about
    // it.
    return options.service != nullptr ||
           (options.format != OPML_FORMAT && options.format != TEXT_FORMAT);
}

// The Critic reading of a conversion. Given neither --accept, --reject nor --flags, the marks
// are shown (both flags) where the format can show them, or read as text with --critic=text;
// the library's own default, the text reading, stays for its other callers. A request to show
// them in a format that cannot is refused rather than printing the rejected text as current.
bool choose_critic_reading(const std::string &critic, bool raw_flags, ConverterOptions &options,
                           std::string &error)
{
    constexpr int kShow = FLAG_CRITIC_ACCEPT | FLAG_CRITIC_REJECT;
    // Either bit counts, whether it came from --accept, --reject or the raw --flags word. The
    // conflict with --critic is tested before the action, so a query with both is refused too.
    const bool asked = (options.flags & (FLAG_CRITIC_ACCEPT | FLAG_CRITIC_REJECT)) != 0;
    if (asked && !critic.empty()) {
        error = "--critic names how marks are read without --accept or --reject; give one or "
                "the other";
        return false;
    }
    if (options.action != Action::Convert) return true;
    // --accept together with --reject sets both bits, which is the request to show. For an OPML
    // conversion that request, or --critic=show, is an error, while giving none of them passes on
    // and leaves the bits unset.
    const bool show = ((options.flags & kShow) == kShow) || critic == "show";
    if (show && !format_shows_review_marks(options)) {
        error = "this format cannot show Critic changes; choose --accept, --reject or "
                "--critic=text";
        return false;
    }
    // The default applies only when nothing else decided: a raw word stays as given, and a format
    // that cannot show the marks silently keeps the text reading.
    if (!asked && !raw_flags && critic != "text" && format_shows_review_marks(options))
        options.flags |= kShow;
    return true;
}

} // namespace

// The option list is literal text and has to be kept in step with the parser's option table by
// hand; the list of formats comes from format_help_text() at each call.
std::string converter_usage()
{
    return "Usage: tolv [OPTIONS] [FILE...]\n"
           "Converts Tolv documents (standard input when no FILE or '-') to standard output.\n"
           "\n"
           "Options:\n"
           "  -t, --to FORMAT      the output format (below); without -t, the extension of\n"
           "                       -o FILE names it, and html is the default\n"
           "  -o, --output FILE    write to FILE instead of standard output (one input, or\n"
           "                       --join)\n"
           "      --join           convert the inputs as one document: their texts one after the\n"
           "                       other, blank lines between, the metadata of the first only\n"
           "                       (paths in the text are read from the first input's folder)\n"
           "      --allow-outside FOLDER\n"
           "                       -t epub, odt, docx: images may come from FOLDER too, not only\n"
           "                       from the input's folder (may be given more than once)\n"
           "      --full           a complete document (an HTML page, LaTeX with its preamble)\n"
           "      --snippet        never a complete document\n"
           "      --toc            a table of contents of the headings, linked to them: html a\n"
           "                       nav before the first block, latex \\tableofcontents, fodt an\n"
           "                       index LibreOffice updates, epub a contents page\n"
           "      --set KEY=VALUE  the metadata KEY has VALUE, as if written at the top of the\n"
           "                       document (replacing its value there; may be given more than\n"
           "                       once)\n"
           "      --css URL        link the style sheet URL in the page (may be given more than\n"
           "                       once: linked in that order)\n"
           "      --embed-css      put the preview's style sheet into the page\n"
           "      --math[=URL]     typeset the page's math with MathJax: the copy installed on\n"
           "                       this machine (libjs-mathjax; the page then works offline), or\n"
           "                       the loader at URL\n"
           "      --highlight      colour fenced code by its language with the highlight.js\n"
           "                       installed on this machine (libjs-highlight.js), in the light\n"
           "                       and the dark scheme\n"
           "                       (--css, --embed-css, --math and --highlight make a complete\n"
           "                       HTML page)\n"
           "\n"
           "  The syntax read:\n"
           "      --compatibility  plain Markdown: no extensions, smart typography or notes\n"
           "      --no-smart       no smart typography (quotes, dashes, ellipses)\n"
           "      --no-notes       no footnotes or glossary entries\n"
           "      --no-labels      no automatic heading ids\n"
           "      --filter-styles  drop style blocks\n"
           "      --filter-html    drop raw HTML\n"
           "      --process-html   read the contents of HTML blocks as Tolv text\n"
           "      --obfuscate      write e-mail addresses as character references\n"
           "      --accept         accept every Critic change before converting\n"
           "      --reject         reject every Critic change (with --accept: show them)\n"
           "      --critic=MODE    how the Critic marks are read without --accept or --reject:\n"
           "                       show (the default) marks each change, comment and highlight\n"
           "                       in the format's own way; text reads the marks as plain\n"
           "                       text; opml and text cannot show them and read them as\n"
           "                       text unless asked to show them, which is an error\n"
           "      --flags N        set the raw extension-flag word (replaces the options above)\n"
           "\n"
           "  Queries, in place of the conversion:\n"
           "      --metadata-keys  print the metadata keys, one a line\n"
           "      --metadata KEY   print the value of one metadata key (status 1 when absent)\n"
           "      --tree           print the parse tree\n"
           "      --list-formats   print the formats: name, extensions and summary, tab-separated\n"
           "  -h, --help           show this help\n"
           "      --version        show the version\n"
           "\n"
           "Formats (-t name, -o extension, what it writes):\n" +
           format_help_text() +
           "\n"
           "Exit status:\n"
           "  0  done\n"
           "  1  an input cannot be read, a conversion fails, the output cannot be written, or\n"
           "     the key of --metadata is absent\n"
           "  2  a usage error (among them a format this build cannot make)\n";
}

// getopt_long keeps its state in process-wide variables (optind, optarg, optopt, opterr), so two
// calls must not overlap in different threads.
std::optional<ConverterOptions> parse_converter_options(const std::vector<std::string> &args,
                                                        std::string &error)
{
    // getopt_long reads the command line, so that every form its users know holds exactly:
    // "-o FILE", "-oFILE", "--output FILE", "--output=FILE" (and unambiguous abbreviations of
    // long names). An attached value is taken as it stands: "-o=x" names the file "=x" and never
    // takes the next argument, which may be an input.
    enum : int {
        // These codes equal the short letters, so "-t" and "--to" arrive at the same case.
        kHelp = 'h',
        kTo = 't',
        kOutput = 'o',
        // Codes for options without a letter start above every character value, so they cannot
        // collide with a short option or with the ':' and '?' that getopt_long returns for errors.
        kVersion = 256,
        kFlags,
        kMetadataKeys,
        kMetadata,
        kTree,
        kAllowOutside,
        kListFormats,
        kSet,
        kJoin,
        kCss,
        kEmbedCss,
        kMath,
        kHighlight,
        kCritic,
        // Must stay last: the rows of kFlagOptions take the codes from here upward, and a name
        // added after it would share a code with one of them.
        kFirstFlagOption
    };
    std::vector<option> long_options = {
        {"help", no_argument, nullptr, kHelp},
        {"version", no_argument, nullptr, kVersion},
        {"to", required_argument, nullptr, kTo},
        {"output", required_argument, nullptr, kOutput},
        {"flags", required_argument, nullptr, kFlags},
        {"metadata-keys", no_argument, nullptr, kMetadataKeys},
        {"metadata", required_argument, nullptr, kMetadata},
        {"tree", no_argument, nullptr, kTree},
        {"allow-outside", required_argument, nullptr, kAllowOutside},
        {"list-formats", no_argument, nullptr, kListFormats},
        {"set", required_argument, nullptr, kSet},
        {"join", no_argument, nullptr, kJoin},
        {"css", required_argument, nullptr, kCss},
        {"embed-css", no_argument, nullptr, kEmbedCss},
        {"math", optional_argument, nullptr, kMath},
        {"highlight", no_argument, nullptr, kHighlight},
        {"critic", required_argument, nullptr, kCritic},
    };
    // The + 2 drops the dashes, since getopt_long wants bare names: "--toc" is registered as
    // "toc".
    for (size_t i = 0; i < std::size(kFlagOptions); ++i)
        long_options.push_back({kFlagOptions[i].name + 2, no_argument, nullptr,
                                kFirstFlagOption + static_cast<int>(i)});
    // getopt_long finds the end of the table by this all-zero row; takes_no_value skips it by its
    // null name.
    long_options.push_back({nullptr, 0, nullptr, 0});

    // getopt_long takes an array of writable char pointers and may reorder it, so it works on
    // copies of the arguments. The pointers in `argv` lead into these strings, so `storage` must
    // not change once they are taken.
    std::vector<std::string> storage;
    storage.reserve(args.size() + 1);
    // Fills the program name's place, because the scan starts at index 1.
    storage.push_back("tolv");
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (auto &arg : storage) argv.push_back(arg.data());
    argv.push_back(nullptr);

    ConverterOptions options;
    options.flags = FLAG_SMART | FLAG_NOTES;
    // Optional, so that "--flags 0", which clears every flag, differs from no --flags at all.
    std::optional<int> raw_flags;
    bool format_chosen = false;        // by -t
    std::vector<std::string> settings; // read once the flags are known
    // The net effect of the flag options so far; the two masks never share a bit, as each option
    // removes from one what it adds to the other.
    int set = 0, clear = 0;
    std::string critic; // --critic's mode, or empty

    opterr = 0; // our own messages, below
    optind = 0; // a fresh scan (glibc): the parser may run more than once in a process
    // Leaves out the closing null pointer, as argc does in main.
    const int argc = static_cast<int>(argv.size() - 1);
    // The leading ':' reports a missing value as ':' rather than '?'.
    for (int c;
         (c = getopt_long(argc, argv.data(), ":ht:o:", long_options.data(), nullptr)) != -1;) {
        // A missing value and an empty one both become "" here; where the difference matters, as
        // for --math, the case looks at optarg itself.
        const std::string value = optarg ? optarg : "";
        switch (c) {
        case kHelp:
            // Help does not end the scan: later arguments are still checked, so "--help" with an
            // unknown option is a usage error. Of several actions on one line, the last holds.
            options.action = Action::Help;
            break;
        case kVersion:
            options.action = Action::Version;
            break;
        case kTo:
            // Checked as soon as it is read, so a bad -t fails even when a good one follows.
            if (!parse_format(value, options, error)) return std::nullopt;
            format_chosen = true;
            break;
        case kOutput:
            if (value.empty()) {
                error = "option -o/--output needs a file name";
                return std::nullopt;
            }
            options.output = value;
            break;
        case kFlags: {
            int word = 0;
            if (!parse_flag_word(value, word, error)) return std::nullopt;
            raw_flags = word;
            break;
        }
        case kMetadataKeys:
            options.action = Action::MetadataKeys;
            break;
        case kMetadata:
            options.action = Action::MetadataValue;
            options.metadata_key = value;
            break;
        case kTree:
            options.action = Action::Tree;
            break;
        case kSet:
            settings.push_back(value);
            break;
        case kJoin:
            options.join = true;
            break;
        case kCritic:
            if (value != "show" && value != "text") {
                error = "--critic takes show or text, not '" + value + "'";
                return std::nullopt;
            }
            critic = value;
            break;
        case kCss:
            if (value.empty()) {
                error = "option --css needs the URL of a style sheet";
                return std::nullopt;
            }
            options.page.style_sheets.push_back(value);
            break;
        case kEmbedCss:
            options.page.embed_style_sheet = true;
            break;
        // An optional value counts only when attached with '=': in "--math in.md" the file name
        // stays an input.
        case kMath:
            // "--math" alone is the local MathJax; an empty "--math=" names no loader.
            if (optarg && value.empty()) {
                error = "option --math= needs the URL of a MathJax loader";
                return std::nullopt;
            }
            options.page.math = value;
            break;
        case kHighlight:
            options.page.highlight = true;
            break;
        case kListFormats:
            options.action = Action::ListFormats;
            break;
        case kAllowOutside: {
            // With an error code the test returns false instead of throwing, so a path that is
            // missing, cannot be examined or is a plain file gets the same message.
            std::error_code failed;
            if (!std::filesystem::is_directory(value, failed)) {
                error = "--allow-outside names a folder; '" + value + "' is none";
                return std::nullopt;
            }
            options.image_folders.push_back(value);
            break;
        }
        // The value is missing because the arguments ran out, so the option is the last one
        // scanned, just before optind.
        case ':':
            error = "option " + std::string(argv[optind - 1]) + " needs a value";
            return std::nullopt;
        // For "--help=x" getopt_long leaves 'h' in optopt, which looks like a short letter; the
        // test for "--" keeps the message on the whole argument. Codes from 256 up are no letters
        // and are excluded as well.
        case '?': {
            // optopt holds the letter of an unknown short option; for a long one (unknown,
            // ambiguous, or given a value it takes none) the argument itself is the clue.
            const std::string arg =
                optopt && optopt < 256 && !std::string_view(argv[optind - 1]).starts_with("--")
                    ? std::string("-") + static_cast<char>(optopt)
                    : std::string(argv[optind - 1]);
            error = "unknown option '" + arg + "'";
            // "--name=value": a value for an option that takes none, or an unknown option.
            const size_t equals = arg.find('=');
            if (arg.starts_with("--") && equals != std::string::npos) {
                // For "--toc=yes" the '=' is at 5, so the name is the 3 characters from 2, "toc",
                // and the message says that it takes no value.
                const std::string name = arg.substr(2, equals - 2);
                if (!name.empty() && takes_no_value(long_options, name))
                    error = "option '--" + name + "' takes no value";
                else
                    error = "unknown option '--" + name + "'";
            }
            return std::nullopt;
        }
        // Only flag options may get here: a new enumerator without a case of its own would index
        // outside the table.
        default: {
            const FlagOption &f = kFlagOptions[c - kFirstFlagOption];
            // The later option wins where two disagree. After "--full --snippet", `set` holds only
            // FLAG_SNIPPET and `clear` only FLAG_COMPLETE. --accept and --reject clear nothing, so
            // given together both bits stay, which means show.
            set = (set & ~f.clear) | f.set;
            clear = (clear & ~f.set) | f.clear;
            break;
        }
        }
    }
    // By default getopt_long moves the operands behind the options and keeps their order, so
    // inputs may stand before, between or after options. A lone "-" is an operand too.
    for (int k = optind; k < argc; ++k) options.inputs.push_back(argv[k]);
    // A raw word replaces the defaults and the flag options wherever it stands on the line.
    // Without one, "--no-smart" turns the default smart and notes bits into notes alone.
    options.flags = raw_flags ? *raw_flags : ((options.flags | set) & ~clear);
    // Whether a key is valid depends on the flags, so "--set a=b --compatibility" is refused in
    // either order.
    for (const std::string &argument : settings) {
        auto setting = parse_metadata_setting(argument, options.flags, error);
        if (!setting) return std::nullopt;
        options.settings.push_back(std::move(*setting));
    }
    // An explicit -t wins over the extension, and a query never fails over the name of its output
    // file. The call comes last in the condition because it changes the options.
    if (options.output && !format_chosen && options.action == Action::Convert &&
        !format_from_output(*options.output, options, error))
        return std::nullopt;
    // Needs the final flags and format, including a format that only the extension named.
    if (!choose_critic_reading(critic, raw_flags.has_value(), options, error)) return std::nullopt;
    // Placed after the extension is read, so a format chosen by -o alone counts. The null test
    // guards the formats that have no service.
    if (!options.image_folders.empty() && !(options.service && options.service->holdsImages)) {
        error = "--allow-outside names folders of images for a book (-t epub) or a package "
                "(-t odt, -t docx)";
        return std::nullopt;
    }
    if (options.page.any() && !make_page(options, error)) return std::nullopt;
    // No input at all, meaning standard input, passes. This holds for queries as well as
    // conversions.
    if (options.output && options.inputs.size() > 1 && !options.join) {
        error = "-o takes a single input file, or --join to convert the inputs as one";
        return std::nullopt;
    }
    return options;
}

} // namespace tolv::cli
