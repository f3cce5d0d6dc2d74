// Fuzz target: the HTML importer and the RTF writer over arbitrary bytes read as a page. The
// attributed text's runs must cover it exactly, and the RTF must balance its groups and hold
// only ASCII.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "richtext/html_import.h"
#include "richtext/rtf_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view page(reinterpret_cast<const char *>(data), size);
    const auto text = tolv::richtext::attributedStringFromHTML(page);
    if (!text) return 0;
    int64_t covered = 0;
    for (const auto &[range, attributes] : text->runs()) {
        if (range.location != covered || range.length <= 0) std::abort();
        covered += range.length;
    }
    if (covered != text->length()) std::abort();
    const std::string rtf = tolv::richtext::rtfFromAttributedString(*text);
    int depth = 0;
    for (size_t i = 0; i < rtf.size(); ++i) {
        if (static_cast<unsigned char>(rtf[i]) >= 0x80) std::abort();
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
        if (depth < 0) std::abort();
    }
    if (depth != 0) std::abort();
    return 0;
}
