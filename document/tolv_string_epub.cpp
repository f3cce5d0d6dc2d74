// TolvString's ePub export: the complete page, packed as a book.
#include "document/tolv_string.h"

#include "platform/log.h"
#include "richtext/epub.h"

namespace tolv {

std::optional<std::string> TolvString::ePubWithBaseURL(const String &baseURL)
{
    const String page = completeHTML();
    // A conversion that failed stores nothing: an empty book would pass for the document.
    if (!htmlString()) {
        platform::log(kUnconvertedDocument);
        return std::nullopt;
    }
    return richtext::ePubWithBaseURL(page, baseURL);
}

} // namespace tolv
