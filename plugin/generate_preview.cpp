// generate_preview.cpp — the preview of one file: Tolv (or OPML) text to a complete HTML page
// with the bundle's style sheet and a base element, handed to the host as HTML data.
#include <exception>
#include <optional>
#include <string>

#include "document/tolv_string.h"
#include "platform/files.h"
#include "platform/log.h"
#include "plugin/plugin_instance.h"
#include "plugin/unconverted_outline.h"
#include "pluginmodel/bundle.h"
#include "previewpage/preview_page.h"

namespace {

using tolv::platform::String;
namespace cf = tolv::pluginmodel::cf;

// Any address inside the plug-in: resources come from the bundle holding this library, never
// from the host program's.
const char pluginAnchor = 0;

std::optional<std::string> pluginResourcePath(std::string_view name, std::string_view type)
{
    auto bundle = tolv::pluginmodel::Bundle::containing(&pluginAnchor);
    if (!bundle) return std::nullopt;
    return bundle->pathForResource(name, type);
}

std::string buildPreviewPage(CFURLRef url)
{
    const std::string path = cf::urlPath(url);
    if (tolv_plugin_debug) {
        CFStringRef name = CFURLCopyLastPathComponent(url);
        tolv::platform::logFormat("attempt quicklook for %s", cf::stringValue(name).c_str());
        if (name != nullptr) CFRelease(name);
    }

    // An unreadable file previews as an empty document.
    String text = tolv::platform::readFileWithDetectedEncoding(path).value_or(String());
    if (tolv_plugin_debug) tolv::platform::logFormat("'%s'", tolv::platform::toUTF8(text).c_str());

    const std::string styleSheetPath = pluginResourcePath("opml2tolv", "xslt").value_or("");
    if (tolv_plugin_debug) tolv::platform::logFormat("%s", styleSheetPath.c_str());

    auto document = tolv::TolvString::initWithOPMLPathToStylesheet(
        text, tolv::platform::fromUTF8(styleSheetPath));
    // An outline the style sheet could not convert comes back as its XML source: say so
    // instead of showing that (an empty outline, readable but without text, shows nothing).
    const std::string utf8 = tolv::platform::toUTF8(text);
    if (tolv::plugin::looksLikeOPML(utf8)) {
        auto source = document->string();
        if (source && tolv::platform::toUTF8(*source) == utf8) {
            const bool empty = tolv::plugin::readableAsXML(utf8);
            document = tolv::TolvString::initWithString(tolv::platform::fromUTF8(
                empty ? std::string() : tolv::plugin::unconvertedOutlineText()));
        }
    }
    if (tolv_plugin_debug) {
        auto source = document->string();
        tolv::platform::logFormat("'%s'", source ? tolv::platform::toUTF8(*source).c_str() : "");
    }

    std::string css;
    if (auto cssPath = pluginResourcePath("tolv", "css")) {
        if (auto cssText = tolv::platform::readFileAsUTF8(*cssPath)) {
            css = tolv::platform::toUTF8(*cssText);
        }
    }
    const std::string page = tolv::preview::previewPageOfDocument(*document, path, css);

    if (tolv_plugin_debug) tolv::platform::logFormat("quicklook: '%s'", page.c_str());
    return page;
}

void handPageToHost(QLPreviewRequestRef preview, const std::string &page)
{
    CFDataRef data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8 *>(page.data()),
                                  static_cast<CFIndex>(page.size()));
    CFDictionaryRef properties =
        CFDictionaryCreate(kCFAllocatorDefault, nullptr, nullptr, 0, nullptr, nullptr);
    QLPreviewRequestSetDataRepresentation(preview, data, kUTTypeHTML, properties);
    if (properties != nullptr) CFRelease(properties);
    if (data != nullptr) CFRelease(data);
}

} // namespace

OSStatus GeneratePreviewForURL(void * /*thisInterface*/, QLPreviewRequestRef preview, CFURLRef url,
                               CFStringRef /*contentTypeUTI*/, CFDictionaryRef /*options*/)
{
    if (preview == nullptr) return kQLReturnNoError;
    // Nothing may escape into the host: a failure still answers with a page (an empty one).
    try {
        handPageToHost(preview, buildPreviewPage(url));
    } catch (const std::exception &error) {
        tolv::platform::logFormat("quicklook preview failed: %s", error.what());
        try {
            handPageToHost(preview,
                           tolv::platform::toUTF8(tolv::TolvString::init()->completeHTML()));
        } catch (...) {
        }
    } catch (...) {
        tolv::platform::log("quicklook preview failed");
    }
    return kQLReturnNoError;
}

void CancelPreviewGeneration(void * /*thisInterface*/, QLPreviewRequestRef /*preview*/) {}

// The plug-in makes no thumbnails.
OSStatus GenerateThumbnailForURL(void * /*thisInterface*/, QLThumbnailRequestRef /*thumbnail*/,
                                 CFURLRef /*url*/, CFStringRef /*contentTypeUTI*/,
                                 CFDictionaryRef /*options*/, CGSize /*maxSize*/)
{
    return kQLReturnNoError;
}

void CancelThumbnailGeneration(void * /*thisInterface*/, QLThumbnailRequestRef /*thumbnail*/) {}
