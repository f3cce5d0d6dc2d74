// Review marks in RTF: inserted and deleted runs as revisions (\revised, \deleted, with a
// revision table), which LibreOffice and Word read as tracked changes, and a reviewer's comment
// as an annotation. The HTML importer marks the runs (AttributeKey::Revision, from the ins and
// del elements of the page, and AttributeKey::Comment, from its comment spans); the RTF writer
// asks here how to write them.
#ifndef TOLV_RICHTEXT_RTF_REVISIONS_H
#define TOLV_RICHTEXT_RTF_REVISIONS_H

#include <string>

#include "richtext/text_attributes.h"

namespace tolv::richtext {

// The values of AttributeKey::Revision.
inline constexpr int64_t kInsertedRevision = 1;
inline constexpr int64_t kDeletedRevision = 2;

// The revision control words of a run with `attributes` (none for a run that is no revision);
// true when there were some, so that the document gets its revision table.
bool appendRevisionProperties(std::string &out, const Attributes &attributes);

// Whether the run is a comment's text, which is written as an annotation in place.
bool isComment(const Attributes &attributes);

// What opens and closes a comment's annotation around its escaped text.
inline constexpr char kAnnotationOpening[] =
    "{\\*\\atnid R}{\\*\\atnauthor Reviewer}\\chatn{\\*\\annotation\\pard\\plain ";
inline constexpr char kAnnotationClosing[] = "}";

// The revision table of a document with revisions: one author, whom the marks do not name.
inline constexpr char kRevisionTable[] = "{\\*\\revtbl{Unknown;}}\n";

} // namespace tolv::richtext

#endif
