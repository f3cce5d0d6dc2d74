#include "writers/heading_text.h"

#include <vector>

namespace tolv::writers {

namespace {

/* Markup nested past this depth in a heading adds nothing to its text. */
constexpr int deepest_heading_markup = 32;

void collect(node *list, std::string &text, std::size_t limit, bool with_math, int depth)
{
    if (depth > deepest_heading_markup) return;
    for (node *n = list; n != nullptr && text.size() < limit; n = n->next) {
        switch (n->key) {
        case STR:
        case CODE:
            if (n->str != nullptr) text += n->str;
            break;
        case MATH:
            if (with_math && n->str != nullptr) text += n->str;
            break;
        case SPACE:
            text += ' ';
            break;
        case APOSTROPHE:
            text += '\'';
            break;
        case ELLIPSIS:
            text += "...";
            break;
        case ENDASH:
            text += "\u2013";
            break;
        case EMDASH:
            text += "\u2014";
            break;
        case SINGLEQUOTED:
        case DOUBLEQUOTED: {
            const char mark = n->key == SINGLEQUOTED ? '\'' : '"';
            text += mark;
            collect(n->children, text, limit, with_math, depth + 1);
            text += mark;
            break;
        }
        case EMPH:
        case STRONG:
        case LINK:
        case LIST: // a link's text
        case SUPERSCRIPT:
        case SUBSCRIPT:
            collect(n->children, text, limit, with_math, depth + 1);
            break;
        default:
            break; // labels, notes, citations and raw HTML name nothing here
        }
    }
}

} // namespace

void append_heading_text(node *list, std::string &text, std::size_t limit, bool with_math)
{
    collect(list, text, limit, with_math, 0);
}

std::string heading_line(node *list, std::size_t limit, bool with_math)
{
    std::string line;
    collect(list, line, limit, with_math, 0);
    for (char &c : line)
        if (c == '\n' || c == '\t' || c == '\r') c = ' ';
    if (line.size() > limit) {
        std::size_t cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        line.resize(cut);
    }
    const std::size_t begin = line.find_first_not_of(' ');
    if (begin == std::string::npos) return {};
    return line.substr(begin, line.find_last_not_of(' ') - begin + 1);
}

void visit_headings(node *tree, const std::function<void(node *)> &visit)
{
    // Headings stand at block level anywhere (sections, list items, quotes, notes): every node
    // but inline content (a heading's, a paragraph's) is looked into, with a stack of its own.
    std::vector<node *> pending;
    if (tree != nullptr) pending.push_back(tree);
    while (!pending.empty()) {
        node *n = pending.back();
        pending.pop_back();
        if (n->next != nullptr) pending.push_back(n->next);
        if (n->key >= H1 && n->key <= H6)
            visit(n);
        else if (n->children != nullptr && n->key != PARA && n->key != PLAIN)
            pending.push_back(n->children);
    }
}

} // namespace tolv::writers
