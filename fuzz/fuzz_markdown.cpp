// Fuzz target: markdown_to_string over every format and extension-flag combination, the
// options taken from the first bytes of the input (fuzz_options.h); and the form that is handed
// its text (tolv_markdown_to_string_status_handed), which must give the same bytes and free the
// text whatever the outcome.
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const tolv::fuzz::Options options = tolv::fuzz::read_options(data, size);
    char *out = markdown_to_string(options.text.c_str(), options.extensions, options.format);
    tolv_status status = TOLV_STATUS_OK;
    char *handed = tolv_markdown_to_string_status_handed(
        strdup(options.text.c_str()), options.extensions, options.format, &status);
    // A deadline may pass in one conversion and not in the other; answers of both must agree,
    // unless e-mail addresses are obfuscated: each character's reference is drawn at random.
    const bool lent_answered = !out || std::strcmp(out, TOLV_PARSE_FAILURE_MESSAGE) != 0;
    const bool deterministic = !(options.extensions & FLAG_OBFUSCATE);
    if (deterministic && lent_answered && status == TOLV_STATUS_OK &&
        std::strcmp(out ? out : "", handed ? handed : "") != 0)
        __builtin_trap();
    std::free(out);
    std::free(handed);
    return 0;
}
