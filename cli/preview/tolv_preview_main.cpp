// tolv-preview — shows what the preview service would show for a file: loads the Tolv bundle
// through its generator interface, asks it for the preview of FILE and writes the page.
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/preview/preview_server.h"
#include "cli/preview/previewed_file.h"
#include "cli/support/atomic_output.h"
#include "pluginmodel/generator_bundle.h"
#include "previewpage/finished_page.h"
#include "tolv/version.h"

namespace {

namespace fs = std::filesystem;

// Both statuses are spelled out at the end of kUsage, so a change to either number has to be made
// there too.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// One string made of adjacent literals: each line needs its own \n, or it runs into the next.
// parseArguments prints it to standard output when asked for help, while a usage error sends only
// a short hint to standard error.
const char *const kUsage =
    "Usage: tolv-preview [OPTIONS] FILE\n"
    "\n"
    "Writes the HTML page the Tolv preview plug-in makes for FILE (a Tolv text or an OPML\n"
    "outline), loading the plug-in bundle through its generator interface as the preview\n"
    "service does. Like the preview service, the page runs none of the document's scripts: it\n"
    "carries a Content-Security-Policy that allows only the MathJax loader and highlight.js.\n"
    "When the page holds math, that is the MathJax installed on this machine (Debian's\n"
    "libjs-mathjax), so formulas are typeset without the network; with the user default\n"
    "addMathJax on, it is the loader that setting names (mathJaxURL). Fenced code that names\n"
    "its language is coloured by the highlight.js installed here (libjs-highlight.js). The\n"
    "page shows the document's Title, Author and Date above its text. It loads nothing from\n"
    "the web: images, style sheets, fonts and media come from files and data URLs only\n"
    "(served: from the server), so a document cannot tell its author that, when or where it\n"
    "was read; --allow-remote or the user default previewAllowsRemoteContent lets it load\n"
    "http and https addresses.\n"
    "\n"
    "Options:\n"
    "  -o, --output PAGE   write the page to PAGE instead of standard output (no partial file\n"
    "                      is left when the preview fails)\n"
    "  --bundle PATH       load the bundle at PATH (the Tolv.qlgenerator folder); by default\n"
    "                      the bundle built beside this program, then the installed one\n"
    "  --allow-scripts     leave out the Content-Security-Policy\n"
    "  --allow-remote      let the page load images, style sheets, fonts and media from the web\n"
    "  --no-math           load no MathJax: math stays as TeX text\n"
    "  --serve             serve the preview on 127.0.0.1 instead of writing it, and keep it\n"
    "                      current: the open page follows every save of FILE; of FILE's\n"
    "                      folder only the files the document refers to (its images and\n"
    "                      linked files) are served, never a hidden one; every address lies\n"
    "                      under a secret folder made for the run, printed with the address\n"
    "                      to open; Ctrl-C stops\n"
    "  --port N            the port to serve on (default, or 0: one the system picks)\n"
    "  -h, --help          show this text\n"
    "  --version           show the version\n"
    "\n"
    "An unreadable FILE previews as an empty document; one that is not a regular file, or is\n"
    "larger than 64 MiB, is refused.\n"
    "\n"
    "Exit status:\n"
    "  0  done\n"
    "  1  the bundle cannot be found or loaded, FILE is refused, or the page cannot be written\n"
    "  2  a usage error\n";

// What the command line asked for, filled in by parseArguments. The optional members tell an
// option that was not given from one given an empty value: a missing `bundle` makes main search
// for one, a missing `output` sends the page to standard output, and an empty `output` is refused.
struct Options {
    std::string file;
    std::optional<std::string> output;
    std::optional<std::string> bundle;
    bool allowScripts = false;
    bool allowRemote = false;
    bool noMath = false;
    bool serve = false;
    int port = 0;
};

// Ports a user may name; 0 lets the system pick.
constexpr int kHighestPort = 65535;

// Returns the exit status so that a caller can report and set its status in one statement.
int usageError(const std::string &message)
{
    std::cerr << "tolv-preview: " << message << "\n"
              << "Try 'tolv-preview --help' for more information.\n";
    return kExitUsage;
}

// Parses the arguments; nullopt with the exit status in `status` when the program should stop.
std::optional<Options> parseArguments(int argc, char **argv, int &status)
{
    Options options;
    bool haveFile = false;
    bool optionsEnded = false;
    // The first thing that stops the loop decides the outcome: `--help` after an unknown option is
    // never reached, and an unknown option after `--help` is never reported. A repeated option
    // overwrites its earlier value.
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        // Takes the next argument as the option's value. `i` is captured by reference, so the
        // increment also makes the loop skip that value. The value is taken whatever it looks
        // like: `-o --serve` names a page called "--serve" and does not start the server. With
        // nothing left, it sets `status`, and the caller only has to return.
        auto takeValue = [&](const std::string &name) -> std::optional<std::string> {
            if (i + 1 >= argc) {
                status = usageError("option " + name + " needs a value");
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        // Only the first "--" is swallowed. Each branch for an option tests optionsEnded, so after
        // it `-- -x` previews a file called "-x", and a second "--" is itself taken as FILE.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (argument == "-h" || argument == "--help")) {
            std::cout << kUsage;
            status = 0;
            return std::nullopt;
        } else if (!optionsEnded && argument == "--version") {
            std::cout << "tolv-preview " << TOLV_VERSION_STRING << "\n";
            status = 0;
            return std::nullopt;
        } else if (!optionsEnded && (argument == "-o" || argument == "--output")) {
            auto value = takeValue(argument);
            if (!value) return std::nullopt;
            options.output = *value;
        } else if (!optionsEnded && argument.rfind("--output=", 0) == 0) {
            // "--output=" is nine characters long, so the rest is the value. It may be empty,
            // which is caught after the loop.
            options.output = argument.substr(9);
        } else if (!optionsEnded && argument == "--bundle") {
            auto value = takeValue(argument);
            if (!value) return std::nullopt;
            options.bundle = *value;
        } else if (!optionsEnded && argument.rfind("--bundle=", 0) == 0) {
            options.bundle = argument.substr(9);
        } else if (!optionsEnded && argument == "--allow-scripts") {
            options.allowScripts = true;
        } else if (!optionsEnded && argument == "--allow-remote") {
            options.allowRemote = true;
        } else if (!optionsEnded && argument == "--serve") {
            options.serve = true;
        } else if (!optionsEnded && argument == "--port") {
            auto value = takeValue(argument);
            if (!value) return std::nullopt;
            // from_chars stops at the first character that is no digit, so the end has to be
            // compared as well: "80x" parses as 80 but leaves the "x". An empty value or "+80" is
            // an invalid argument, "99999999999" is out of range for int, "-1" parses and fails
            // the lower bound, and "70000" fails the upper one.
            int port = -1;
            auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), port);
            if (error != std::errc() || end != value->data() + value->size() || port < 0 ||
                port > kHighestPort) {
                status = usageError("the port must be a number from 0 to 65535");
                return std::nullopt;
            }
            options.port = port;
        } else if (!optionsEnded && argument == "--no-math") {
            options.noMath = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            // A lone "-" does not come here: the length test lets it pass on as a FILE name.
            status = usageError("unknown option '" + argument + "'");
            return std::nullopt;
        } else if (haveFile) {
            status = usageError("only one FILE can be previewed at a time");
            return std::nullopt;
        } else {
            options.file = argument;
            // A flag of its own, since an empty argument also counts as the FILE given and a
            // second one must still be refused.
            haveFile = true;
        }
    }
    if (!haveFile) {
        status = usageError("no FILE given");
        return std::nullopt;
    }
    // Checked after the loop, so the order in which the two options were given makes no
    // difference.
    if (options.serve && options.output) {
        status = usageError("--serve and --output exclude each other");
        return std::nullopt;
    }
    if (options.output && options.output->empty()) {
        status = usageError("the output PAGE name is empty");
        return std::nullopt;
    }
    return options;
}

