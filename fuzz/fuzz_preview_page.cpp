// Fuzz target: the preview page of any text, as the plug-in and the host make it: the title
// block of its metadata, the wrapped page's title, the style sheet and base, then the finish
// (MathJax, highlight.js, the policy). Of a text without "<" (so no raw HTML can make a header
// element of its own), the title block holds nothing but its own elements: the metadata's
// markup characters were escaped. The finished page always has its policy.
#include <cstdint>
#include <string>

#include "document/tolv_string.h"
#include "platform/text.h"
#include "previewpage/finished_page.h"
#include "previewpage/preview_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    auto document = tolv::TolvString::initWithString(tolv::platform::fromUTF8(text));
    const std::string page =
        tolv::preview::previewPageOfDocument(*document, "/notes/doc.md", "p{}");
    const size_t block = page.find("<header class=\"title-block\">\n");
    if (block != std::string::npos && text.find('<') == std::string::npos) {
        const size_t end = page.find("</header>\n", block);
        if (end == std::string::npos) __builtin_trap();
        // Only the block's own elements: any "<" of the metadata was escaped.
        const std::string inside = page.substr(block + 29, end - block - 29);
        for (size_t at = inside.find('<'); at != std::string::npos; at = inside.find('<', at + 1)) {
            const std::string tag = inside.substr(at, 4);
            if (tag != "<h1 " && tag != "</h1" && tag != "<p c" && tag != "</p>") __builtin_trap();
        }
    }
    const std::string finished = tolv::preview::finishedPage(page, tolv::preview::PageSettings{});
    if (finished.find("Content-Security-Policy") == std::string::npos) __builtin_trap();
    return 0;
}
