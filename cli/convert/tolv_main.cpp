// tolv: converts Tolv documents to HTML and the other formats of the library.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <malloc.h>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/convert/converter_options.h"
#include "cli/convert/input_text.h"
#include "cli/convert/output_formats.h"
#include "cli/convert/page_additions.h"
#include "cli/support/atomic_output.h"
#include "cli/support/input_files.h"
#include "tolv/compat.h"
#include "tolv/owned_text.h"

namespace {

using tolv::cli::Action;
using tolv::cli::ConverterOptions;
using tolv::cli::decoded_input_text;

using tolv::OwnedText;

// Messages go to standard error through stdio: the command includes no iostream, whose static
// set-up is a tenth of the start-up of a small conversion.
void say(const std::string &message)
{
    std::fputs(message.c_str(), stderr);
}

// The result of one input: its text, whether a metadata query found nothing, and how the
// conversion ended (a failed one has no text).
struct Result {
    std::string text;
    bool absent = false;
    tolv_status status = TOLV_STATUS_OK;
};

// A conversion is handed the text, which the library releases once it has prepared its own
// form: a large text is not held twice through the parse.
Result process(const ConverterOptions &options, OwnedText &text)
{
    Result result;
    switch (options.action) {
    case Action::MetadataKeys: {
        OwnedText keys(
            tolv_extract_metadata_keys_status(text.get(), options.flags, &result.status));
        result.text = keys ? keys.get() : "";
        break;
    }
    case Action::MetadataValue: {
        OwnedText value(tolv_extract_metadata_value_status(
            text.get(), options.flags, options.metadata_key.c_str(), &result.status));
        if (value)
            result.text = std::string(value.get()) + "\n";
        else
            result.absent = result.status == TOLV_STATUS_OK;
        break;
    }
    case Action::Tree: {
        OwnedText dump(tolv_parse_tree_dump_status(text.get(), options.flags, &result.status));
        result.text = dump ? dump.get() : "";
        break;
    }
    default: {
        OwnedText out(tolv_markdown_to_string_status_handed(text.release(), options.flags,
                                                            options.format, &result.status));
        result.text = out ? out.get() : "";
        if (!result.text.empty() && result.text.back() != '\n') result.text += '\n';
        break;
    }
    }
    return result;
}

std::string display_name(const std::string &input)
{
    return input == "-" ? std::string("standard input") : input;
}

// The --set pairs written into the text, in their order (a later one for the same key wins).
bool apply_settings(const ConverterOptions &options, OwnedText &text)
{
    std::string edited(text.get());
    for (const tolv::cli::MetadataSetting &setting : options.settings)
        if (!tolv::cli::set_metadata(edited, setting, options.flags)) return false;
    text = tolv::cli::owned_text_copy(edited);
    return true;
}

// Appends a later input of --join: a blank line, then its text without its metadata block (the
// joined document's metadata is the first input's).
bool append_without_metadata(std::string &joined, const std::string &text, int flags)
{
    const auto block = tolv::cli::metadata_block_length(text, flags);
    if (!block) return false;
    if (!joined.empty() && joined.back() != '\n') joined += '\n';
    if (!joined.empty()) joined += '\n';
    joined.append(text, *block);
    return true;
}

int usage_error(const std::string &message)
{
    say("tolv: " + message + "\nTry 'tolv --help' for more information.\n");
    return 2;
}

bool report_stdout_failure()
{
    say(std::string("tolv: cannot write standard output: ") + std::strerror(errno) + "\n");
    return false;
}

// Writes to standard output and closes it, so that a full disk or a closed pipe is an error
// (status 1) and never a silent success.
int finish_stdout(std::string_view text, int status)
{
    if (!tolv::cli::write_stdout(text) || !tolv::cli::close_stdout()) {
        report_stdout_failure();
        return 1;
    }
    return status;
}

int run(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = tolv::cli::parse_converter_options(args, error);
    if (!options) return usage_error(error);
    if (options->action == Action::Help) return finish_stdout(tolv::cli::converter_usage(), 0);
    if (options->action == Action::ListFormats)
        return finish_stdout(tolv::cli::format_list_text(), 0);
    if (options->action == Action::Version) {
        OwnedText version(tolv_version());
        return finish_stdout(std::string("tolv ") + version.get() + "\n", 0);
    }
    if (options->inputs.empty()) options->inputs.push_back("-");
    if (options->service && options->inputs.size() > 1 && !options->join)
        return usage_error(std::string("a ") + options->service->name +
                           " result is made from one input");
    if (options->service && options->service->binary && !options->output && isatty(STDOUT_FILENO))
        return usage_error(
            std::string("refusing to write the binary ") + options->service->name +
            " result to a terminal; name a file with -o FILE or redirect the output");
    if (options->output && tolv::cli::output_names_an_input(*options->output, options->inputs))
        return usage_error("the output " + *options->output + " is one of the inputs");

    // What the page options add is found before any input is read: a missing style sheet or
    // MathJax stops the command before it has done anything.
    std::string head_elements;
    if (options->page.any() && options->action == Action::Convert) {
        const auto elements = tolv::cli::page_head_elements(options->page, error);
        if (!elements) {
            say("tolv: " + error + "\n");
            return 1;
        }
        head_elements = *elements;
    }

    // Every input is read before anything is written: a read error leaves no output at all.
    std::vector<OwnedText> texts;
    for (const auto &name : options->inputs) {
        auto bytes = tolv::cli::read_input_bytes(name, error);
        if (!bytes) {
            say("tolv: " + error + "\n");
            return 1;
        }
        texts.push_back(decoded_input_text(name, *bytes));
    }
    // The names of the texts, for messages: a joined text is one.
    std::vector<std::string> names;
    for (const std::string &input : options->inputs) names.push_back(display_name(input));
    if (options->join && texts.size() > 1) {
        std::string joined(texts.front().get());
        for (size_t k = 1; k < texts.size(); ++k) {
            if (!append_without_metadata(joined, texts[k].get(), options->flags)) {
                say("tolv: cannot read the metadata of " + names[k] + ": the parse gave up\n");
                return 1;
            }
            texts[k].reset(); // each text is held once
        }
        texts.clear();
        texts.push_back(tolv::cli::owned_text_copy(joined));
        names = {"the joined inputs"};
    }
    for (size_t k = 0; k < texts.size() && !options->settings.empty(); ++k) {
        if (!apply_settings(*options, texts[k])) {
            say("tolv: cannot read the metadata of " + names[k] + ": the parse gave up\n");
            return 1;
        }
    }

    // A flat OpenDocument text that holds an image (every image's text has "![") has its frames
    // sized from the image files, which the services helper reads: the core reads no file.
    if (!options->service && options->action == Action::Convert && options->format == ODF_FORMAT &&
        texts.size() == 1 && std::strstr(texts.front().get(), "![") != nullptr)
        options->service = tolv::cli::service_format_named("odf");
    // The services helper converts the prepared text and writes the result: this process
    // becomes that program, or says why it cannot.
    if (options->service) {
        return tolv::cli::export_with_service(*options->service, options->flags,
                                              options->inputs.front(), texts.front().get(),
                                              options->output.value_or(""), options->image_folders);
    }

    // Every input is converted before anything is written: a failed conversion leaves no
    // output (and an existing output file as it was).
    std::string output;
    int status = 0;
    for (size_t k = 0; k < texts.size(); ++k) {
        Result result = process(*options, texts[k]);
        if (result.status != TOLV_STATUS_OK) {
            say("tolv: cannot convert " + names[k] + ": " + tolv_status_message(result.status) +
                "\n");
            return 1;
        }
        if (!head_elements.empty() &&
            !tolv::cli::insert_into_page_head(result.text, head_elements)) {
            say("tolv: cannot add to the page of " + names[k] + ": it has no head to add to\n");
            return 1;
        }
        if (result.absent) {
            // A failure says so, and a key that holds "=" was likely meant for --set.
            const std::string &key = options->metadata_key;
            say("tolv: " + names[k] + " has no metadata key '" + key + "'" +
                (key.find('=') != std::string::npos ? " (--set KEY=VALUE gives a key a value)"
                                                    : "") +
                "\n");
            status = 1;
        }
        output += result.text;
    }
    if (options->output) {
        if (!tolv::cli::write_output_file(*options->output, output, error)) {
            say("tolv: " + error + "\n");
            return 1;
        }
        return status;
    }
    return finish_stdout(output, status);
}

} // namespace

// The size from which the allocator maps a block of its own (see main).
constexpr int kMappedBlockBytes = 1 << 20;

// Out of memory anywhere, in the library (its status) or here (std::bad_alloc), is a failure
// with a message, never an abort.
int main(int argc, char **argv)
{
    // No fast bins: every conversion frees many small nodes between requests of 1 KiB (the first
    // size of every growable string), and each such request with fast-bin chunks about makes
    // the allocator consolidate them all: 7 % of the time on real documents.
    mallopt(M_MXFAST, 0);
    // Blocks of a megabyte and more (the text, the engine's buffers and cache, the output) are
    // mapped and given back when freed. Left to its moving threshold, the allocator raised it
    // past the size of the first large block freed, so that the next ones came from the heap
    // and their pages stayed with the process after their release: on 14 MB of text the
    // cache's table and the prepared text, freed before the writer runs, stayed resident under
    // the output (161 MiB against 139 MiB at the peak).
    mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes);
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc &) {
        std::fputs("tolv: out of memory\n", stderr);
        return 1;
    }
}
