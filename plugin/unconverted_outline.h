// unconverted_outline.h — what the preview shows for an OPML file that the outline style sheet
// could not convert, instead of the file's XML source.
#ifndef TOLV_PLUGIN_UNCONVERTED_OUTLINE_H
#define TOLV_PLUGIN_UNCONVERTED_OUTLINE_H

#include <string>
#include <string_view>

namespace tolv::plugin {

// libxml2 reads at most this many levels of element nesting; lifting the limit
// (XML_PARSE_HUGE) would lift its other safety limits on outside input as well, so a deeper
// outline is not converted.
constexpr int kXmlNestingLimit = 256;

// Whether the text is meant as an OPML document: its first element, after an optional
// byte-order mark, XML declaration, comments, processing instructions and document type,
// is "opml".
bool looksLikeOPML(std::string_view text);

// Whether libxml2 reads the text as a well-formed XML document (with the handler's options for
// outside input). An OPML file that reads so but gave no text is an empty outline, not a
// failure.
bool readableAsXML(const std::string &text);

// The Tolv text of the page shown in place of an outline that could not be converted.
std::string unconvertedOutlineText();

} // namespace tolv::plugin

#endif
