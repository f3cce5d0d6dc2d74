// TolvString's rich-text form: the complete HTML page read into attributed text and written
// as RTF. Under Critic highlighting the page shows the changes highlighted, so the RTF does.
#include <exception>

#include "document/tolv_string.h"
#include "platform/log.h"
#include "richtext/html_import.h"
#include "richtext/rtf_writer.h"

namespace tolv {

std::optional<richtext::AttributedString> TolvString::rtfForHTML()
{
    try {
        if (!string()) return std::nullopt;
        const String page = completeHTML();
        // A conversion that failed stores nothing: an empty text would pass for the document.
        if (!htmlString()) {
            platform::log("error converting the document for rtfForHTML");
            return std::nullopt;
        }
        auto text = richtext::attributedStringFromHTML(platform::toUTF8(page));
        if (!text) platform::log("error reading the HTML page for rtfForHTML");
        return text;
    } catch (const std::exception &) {
        platform::log("error in rtfForHTML.");
        return std::nullopt;
    }
}

std::optional<std::string> TolvString::rtfData(richtext::RtfPictureFiles *pictures)
{
    const auto text = rtfForHTML();
    if (!text) return std::nullopt;
    try {
        return richtext::rtfFromAttributedString(*text, pictures);
    } catch (const std::exception &) {
        platform::log("error in rtfData.");
        return std::nullopt;
    }
}

} // namespace tolv