// Folder of the running program, read from the link the kernel keeps to it, so it does not depend
// on how the program was called or on the current folder. Empty when the link cannot be read, in
// which case bundleCandidates leaves out the places beside the program.
fs::path executableFolder()
{
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self.parent_path();
}

// The bundle built beside the program (build/bin/tolv-preview next to build/Tolv.qlgenerator),
// then the installed one (prefix/bin next to prefix/lib/tolv/Tolv.qlgenerator), then the
// configured installation folder.
std::vector<fs::path> bundleCandidates()
{
    std::vector<fs::path> candidates;
    // For a program in /opt/t/bin the places are /opt/t/bin/Tolv.qlgenerator,
    // /opt/t/Tolv.qlgenerator and then the one under /opt/t and the library folder. The order is
    // the priority, as findBundle takes the first match.
    fs::path folder = executableFolder();
    if (!folder.empty()) {
        candidates.push_back(folder / "Tolv.qlgenerator");
        candidates.push_back(folder.parent_path() / "Tolv.qlgenerator");
        candidates.push_back(folder.parent_path() / TOLV_INSTALL_LIBDIR / "tolv" /
                             "Tolv.qlgenerator");
    }
#ifdef TOLV_INSTALLED_BUNDLE_DIR
    candidates.emplace_back(TOLV_INSTALLED_BUNDLE_DIR);
#endif
    return candidates;
}

