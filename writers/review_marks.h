/*
 * review_marks.h — the review marks of a conversion that shows Critic changes: the RAWHTML
 * nodes that the review tokens of the pre-pass (library/review_tokens.h) become. A change or a
 * highlight is a pair of marks around its text, an opening and a closing one, which may stand
 * in different lists of the tree (a change may run across emphasis or paragraphs); a comment
 * is one mark holding its text. Each writer shows them its own way (html_review.cpp,
 * latex_review.cpp, odf_review.cpp).
 */
#ifndef TOLV_WRITERS_REVIEW_MARKS_H
#define TOLV_WRITERS_REVIEW_MARKS_H

#include "tolv/compat.h"

namespace tolv::review {

enum class MarkKind { none, insertion, deletion, highlight, comment };

struct ReviewMark {
    MarkKind kind = MarkKind::none;
    bool closing = false;       // the closing mark of a change or highlight
    const char *text = nullptr; // a comment's text (borrowed from the node)
};

/* What `n` is: MarkKind::none for every node that is no review mark, the document's own raw
 * HTML among them. */
ReviewMark review_mark(const node *n);

inline bool is_review_mark(const node *n)
{
    return review_mark(n).kind != MarkKind::none;
}

} // namespace tolv::review

#endif
