// tolv_string.cpp — construction, conversion cache and HTML wrappers of TolvString.
#include "document/tolv_string.h"

#include <cstdlib>
#include <exception>

#include "document/document_resources.h"
#include "document/mathjax.h"
#include "platform/log.h"
#include "platform/user_defaults.h"
#include "xslt/xslt_handler.h"

namespace tolv {

namespace {

using platform::String;
using platform::StringView;

// True while a library call started by hasMetadata, the metadata services or tolvVersion is
// running. An indicator for hosts, not a lock: canBeginParse never refuses. Atomic only so that
// reading it from another thread is well defined.
std::atomic<bool> parseInProgress{false};

constexpr std::u16string_view kDoctype = u"<!DOCTYPE html>";
constexpr std::u16string_view kPageToTitle = u"<!DOCTYPE html>\n\t<html>\n\t<head>\n\t<title>";
constexpr std::u16string_view kTitleToBody =
    u"</title>\n\t<meta charset=\"utf-8\"/>\n\t</head>\n<body>\n";
// A wrapped page's title is for a tab or a window: a long heading is cut at this many UTF-16
// units.
constexpr size_t kLongestTitle = 200;
constexpr std::u16string_view kPageEnd = u"\n</body></html>\n";
// What follows the body's content in a complete document from the library.
constexpr size_t kLibraryDocumentEndLength = sizeof("\n" TOLV_HTML_PAGE_CLOSING) - 1;

bool startsWithDoctype(const String &html)
{
    return html.size() >= kDoctype.size() &&
           StringView(html).substr(0, kDoctype.size()) == kDoctype;
}

std::optional<String> transformWithStyleSheet(const String &text,
                                              const std::optional<std::string> &styleSheetPath)
{
    if (!styleSheetPath) return std::nullopt;
    try {
        XSLTHandler handler;
        auto result =
            handler.parseStringWithStyleSheetPath(text, platform::fromUTF8(*styleSheetPath));
        // An empty result counts as nothing: taking it would silently drop the document's text.
        if (result && !result->empty()) return result;
    } catch (const std::exception &) {
        platform::log("error transforming text with style sheet.");
    }
    return std::nullopt;
}

// The text of an HTML fragment, its tags dropped and its runs of white space made single
// spaces, up to kLongestTitle units. Character references stay as they are: the title element
// reads them as the text did.
String visibleText(StringView html)
{
    String text;
    bool inTag = false, space = false;
    for (char16_t c : html) {
        if (inTag || c == u'<') {
            inTag = c != u'>';
            continue;
        }
        if (c == u' ' || c == u'\n' || c == u'\t' || c == u'\r') {
            space = !text.empty();
            continue;
        }
        if (text.size() + (space ? 1 : 0) >= kLongestTitle) break;
        if (space) text += u' ';
        space = false;
        text += c;
    }
    // No half of a surrogate pair at the cut.
    if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
    return text;
}

// The title of a page the library did not make whole: the text of its first heading, as the
// library titles a complete page without a Title; empty without one (the ePub book then calls
// itself "Untitled", the preview names its file).
String pageTitle(const String &html)
{
    for (size_t at = html.find(u"<h"); at != String::npos; at = html.find(u"<h", at + 2)) {
        if (at + 3 >= html.size() || html[at + 2] < u'1' || html[at + 2] > u'6') continue;
        if (html[at + 3] != u'>' && html[at + 3] != u' ') continue;
        const size_t start = html.find(u'>', at);
        const String close = String(u"</h") + html[at + 2] + u'>';
        const size_t end = start == String::npos ? String::npos : html.find(close, start);
        if (end == String::npos) break;
        return visibleText(StringView(html).substr(start + 1, end - start - 1));
    }
    return {};
}

} // namespace

// ---- Initialisers ------------------------------------------------------------------------------

TolvString::TolvString() : htmlmap_(mk_syncmap())
{
    for (size_t i = 0; const tolv_format_info *format = tolv_format_at(i); ++i) {
        converted_.try_emplace(format->code);
    }
}

void TolvString::setConvertedString(int format, Text value)
{
    auto slot = converted_.find(format);
    if (slot != converted_.end()) slot->second.set(std::move(value));
}

TolvString::~TolvString() = default;

std::shared_ptr<TolvString> TolvString::init()
{
    return std::shared_ptr<TolvString>(new TolvString());
}

std::shared_ptr<TolvString> TolvString::initWithString(const String &text)
{
    auto document = init();
    document->setString(std::make_shared<String>(text));
    document->setReadonly(false);
    return document;
}

std::shared_ptr<TolvString> TolvString::initWithMutableStringPointer(MutableText text)
{
    auto document = init();
    document->setString(std::move(text));
    document->setReadonly(false);
    return document;
}

std::shared_ptr<TolvString> TolvString::initWithStringPointer(MutableText text)
{
    auto document = init();
    document->setString(std::move(text));
    document->setReadonly(true);
    return document;
}

std::shared_ptr<TolvString> TolvString::initWithOPML(const String &text)
{
    auto path = documentResourcePath("opml2tolv", "xslt");
    auto document = initWithString(transformWithStyleSheet(text, path).value_or(text));
    return document;
}

std::shared_ptr<TolvString> TolvString::initWithOPMLPathToStylesheet(const String &text,
                                                                     const String &styleSheetPath)
{
    return initWithString(
        transformWithStyleSheet(text, platform::toUTF8(styleSheetPath)).value_or(text));
}

std::shared_ptr<TolvString> TolvString::initWithHTML(const String &html)
{
    auto path = documentResourcePath("tolv", "xslt");
    return initWithString(transformWithStyleSheet(html, path).value_or(html));
}

// ---- Class methods -----------------------------------------------------------------------------

void TolvString::setParseInProgress(bool value)
{
    parseInProgress.store(value);
}

bool TolvString::isStillParsing()
{
    return parseInProgress.load();
}

bool TolvString::canBeginParse()
{
    return true;
}

int32_t TolvString::criticFlagsForMode(int32_t mode)
{
    switch (mode) {
    case CriticHighlight:
        return FLAG_CRITIC_ACCEPT | FLAG_CRITIC_REJECT;
    case CriticReject:
        return FLAG_CRITIC_REJECT;
    case CriticAccept:
        return FLAG_CRITIC_ACCEPT;
    default:
        return 0;
    }
}

// ---- Conversion --------------------------------------------------------------------------------

void TolvString::updateConvertedStringForType(int type)
{
    MutableText source = string();
    if (!source) return;

    // The source itself is the SOURCE_FORMAT form, and RTF is HTML converted further.
    const int libraryFormat = type == RTF_FORMAT ? HTML_FORMAT : type;
    // A code the library does not know would end the process there.
    if (!tolv_format_known(libraryFormat)) return;

    std::string input;
    try {
        std::string prefix;
        if (platform::UserDefaults::standardUserDefaults().boolForKey("addMathJax")) {
            prefix = mathJaxMetadataLine(mathJaxLoaderAddress());
            // Without metadata of its own the document gets the line as a metadata block of
            // its own; otherwise the line joins the document's block.
            if (!hasMetadata()) prefix += "\n";
        }
        input = prefix + platform::toUTF8(*source);
    } catch (const std::exception &) {
        platform::log("error in updateConvertedStringForType.");
        return;
    }

    // Bitwise or rather than a sum: flags the caller already set must not carry into others.
    const int flags = extensions() | criticFlagsForMode(highlightCriticMarkup());

    // The status form, so that an abandoned parse is never stored as the document (its
    // failure message is text a document may also hold).
    tolv_status status = TOLV_STATUS_OK;
    char *converted = tolv_markdown_to_string_status(input.c_str(), flags, libraryFormat, &status);
    parseInProgress.store(false);
    if (converted == nullptr) {
        platform::log("error converting markdown_to_string");
        return;
    }

    Text result;
    try {
        result = platform::fromUTF8(converted);
    } catch (const std::exception &) {
        platform::log("error converting markdown_to_string");
    }
    std::free(converted);
    if (!result) return;

    setConvertedString(libraryFormat, std::move(result));
    if (type == RTF_FORMAT) setRtfString(rtfForHTML());
}

TolvString::Text TolvString::convertedStringForType(int type) const
{
    if (type == SOURCE_FORMAT) {
        MutableText source = string();
        if (!source) return std::nullopt;
        return *source;
    }
    auto slot = converted_.find(type);
    return slot == converted_.end() ? std::nullopt : slot->second.get();
}

TolvString::String TolvString::completeHTML()
{
    updateConvertedStringForType(HTML_FORMAT);
    String html = htmlString().value_or(String());
    if (startsWithDoctype(html)) return html;
    const String title = pageTitle(html);
    String page;
    page.reserve(kPageToTitle.size() + title.size() + kTitleToBody.size() + html.size() +
                 kPageEnd.size());
    page.append(kPageToTitle);
    page.append(title);
    page.append(kTitleToBody);
    page.append(html);
    page.append(kPageEnd);
    return page;
}

TolvString::String TolvString::snippetHTML()
{
    updateConvertedStringForType(HTML_FORMAT);
    String html = htmlString().value_or(String());
    if (!startsWithDoctype(html)) return html;
    size_t body = html.find(u"<body>");
    String snippet = body == String::npos ? html : html.substr(body + 6);
    if (snippet.size() >= kLibraryDocumentEndLength) {
        snippet.resize(snippet.size() - kLibraryDocumentEndLength);
    } else {
        snippet.clear();
    }
    return snippet;
}

TolvString::Text TolvString::tolvVersion()
{
    parseInProgress.store(true);
    char *version = tolv_version();
    parseInProgress.store(false);
    if (version == nullptr) {
        platform::log("error retrieving Tolv library version.");
        return std::nullopt;
    }
    String text = platform::fromUTF8(version);
    std::free(version);
    return text;
}

bool TolvString::hasMetadata()
{
    std::string utf8;
    try {
        MutableText source = string();
        if (!source) return false;
        utf8 = platform::toUTF8(*source);
    } catch (const std::exception &) {
        platform::log("error converting string for hasMetadata");
        return true;
    }
    // The library's C functions never throw: only the text's conversion above can.
    parseInProgress.store(true);
    const bool found = has_metadata(utf8.c_str(), 0);
    parseInProgress.store(false);
    return found;
}

} // namespace tolv
