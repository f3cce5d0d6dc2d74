// Fuzz target: the metadata entry points. The first bytes are the options (fuzz_options.h; the
// format byte is unused); the key to look up is the text's first line, the document the rest.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const tolv::fuzz::Options options = tolv::fuzz::read_options(data, size);
    const size_t line_end = options.text.find('\n');
    const std::string key = options.text.substr(0, line_end);
    const std::string text = line_end == std::string::npos ? "" : options.text.substr(line_end + 1);
    (void)has_metadata(text.c_str(), options.extensions);
    std::free(extract_metadata_keys(text.c_str(), options.extensions));
    std::free(extract_metadata_value(text.c_str(), options.extensions, key.c_str()));
    return 0;
}
