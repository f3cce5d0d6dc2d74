/*
 * latex_beamer.cpp — the Beamer variant: level-1 headings make parts, level 2 sections,
 * level-3 sections slides (the heading the frame title, the blocks the slide) and level-4
 * sections material of the article version only. Every other node is the LaTeX writer's.
 */
#include "writers/latex_writer.h"

namespace tolv::latex {

namespace {

constexpr int frame_level = 3;
constexpr int article_level = 4;

bool is_heading(const node *n)
{
    return n != nullptr && n->key >= H1 && n->key <= H6;
}

/* Blocks that print something on a page. Beamer typesets nothing outside a frame (an
 * environment there stops the compile), so such blocks outside any slide get one. */
bool is_slide_block(const node *n)
{
    switch (n->key) {
    case PARA:
    case PLAIN:
    case BLOCKQUOTE:
    case VERBATIM:
    case BULLETLIST:
    case ORDEREDLIST:
    case DEFINITIONLIST:
    case TABLE:
    case IMAGEBLOCK:
    case HORIZONTALRULE:
        return true;
    default:
        return false;
    }
}

void print_siblings(GString *out, node *first, Writer &w)
{
    bool opened = false;
    for (node *n = first; n != nullptr; n = n->next) {
        const bool loose = !w.in_frame && w.argument_depth == 0 && is_slide_block(n);
        if (loose && !opened) {
            pad(out, 2, w.scratch);
            g_string_append(out, "\\begin{frame}[fragile,allowframebreaks]");
            w.scratch->padded = 0;
            opened = true;
        }
        print_beamer(out, n, w);
        if (opened && (n->next == nullptr || !is_slide_block(n->next))) {
            g_string_append(out, "\n\n\\end{frame}\n\n");
            w.scratch->padded = 2;
            opened = false;
        }
    }
}

void print_section(GString *out, node *section, Writer &w)
{
    scratch_pad *scratch = w.scratch;
    node *heading = section->children;
    const int level = is_heading(heading) ? heading_level(heading, scratch) : 0;
    if (level == frame_level) {
        pad(out, 2, scratch);
        g_string_append(out, "\\begin{frame}");
        // Verbatim text in a frame needs the frame read as written.
        if (tree_contains_key(section->children, VERBATIM)) g_string_append(out, "[fragile]");
        scratch->padded = 0;
        w.in_frame = true;
        for (node *child = section->children; child != nullptr; child = child->next)
            print_beamer(out, child, w);
        w.in_frame = false;
        g_string_append(out, "\n\n\\end{frame}\n\n");
        scratch->padded = 2;
    } else if (level == article_level) {
        pad(out, 1, scratch);
        g_string_append(out, "\\mode<article>{\n");
        scratch->padded = 0;
        // The section is the argument of \mode: no verbatim environment can stand in it.
        ++w.argument_depth;
        for (node *child = heading->next; child != nullptr; child = child->next)
            print_beamer(out, child, w);
        --w.argument_depth;
        g_string_append(out, "\n\n}\n\n");
        scratch->padded = 2;
    } else {
        print_siblings(out, section->children, w);
    }
}

void print_beamer_heading(GString *out, node *heading, Writer &w)
{
    pad(out, 2, w.scratch);
    switch (heading_level(heading, w.scratch)) {
    case 1:
        g_string_append(out, "\\part{");
        break;
    case 2:
        g_string_append(out, "\\section{");
        break;
    case 3:
        g_string_append(out, "\\frametitle{");
        break;
    default:
        g_string_append(out, "\\emph{");
        break;
    }
    print_heading_text_and_label(out, heading, w);
}

} // namespace

void print_beamer_siblings(GString *out, node *list, Writer &w)
{
    print_siblings(out, list, w);
}

void print_beamer(GString *out, node *n, Writer &w)
{
    if (n == nullptr) return;
    close_head_if_needed(out, n, w);
    switch (n->key) {
    case DOCEND:
        print_document_end(out, w);
        break;
    case HEADINGSECTION:
        print_section(out, n, w);
        break;
    case H1:
    case H2:
    case H3:
    case H4:
    case H5:
    case H6:
        print_beamer_heading(out, n, w);
        break;
    default:
        print_node(out, n, w);
        break;
    }
}

} // namespace tolv::latex

extern "C" {

void print_beamer_node_tree(GString *out, node *list, scratch_pad *scratch)
{
    tolv::latex::Writer w(scratch, BEAMER_FORMAT);
    tolv::latex::print_beamer_siblings(out, list, w);
}

void print_beamer_node(GString *out, node *n, scratch_pad *scratch)
{
    tolv::latex::Writer w(scratch, BEAMER_FORMAT);
    tolv::latex::print_beamer(out, n, w);
}

} // extern "C"
