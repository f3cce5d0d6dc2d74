// XSLT transformations: load the style sheet, parse the input, apply, serialise, free, and
// release the libraries' process-wide state, all under one process-wide lock.
#include "xslt/xslt_handler.h"

#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <climits>
#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/log.h"

namespace tolv {

namespace {

using platform::String;

struct StyleSheetDeleter {
    void operator()(xsltStylesheetPtr style) const { xsltFreeStylesheet(style); }
};
struct DocumentDeleter {
    void operator()(xmlDocPtr document) const { xmlFreeDoc(document); }
};
using StyleSheet = std::unique_ptr<xsltStylesheet, StyleSheetDeleter>;
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

// A previewed or imported document is outside input: it must not make us read other files or
// reach the network. Its parse therefore never loads an external DTD subset or an external
// entity (whatever libxml2's process-wide defaults say) and has no network access; internal
// entities are still substituted so that their text reaches the style sheet. Parse errors are
// expected (most previewed files are not XML) and are not printed.
constexpr int InputParseOptions =
    XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Answering no input makes libxml2 treat the entity or DTD as one that failed to load.
xmlParserInputPtr refuseExternalEntity(const char *, const char *, xmlParserCtxtPtr)
{
    return nullptr;
}

// Installs the refusing loader for the parse of one input document (the lock of the handler
// is held, and no other libxml2 use may overlap with it anyway).
class RefuseExternalEntities {
public:
    RefuseExternalEntities() : previous_(xmlGetExternalEntityLoader())
    {
        xmlSetExternalEntityLoader(refuseExternalEntity);
    }
    ~RefuseExternalEntities() { xmlSetExternalEntityLoader(previous_); }
    RefuseExternalEntities(const RefuseExternalEntities &) = delete;
    RefuseExternalEntities &operator=(const RefuseExternalEntities &) = delete;

private:
    xmlExternalEntityLoader previous_;
};

// encoding is null for file bytes (the document's own declaration or mark decides) and
// "UTF-8" for text we encoded ourselves, whatever encoding its declaration still names.
Document parseInput(const std::string &bytes, const char *url, const char *encoding)
{
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return nullptr;
    RefuseExternalEntities guard;
    return Document(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), url, encoding,
                                  InputParseOptions));
}

constexpr const char *OurUTF8 = "UTF-8";

StyleSheet loadStyleSheetFile(const std::string &path)
{
    return StyleSheet(xsltParseStylesheetFile(reinterpret_cast<const xmlChar *>(path.c_str())));
}

// The same parse options libxslt uses for a style-sheet file, so a style sheet in memory
// behaves like the same text read from a file.
StyleSheet loadStyleSheetText(const std::string &text)
{
    if (text.size() > static_cast<size_t>(INT_MAX)) return nullptr;
    xmlDocPtr document = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, OurUTF8,
                                       XSLT_PARSE_OPTIONS);
    if (!document) return nullptr;
    xsltStylesheetPtr style = xsltParseStylesheetDoc(document);
    // On success the style sheet owns the document; on failure it is still ours.
    if (!style) xmlFreeDoc(document);
    return StyleSheet(style);
}

std::optional<String> transform(const StyleSheet &style, const Document &input)
{
    Document result(xsltApplyStylesheet(style.get(), input.get(), nullptr));
    if (!result) return std::nullopt;
    xmlChar *buffer = nullptr;
    int length = 0;
    const int status = xsltSaveResultToString(&buffer, &length, result.get(), style.get());
    std::optional<String> text;
    if (status == 0) {
        text = buffer ? platform::fromUTF8(std::string_view(reinterpret_cast<char *>(buffer),
                                                            static_cast<size_t>(length)))
                      : String();
    }
    xmlFree(buffer);
    return text;
}

// Runs one transformation under the lock and releases the libraries' global state after it,
// whatever the outcome.
template <typename Work> std::optional<String> serialised(Work work)
{
    std::lock_guard lock(XSLTHandler::libraryMutex());
    // The EXSLT extension functions are unregistered by each clean-up, so they are registered
    // again for every transformation.
    exsltRegisterAll();
    std::optional<String> result = work();
    xsltCleanupGlobals();
    xmlCleanupParser();
    return result;
}

} // namespace

std::mutex &XSLTHandler::libraryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<String> XSLTHandler::parseFileWithStyleSheet(const String &path,
                                                           const String &styleSheetPath)
{
    const std::string file = platform::toUTF8(path);
    const std::string sheet = platform::toUTF8(styleSheetPath);
    return serialised([&]() -> std::optional<String> {
        StyleSheet style = loadStyleSheetFile(sheet);
        if (!style) return std::nullopt;
        // The file is read here rather than by libxml2, so that the refusing entity loader
        // needs no exception for the document itself.
        const auto bytes = platform::readFileBytes(file);
        Document input = bytes ? parseInput(*bytes, file.c_str(), nullptr) : nullptr;
        if (!input) {
            platform::log("loaded file is not XML");
            return std::nullopt;
        }
        return transform(style, input);
    });
}

std::optional<String> XSLTHandler::parseStringWithStyleSheetPath(const String &text,
                                                                 const String &styleSheetPath)
{
    const std::string bytes = platform::toUTF8(text);
    const std::string sheet = platform::toUTF8(styleSheetPath);
    return serialised([&]() -> std::optional<String> {
        StyleSheet style = loadStyleSheetFile(sheet);
        if (!style) return std::nullopt;
        Document input = parseInput(bytes, nullptr, OurUTF8);
        if (!input) return std::nullopt;
        return transform(style, input);
    });
}

std::optional<String> XSLTHandler::parseStringWithStyleSheet(const String &text,
                                                             const String &styleSheet)
{
    const std::string bytes = platform::toUTF8(text);
    const std::string sheet = platform::toUTF8(styleSheet);
    return serialised([&]() -> std::optional<String> {
        StyleSheet style = loadStyleSheetText(sheet);
        if (!style) return std::nullopt;
        Document input = parseInput(bytes, nullptr, OurUTF8);
        if (!input) return std::nullopt;
        return transform(style, input);
    });
}

} // namespace tolv
