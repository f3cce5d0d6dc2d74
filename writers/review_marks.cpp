/*
 * Classifies a raw HTML node by the text after its marker byte: first the comment form, then an
 * optional slash and exact name.
 */
#include "writers/review_marks.h"

#include <cstring>

#include "library/input_bytes.h"
#include "library/review_tokens.h"

namespace tolv::review {

ReviewMark review_mark(const node *n)
{
    ReviewMark mark;
    if (n == nullptr || n->key != RAWHTML || n->str == nullptr ||
        n->str[0] != kConverterElementMarker)
        return mark;
    const char *name = n->str + 1;
    const size_t comment_length = std::strlen(kComment);
    // The prefix match runs first, so name[comment_length] is at worst the terminating NUL.
    if (std::strncmp(name, kComment, comment_length) == 0 && name[comment_length] == ' ') {
        mark.kind = MarkKind::comment;
        mark.text = name + comment_length + 1;
        return mark;
    }
    mark.closing = *name == '/';
    if (mark.closing) ++name;
    if (std::strcmp(name, kInsertion) == 0)
        mark.kind = MarkKind::insertion;
    else if (std::strcmp(name, kDeletion) == 0)
        mark.kind = MarkKind::deletion;
    else if (std::strcmp(name, kHighlight) == 0)
        mark.kind = MarkKind::highlight;
    // An unmatched name keeps kind none, even when its slash set closing.
    return mark;
}

} // namespace tolv::review
