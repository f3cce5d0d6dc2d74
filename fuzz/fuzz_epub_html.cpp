// Fuzz target: any bytes read as the page of a book. The result, when there is one, must be
// well-formed XML (the book's style sheets read it so) without a script element or an event
// handler attribute.
#include <libxml/parser.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "richtext/epub_html.h"
#include "xslt/xslt_handler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view page(reinterpret_cast<const char *>(data), size);
    const auto ready = tolv::richtext::bookReadyHTML(page);
    if (!ready) return 0;
    if (ready->find("<script") != std::string::npos ||
        ready->find(" onload=") != std::string::npos ||
        ready->find(" onclick=") != std::string::npos)
        std::abort();
    std::lock_guard lock(tolv::XSLTHandler::libraryMutex());
    xmlDoc *document =
        xmlReadMemory(ready->data(), static_cast<int>(ready->size()), nullptr, "UTF-8",
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    if (!document) std::abort();
    xmlFreeDoc(document);
    return 0;
}
