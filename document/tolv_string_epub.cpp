// TolvString's ePub export: the complete page, packed as a book.
#include "document/tolv_string.h"

#include "richtext/epub.h"

namespace tolv {

std::optional<std::string> TolvString::ePubWithBaseURL(const String& baseURL) {
    return richtext::ePubWithBaseURL(completeHTML(), baseURL);
}

}  // namespace tolv
