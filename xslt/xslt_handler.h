// xslt_handler.h — XSLT 1.0 transformations through libxslt.
//
//   XSLTHandler handler;
//   handler.parseFileWithStyleSheet(xmlPath, styleSheetPath)
//   handler.parseStringWithStyleSheetPath(xmlText, styleSheetPath)
//   handler.parseStringWithStyleSheet(xmlText, styleSheetText)
//
// Each applies the style sheet (without parameters) to the XML and answers the result
// serialised with the style sheet's output settings, decoded as UTF-8; nullopt when the input
// is not well-formed XML (the file variant logs "loaded file is not XML"), when the style sheet
// cannot be loaded, or when the transformation yields no document.
//
// The input document is untrusted: it is parsed without network access and without loading
// any external DTD or external entity (from disk or network); its internal entities are
// substituted. Style sheets are ours and load as libxslt loads them.
//
// Every transformation releases libxml2's and libxslt's process-wide state afterwards, so
// transformations are serialised by a process-wide mutex: several threads may call the handler
// at once. Any other code that uses libxml2 or libxslt must hold libraryMutex() while it does.
#ifndef TOLV_XSLT_XSLT_HANDLER_H
#define TOLV_XSLT_XSLT_HANDLER_H

#include <mutex>
#include <optional>

#include "platform/text.h"

namespace tolv {

class XSLTHandler {
public:
    std::optional<platform::String> parseFileWithStyleSheet(const platform::String &path,
                                                            const platform::String &styleSheetPath);
    std::optional<platform::String>
    parseStringWithStyleSheetPath(const platform::String &text,
                                  const platform::String &styleSheetPath);
    std::optional<platform::String> parseStringWithStyleSheet(const platform::String &text,
                                                              const platform::String &styleSheet);

    static std::mutex &libraryMutex();
};

} // namespace tolv

#endif
