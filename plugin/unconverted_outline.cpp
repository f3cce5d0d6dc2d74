// unconverted_outline.cpp — see unconverted_outline.h.
#include "plugin/unconverted_outline.h"

#include "platform/text.h"
#include "xslt/xslt_handler.h"

namespace tolv::plugin {

namespace {

// Decides whether a text is an OPML outline, whether it parses as XML, and what to show when it
// cannot be converted. looksLikeOPML is a cheap scan that strips the prolog through skipProlog and
// looks at the first tag, while readableAsXML runs the real parser with a trivial style sheet.
bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Skips white space and one construct that may stand before the root element; false when
// there is none left to skip.
bool skipProlog(std::string_view &text)
{
    size_t at = 0;
    while (at < text.size() && isXmlSpace(text[at])) ++at;
    // Done even when the answer is false, so the caller is left with text starting at the root
    // element.
    text.remove_prefix(at);
    std::string_view end;
    if (text.substr(0, 4) == "<!--")
        end = "-->";
    else if (text.substr(0, 2) == "<?")
        end = "?>";
    else if (text.substr(0, 9) == "<!DOCTYPE")
        end = ">";
    else
        return false;
    size_t close = text.find(end);
    // A construct that is never closed swallows the rest of the text, which ends the caller's loop
    // at the next call.
    text.remove_prefix(close == std::string_view::npos ? text.size() : close + end.size());
    return true;
}

// Answers one fixed word for any document it is given.
constexpr char kReadableSheet[] =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
    "<xsl:output method=\"text\"/><xsl:template match=\"/\">read</xsl:template>"
    "</xsl:stylesheet>";

} // namespace

bool readableAsXML(const std::string &text)
{
    XSLTHandler handler;
    auto result = handler.parseStringWithStyleSheet(platform::fromUTF8(text),
                                                    platform::fromUTF8(kReadableSheet));
    // The sheet writes "read" even for a document without any text, which tells an empty outline
    // from one that failed to parse.
    return result && platform::toUTF8(*result) == "read";
}

bool looksLikeOPML(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    while (skipProlog(text)) {
    }
    // The length test guards the read of text[5] below.
    if (text.substr(0, 5) != "<opml" || text.size() == 5) return false;
    // The name must end here: "<opml>" and "<opml version" pass, "<opmlx>" does not.
    const char next = text[5];
    return isXmlSpace(next) || next == '>' || next == '/';
}

std::string unconvertedOutlineText()
{
    return "Title: Outline not shown\n\n"
           "# This outline could not be shown\n\n"
           "The file is an OPML outline, but it could not be read as XML, so it is not shown "
           "here. An outline nested more than " +
           std::to_string(kXmlNestingLimit) +
           " levels deep is more than the XML reader accepts; a file that is not well-formed "
           "XML cannot be read either.\n";
}

} // namespace tolv::plugin
