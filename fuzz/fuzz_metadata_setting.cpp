// Fuzz target: tolv's --set and --join on a document's metadata block (cli/convert/
// document_metadata.h). The first bytes are the options (fuzz_options.h; the format byte is
// unused); the text's first line is the --set argument KEY=VALUE, the rest the document. Once
// the pair is set, the library must read VALUE (its blanks at either end aside) for KEY, and
// the block's length must lie within the text.
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/convert/document_metadata.h"
#include "fuzz/fuzz_options.h"
#include "tolv/owned_text.h"

namespace {

std::string trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return "";
    return std::string(text.substr(first, text.find_last_not_of(" \t") + 1 - first));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const tolv::fuzz::Options options = tolv::fuzz::read_options(data, size);
    const size_t line_end = options.text.find('\n');
    const std::string argument = options.text.substr(0, line_end);
    std::string text = line_end == std::string::npos ? "" : options.text.substr(line_end + 1);
    if (text.find('\0') != std::string::npos) return 0; // the command's texts hold no NUL

    const auto length = tolv::cli::metadata_block_length(text, options.extensions);
    if (length && *length > text.size()) std::abort();

    std::string error;
    const auto setting = tolv::cli::parse_metadata_setting(argument, options.extensions, error);
    if (!setting || !tolv::cli::set_metadata(text, *setting, options.extensions)) return 0;
    const tolv::OwnedText value(
        extract_metadata_value(text.c_str(), options.extensions, setting->key.c_str()));
    if (!value || trimmed(value.get()) != trimmed(setting->value)) std::abort();
    return 0;
}
