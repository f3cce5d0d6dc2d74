#include "writers/heading_text.h"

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

} // namespace tolv::writers
