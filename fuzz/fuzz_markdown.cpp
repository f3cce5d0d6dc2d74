// Fuzz target: markdown_to_string over every format and extension-flag combination, the
// options taken from the first bytes of the input (fuzz_options.h).
#include <cstdlib>

#include "fuzz/fuzz_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const tolv::fuzz::Options options = tolv::fuzz::read_options(data, size);
    char *out = markdown_to_string(options.text.c_str(), options.extensions, options.format);
    std::free(out);
    return 0;
}
