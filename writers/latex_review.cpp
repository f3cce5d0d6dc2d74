/*
 * latex_review.cpp — review marks in LaTeX. The text between a change's two marks is printed
 * run by run, each run wrapped in the change's macro (\tolvins, \tolvdel, \tolvmark; their
 * default definitions are resources/latex/review.tex: colour with an underline, a strike-out
 * or a coloured ground, by ulem), so that a change may run across emphasis, links, notes and
 * paragraphs while every brace closes where it opened; what ulem cannot decorate (notes,
 * links with their notes, math) is wrapped whole in the change's part macro (\tolvinspart,
 * \tolvdelpart, \tolvmarkpart), so that it goes with the change too. A comment is \tolvcomment, a
 * margin note, where one can stand, and \tolvinlinecomment, its text in brackets, where none can:
 * inside notes and other macro arguments, table cells, headings and captions, and on slides.
 */
#include "writers/latex_writer.h"

#include <vector>

namespace tolv::latex {

void print_review_mark(GString *out, node *mark, Writer &w)
{
    const review::ReviewMark review = review::review_mark(mark);
    if (review.kind != review::MarkKind::comment) {
        w.review = review.closing ? review::MarkKind::none : review.kind;
        return;
    }
    const bool in_margin = w.argument_depth == 0 && w.cell_depth == 0 && w.moving_depth == 0 &&
                           w.format != BEAMER_FORMAT;
    g_string_append(out, in_margin ? "\\tolvcomment{" : "\\tolvinlinecomment{");
    print_latex_string(out, review.text);
    g_string_append(out, "}");
}

const char *review_wrapper(const node *n, const Writer &w)
{
    if (w.review == review::MarkKind::none) return nullptr;
    const bool insertion = w.review == review::MarkKind::insertion;
    const bool deletion = w.review == review::MarkKind::deletion;
    switch (n->key) {
    case STR:
    case SPACE:
    case CODE:
    case SUPERSCRIPT:
    case SUBSCRIPT:
    case APOSTROPHE:
    case ELLIPSIS:
    case ENDASH:
    case EMDASH:
        return insertion ? "tolvins" : deletion ? "tolvdel" : "tolvmark";
    // What ulem cannot underline or strike out (a note, a link's note of its address, math)
    // stands in the change's part macro, which colours it and goes with the change, while
    // the text inside still gets the change's own macro.
    case LINK:
    case NOTEREFERENCE:
    case CITATIONREFERENCE:
    case NOTCITED:
    case GLOSSARYTERM:
    case MATH:
        return insertion ? "tolvinspart" : deletion ? "tolvdelpart" : "tolvmarkpart";
    default:
        return nullptr;
    }
}

bool holds_review_marks(node *tree, const scratch_pad *scratch)
{
    // An explicit stack: a tree may nest deeper than the call stack should.
    std::vector<node *> pending{tree};
    if (scratch != nullptr) pending.push_back(scratch->notes);
    while (!pending.empty()) {
        node *n = pending.back();
        pending.pop_back();
        for (; n != nullptr; n = n->next) {
            if (review::is_review_mark(n)) return true;
            if (n->children != nullptr) pending.push_back(n->children);
        }
    }
    return false;
}

void print_review_fallbacks(GString *out)
{
    // \providecommand alone would not be robust in a heading; each stands in only where the
    // document's preamble has none, and uses ulem's and the colour package's commands where the
    // preamble loads them.
    g_string_append(
        out, "\\ifdefined\\tolvins\\else\\DeclareRobustCommand\\tolvins[1]{\\ifdefined\\uline"
             "\\uline{#1}\\else\\underline{#1}\\fi}\\fi\n"
             "\\ifdefined\\tolvdel\\else\\DeclareRobustCommand\\tolvdel[1]{\\ifdefined\\sout"
             "\\sout{#1}\\else[\\textsl{#1}]\\fi}\\fi\n"
             "\\ifdefined\\tolvmark\\else\\DeclareRobustCommand\\tolvmark[1]{#1}\\fi\n"
             "\\ifdefined\\tolvinspart\\else\\DeclareRobustCommand\\tolvinspart[1]{#1}\\fi\n"
             "\\ifdefined\\tolvdelpart\\else\\DeclareRobustCommand\\tolvdelpart[1]{#1}\\fi\n"
             "\\ifdefined\\tolvmarkpart\\else\\DeclareRobustCommand\\tolvmarkpart[1]{#1}\\fi\n"
             "\\ifdefined\\tolvcomment\\else\\DeclareRobustCommand\\tolvcomment[1]{\\marginpar{"
             "\\footnotesize #1}}\\fi\n"
             "\\ifdefined\\tolvinlinecomment\\else\\DeclareRobustCommand\\tolvinlinecomment[1]{{"
             "\\footnotesize[\\textit{#1}]}}\\fi\n");
}

} // namespace tolv::latex
