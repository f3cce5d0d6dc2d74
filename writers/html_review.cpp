/*
 * html_review.cpp — review marks in HTML: changes and highlights as the elements ins, del and
 * mark; a comment as a span of class "critic comment" with its text beside the mark it
 * follows, which the preview's style sheet (resources/tolv.css) shows as a reviewer's note.
 */
#include "writers/html_writer.h"
#include "writers/review_marks.h"

namespace tolv::html {

namespace {

const char *element_of(review::MarkKind kind)
{
    switch (kind) {
    case review::MarkKind::insertion:
        return "ins";
    case review::MarkKind::deletion:
        return "del";
    default:
        return "mark";
    }
}

} // namespace

void print_review_mark(GString *out, node *mark, scratch_pad *scratch)
{
    const review::ReviewMark review = review::review_mark(mark);
    if (review.kind == review::MarkKind::comment) {
        g_string_append(out, "<span class=\"critic comment\">");
        print_html_string(out, review.text, scratch);
        g_string_append(out, "</span>");
        return;
    }
    g_string_append_printf(out, review.closing ? "</%s>" : "<%s>", element_of(review.kind));
}

} // namespace tolv::html
