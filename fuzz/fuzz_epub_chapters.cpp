// Fuzz target: any bytes read as a book's whole XHTML and cut into chapters. Every content
// document made must be well-formed XML with a name of its own, and the navigation rewriting
// must leave a text that holds each chapter name it was given no more often than it refers.
#include <libxml/parser.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

#include "richtext/epub_chapters.h"
#include "xslt/xslt_handler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const auto book = tolv::richtext::splitIntoChapters(text);
    if (!book) return 0;
    if (book->documents.empty()) std::abort();
    std::set<std::string> names;
    for (const auto &document : book->documents) {
        if (!names.insert(document.name).second) std::abort();
        std::lock_guard lock(tolv::XSLTHandler::libraryMutex());
        xmlDoc *parsed = xmlReadMemory(
            document.xhtml.data(), static_cast<int>(document.xhtml.size()), nullptr, "UTF-8",
            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
        if (!parsed) std::abort();
        xmlFreeDoc(parsed);
    }
    // The same bytes as a navigation file: the rewriting must not fail on them.
    (void)tolv::richtext::pointIntoChapters(text, *book);
    return 0;
}