// Picks the first candidate that holds a Contents/Info.plist. This does not show that the bundle
// loads: when loading then fails, main stops and does not try the next candidate.
std::optional<std::string> findBundle()
{
    for (const fs::path &candidate : bundleCandidates()) {
        // With an error code the test does not throw, so a folder that cannot be looked into
        // counts as holding no bundle and the search goes on.
        std::error_code error;
        if (fs::is_regular_file(candidate / "Contents" / "Info.plist", error)) {
            return candidate.string();
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    int status = 0;
    auto options = parseArguments(argc, argv, status);
    // 0 after the help or version text, kExitUsage after a usage error.
    if (!options) return status;

    std::string bundlePath;
    if (options->bundle) {
        // A bundle named by the user is not looked for elsewhere: if it fails to load, the run
        // ends with the loader's message.
        bundlePath = *options->bundle;
    } else if (auto found = findBundle()) {
        bundlePath = *found;
    } else {
        std::cerr << "tolv-preview: cannot find the Tolv.qlgenerator bundle beside the program "
                     "or installed; name it with --bundle PATH\n";
        return kExitFailure;
    }

    std::string error;
    auto bundle = tolv::pluginmodel::GeneratorBundle::load(bundlePath, error);
    if (!bundle) {
        std::cerr << "tolv-preview: " << error << "\n";
        return kExitFailure;
    }

    // Serving branches off before FILE is checked or previewed here, and what servePreview returns
    // becomes the exit status.
    if (options->serve) {
        tolv::preview::ServeOptions serve;
        serve.file = options->file;
        serve.port = options->port;
        serve.page.allowScripts = options->allowScripts;
        serve.page.allowRemote = options->allowRemote;
        serve.page.math = !options->noMath;
        // The callback makes a fresh preview at each call, from the bundle loaded once above. It
        // holds `bundle` by reference, which is valid while servePreview runs because main's frame
        // outlives the call.
        return tolv::preview::servePreview(
            serve, [&](const std::string &path) -> std::optional<std::string> {
                auto made = bundle->preview(path);
                if (!made) return std::nullopt;
                return std::move(made->data);
            });
    }

    // A FIFO, a device or a file past the limit is refused before the plug-in reads it (a
    // missing or unreadable file still previews as an empty document).
    using tolv::preview::OpenedFile;
    const OpenedFile input = OpenedFile::open(options->file);
    // Other outcomes of opening FILE skip the check and go on to the plug-in.
    if (input.kind() == OpenedFile::Kind::Regular || input.kind() == OpenedFile::Kind::NotRegular) {
        if (auto problem = tolv::preview::problemWithPreviewed(input, options->file)) {
            std::cerr << "tolv-preview: " << *problem << "\n";
            return kExitFailure;
        }
    }
    auto result = bundle->preview(options->file);
    if (!result) {
        std::cerr << "tolv-preview: the plug-in returned no preview for " << options->file << "\n";
        return kExitFailure;
    }

    tolv::preview::PageSettings settings;
    settings.allowScripts = options->allowScripts;
    settings.allowRemote = options->allowRemote;
    settings.math = !options->noMath;
    // The data is moved out of `result`, which must not be used for its content after this.
    std::string page = tolv::preview::finishedPage(std::move(result->data), settings);

    // The whole page is in memory by now, so a refused FILE or a failed preview has touched
    // neither PAGE nor standard output.
    if (options->output) {
        if (!tolv::cli::write_output_file(*options->output, page, error)) {
            std::cerr << "tolv-preview: " << error << "\n";
            return kExitFailure;
        }
    } else if (!tolv::cli::write_stdout(page)) {
        std::cerr << "tolv-preview: cannot write to standard output\n";
        return kExitFailure;
    }
    return 0;
}
