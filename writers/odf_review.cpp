/*
 * odf_review.cpp — review marks in ODF, as LibreOffice and other word processors keep them:
 * every insertion and deletion is a tracked change (text:change-start and text:change-end
 * around its text in the body, listed in text:tracked-changes at the top of office:text,
 * with the document's date where its metadata gives one), so that Edit > Track Changes lists
 * them and accepts or rejects each; a comment is an office:annotation where it stands; a
 * highlight is a span with a coloured ground where both its marks are in one paragraph's
 * inline list (a span cannot cross elements), and plain text where they are not.
 */
#include "writers/odf_writer.h"
#include "writers/review_marks.h"
#include "writers/xml_text.h"

#include <string>

namespace tolv::odf {

namespace {

// The date the schema requires of every change when the document's metadata gives none: the
// start of the epoch, a fixed value, so that the same document converts to the same file.
constexpr char kUndatedChange[] = "1970-01-01T00:00:00";

bool is_highlight(const review::ReviewMark &mark)
{
    return mark.kind == review::MarkKind::highlight;
}

} // namespace

void print_review_mark(GString *out, node *mark, scratch_pad *scratch)
{
    const review::ReviewMark review = review::review_mark(mark);
    State &own = state(scratch);
    switch (review.kind) {
    case review::MarkKind::insertion:
    case review::MarkKind::deletion:
        if (!review.closing) {
            own.change_is_deletion.push_back(review.kind == review::MarkKind::deletion);
            own.open_changes.push_back(own.change_is_deletion.size());
            g_string_append_printf(out, "<text:change-start text:change-id=\"ct%zu\"/>",
                                   own.open_changes.back());
        } else if (!own.open_changes.empty()) {
            g_string_append_printf(out, "<text:change-end text:change-id=\"ct%zu\"/>",
                                   own.open_changes.back());
            own.open_changes.pop_back();
        }
        break;
    case review::MarkKind::comment:
        g_string_append(out, "<office:annotation><text:p>");
        xml::append_text(out, review.text);
        g_string_append(out, "</text:p></office:annotation>");
        break;
    default:
        break; // a highlight whose marks are in different lists: its text stays plain
    }
}

node *highlight_end(node *open)
{
    const review::ReviewMark mark = review::review_mark(open);
    if (!is_highlight(mark) || mark.closing) return nullptr;
    // Highlights never nest, so the next highlight mark ends this one or tells that its end
    // is elsewhere: each sibling is looked at for one opening mark at most.
    for (node *n = open->next; n != nullptr; n = n->next) {
        const review::ReviewMark next = review::review_mark(n);
        if (is_highlight(next)) return next.closing ? n : nullptr;
    }
    return nullptr;
}

void print_highlight(GString *out, node *open, node *close, scratch_pad *scratch)
{
    g_string_append(out, "<text:span text:style-name=\"Tolv_20_Highlight\">");
    for (node *n = open->next; n != close; n = n->next) print_odf_node(out, n, scratch);
    g_string_append(out, "</text:span>");
}

void insert_tracked_changes(GString *out, node *meta, scratch_pad *scratch)
{
    State &own = state(scratch);
    if (own.change_is_deletion.empty() || own.tracked_changes_at > out->len) return;
    std::string date = document_date_time(meta);
    if (date.empty()) date = kUndatedChange;
    std::string list = "<text:tracked-changes>\n";
    for (size_t i = 0; i < own.change_is_deletion.size(); ++i) {
        const char *kind = own.change_is_deletion[i] ? "text:deletion" : "text:insertion";
        list += "<text:changed-region xml:id=\"ct" + std::to_string(i + 1) + "\"><" + kind +
                "><office:change-info><dc:creator/><dc:date>" + date +
                "</dc:date></office:change-info></" + kind + "></text:changed-region>\n";
    }
    list += "</text:tracked-changes>\n";
    // The list goes in front of what follows the body's start; the buffer's text is cut there
    // and the rest appended again after the list.
    const std::string rest(out->str + own.tracked_changes_at, out->len - own.tracked_changes_at);
    out->len = own.tracked_changes_at;
    out->str[out->len] = '\0';
    g_string_append(out, list.c_str());
    g_string_append(out, rest.c_str());
}

} // namespace tolv::odf
