/*
 * latex_text.cpp — text as LaTeX: escaped text, link destinations, file paths and keys,
 * localized typography, math, code blocks and Critic marks.
 */
#include "writers/latex_writer.h"
#include "writers/typography.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace tolv::latex {

namespace {

constexpr char filler_byte = 0x02;

/* Lower-case ASCII copy, for comparing names written in any case. */
std::string lowered(std::string_view text)
{
    std::string result(text);
    for (char &c : result)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return result;
}

void append_hex(GString *out, const char *prefix, unsigned char byte)
{
    static const char digits[] = "0123456789ABCDEF";
    g_string_append(out, prefix);
    g_string_append_c(out, digits[byte >> 4]);
    g_string_append_c(out, digits[byte & 0x0f]);
}

/* The listings language for a fence word, or null where listings knows none: an unknown
 * language stops the compile, so such code is printed without one. */
const char *listings_language(const std::string &word)
{
    struct Name {
        const char *written;
        const char *listings;
    };
    static const Name names[] = {
        {"ada", "Ada"},
        {"awk", "Awk"},
        {"bash", "bash"},
        {"sh", "sh"},
        {"shell", "bash"},
        {"zsh", "bash"},
        {"c", "C"},
        {"h", "C"},
        {"cpp", "C++"},
        {"c++", "C++"},
        {"cxx", "C++"},
        {"hpp", "C++"},
        {"cobol", "Cobol"},
        {"csh", "csh"},
        {"delphi", "Delphi"},
        {"erlang", "erlang"},
        {"fortran", "Fortran"},
        {"haskell", "Haskell"},
        {"hs", "Haskell"},
        {"html", "HTML"},
        {"java", "Java"},
        {"latex", "[LaTeX]TeX"},
        {"tex", "TeX"},
        {"lisp", "Lisp"},
        {"lua", "[5.3]Lua"},
        {"make", "make"},
        {"makefile", "make"},
        {"matlab", "Matlab"},
        {"ml", "ML"},
        {"ocaml", "[Objective]Caml"},
        {"pascal", "Pascal"},
        {"perl", "Perl"},
        {"pl", "Perl"},
        {"php", "PHP"},
        {"prolog", "Prolog"},
        {"python", "Python"},
        {"py", "Python"},
        {"r", "R"},
        {"ruby", "Ruby"},
        {"rb", "Ruby"},
        {"scala", "Scala"},
        {"sql", "SQL"},
        {"tcl", "tcl"},
        {"vhdl", "VHDL"},
        {"verilog", "Verilog"},
        {"xml", "XML"},
        {"xslt", "XSLT"},
        {"go", "Go"},
        {"golang", "Go"},
        {"swift", "Swift"},
        {"ksh", "ksh"},
    };
    const std::string key = lowered(word);
    for (const Name &name : names)
        if (key == name.written) return name.listings;
    return nullptr;
}

/* The first word of a fence line, filler bytes and white space dropped. */
std::string fence_word(const node *fence)
{
    std::string word;
    if (fence == nullptr || fence->key != FENCETYPE || fence->str == nullptr) return word;
    const char *p = fence->str;
    while (*p == ' ' || *p == '\t' || *p == filler_byte) ++p;
    for (; *p != '\0' && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r'; ++p)
        if (*p != filler_byte) word += *p;
    return word;
}

/* Code as typewriter text, without a verbatim environment: for places that cannot hold one
 * (a macro argument) and for code that holds its own environment's end. Spaces keep their
 * width and every line stays a line. */
void print_code_as_text(GString *out, const char *code)
{
    g_string_append(out, "\\begin{flushleft}\\ttfamily\n");
    std::string_view text = code != nullptr ? code : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    bool line_start = true;
    for (char byte : text) {
        if (line_start) g_string_append(out, "\\mbox{}");
        line_start = false;
        if (byte == '\n') {
            g_string_append(out, "\\\\\n");
            line_start = true;
        } else if (byte == ' ') {
            g_string_append(out, "~");
        } else if (byte != '\r') {
            const char one[2] = {byte, '\0'};
            print_latex_string(out, one);
        }
    }
    g_string_append(out, "\n\\end{flushleft}");
}

bool contains(const char *text, const char *part)
{
    return text != nullptr && std::strstr(text, part) != nullptr;
}

bool is_ascii(const char *text)
{
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p != 0; ++p)
        if (*p >= 0x80) return false;
    return true;
}

} // namespace

void print_file_path(GString *out, const char *path)
{
    if (path == nullptr) return;
    for (const char *p = path; *p != '\0'; ++p) {
        switch (*p) {
        case filler_byte:
            break;
        // A '%' would begin a comment and "\%" is no file name character to graphicx.
        case '%':
            g_string_append(out, "\\csname @percentchar\\endcsname ");
            break;
        case '~':
            g_string_append(out, "\\string~");
            break;
        default:
            g_string_append_c(out, *p);
            break;
        }
    }
}

bool is_includable_path(const char *path)
{
    if (path == nullptr || path[0] == '\0') return false;
    // pdflatex reads local files only: a remote image cannot be included.
    if (contains(path, "://") || std::strncmp(path, "//", 2) == 0) return false;
    // graphicx takes no '#', backslash or brace in a file name, whatever their escaping.
    return std::strpbrk(path, "#\\{}") == nullptr;
}

void print_key(GString *out, const char *key)
{
    if (key == nullptr) return;
    // Keys become control sequence names and aux-file entries: letters, digits and a few
    // marks stay; every other byte (TeX specials, spaces, ',' which separates keys, '=' which
    // marks the others, non-ASCII bytes) is written as '=' and its hexadecimal code, so that
    // different keys stay different.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(key); *p != 0; ++p) {
        const unsigned char byte = *p;
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' ||
                           byte == ':' || byte == '.' || byte == '/' || byte == '+';
        if (byte == static_cast<unsigned char>(filler_byte)) continue;
        if (plain)
            g_string_append_c(out, static_cast<char>(byte));
        else
            append_hex(out, "=", byte);
    }
}

void print_optional_argument(GString *out, const std::string &text)
{
    // A ']' would end the argument: each one goes in braces of its own, which survive the
    // commands that read their optional argument twice (natbib), and the whole is braced.
    g_string_append(out, "[{");
    for (char byte : text) {
        if (byte == ']')
            g_string_append(out, "{]}");
        else
            g_string_append_c(out, byte);
    }
    g_string_append(out, "}]");
}

std::string print_to_string(node *list, Writer &w)
{
    const tolv::OwnedBuffer buffer(g_string_new(nullptr));
    print_tree(buffer.get(), list, w);
    return std::string(buffer->str, buffer->len);
}

std::string raw_text(node *list)
{
    const tolv::OwnedBuffer buffer(g_string_new(nullptr));
    print_raw_node_tree(buffer.get(), list);
    return std::string(buffer->str, buffer->len);
}

void print_math(GString *out, node *math)
{
    const char *text = math->str;
    if (text == nullptr) return;
    const size_t length = std::strlen(text);
    auto begins_environment = [&](size_t skip) {
        return length > skip && std::strncmp(text + skip, "\\begi", 5) == 0;
    };
    auto append_range = [&](size_t from, size_t count) {
        std::string inner(text + from, count);
        g_string_append(out, inner.c_str());
    };
    const bool dollar = length >= 2 && text[0] == '$' && text[length - 1] == '$';
    const bool double_dollar = length >= 4 && std::strncmp(text, "$$", 2) == 0 &&
                               std::strcmp(text + length - 2, "$$") == 0;
    const bool bracket = length >= 5 && std::strncmp(text, "\\[", 2) == 0 &&
                         std::strcmp(text + length - 3, "\\\\]") == 0;
    const bool paren = length >= 5 && std::strncmp(text, "\\(", 2) == 0 &&
                       std::strcmp(text + length - 3, "\\\\)") == 0;
    if (double_dollar) {
        if (begins_environment(2))
            append_range(2, length - 4);
        else
            g_string_append(out, text);
    } else if (dollar) {
        if (begins_environment(1))
            append_range(1, length - 2);
        else
            g_string_append(out, text);
    } else if (bracket) {
        if (begins_environment(2)) {
            append_range(2, length - 5);
        } else {
            append_range(0, length - 3);
            g_string_append(out, "\\]");
        }
    } else if (paren) {
        if (begins_environment(2)) {
            append_range(2, length - 5);
        } else {
            g_string_append(out, "$");
            append_range(2, length - 5);
            g_string_append(out, "$");
        }
    } else {
        g_string_append(out, text);
    }
}

void print_verbatim(GString *out, node *code, Writer &w, bool indented)
{
    pad(out, 2, w.scratch);
    const char *text = code->str != nullptr ? code->str : "";
    const std::string word = fence_word(code->children);
    // listings reads its text byte by byte and stops at the first byte of a multi-byte
    // character: such code goes into a verbatim environment, which takes UTF-8.
    const char *language = word.empty() || !is_ascii(text) ? nullptr : listings_language(word);
    const char *environment = language != nullptr ? "lstlisting" : "verbatim";
    std::string end = "\\end{";
    end.append(environment).append("}");
    if (w.argument_depth > 0 || contains(text, end.c_str())) {
        // Verbatim text cannot stand in a macro argument, and code that holds the end of its
        // own environment would end it early.
        print_code_as_text(out, text);
        w.scratch->padded = 0;
        return;
    }
    if (indented) g_string_append(out, "\\begin{adjustwidth}{2.5em}{2.5em}\n");
    // A dialect ("[LaTeX]TeX") is braced, or its ']' would end the options.
    if (language != nullptr && language[0] == '[')
        g_string_append_printf(out, "\\begin{lstlisting}[language={%s}]\n", language);
    else if (language != nullptr)
        g_string_append_printf(out, "\\begin{lstlisting}[language=%s]\n", language);
    else
        g_string_append(out, indented ? "\\begin{verbatim}\n\n" : "\\begin{verbatim}\n");
    g_string_append(out, text);
    if (indented) g_string_append(out, "\n");
    // The end must stand at the start of a line for the environment to see it.
    if (out->len > 0 && out->str[out->len - 1] != '\n') g_string_append(out, "\n");
    g_string_append_printf(out, "\\end{%s}", environment);
    if (indented) g_string_append(out, "\n\\end{adjustwidth}");
    w.scratch->padded = 0;
}

void print_critic(GString *out, node *mark)
{
    // Printed accepted: an addition stands in italics so that the change stays visible, a
    // deletion and a comment are gone, a highlight is its text.
    switch (mark->key) {
    case CRITICADDITION:
        g_string_append(out, "\\textit{");
        print_latex_string(out, mark->str);
        g_string_append(out, "}");
        break;
    case CRITICHIGHLIGHT:
        print_latex_string(out, mark->str);
        break;
    case CRITICSUBSTITUTION:
        for (node *part = mark->children; part != nullptr; part = part->next)
            if (part->key == CRITICADDITION) print_critic(out, part);
        break;
    default:
        break;
    }
}

} // namespace tolv::latex

extern "C" {

void print_latex_string(GString *out, const char *text)
{
    if (text == nullptr) return;
    for (const char *p = text; *p != '\0'; ++p) {
        const char byte = *p;
        switch (byte) {
        case tolv::latex::filler_byte:
            break;
        case '\n':
            // A break before '[' is closed with "{}": "\\[" takes an optional length.
            if (p - text >= 2 && p[-1] == ' ' && p[-2] == ' ')
                g_string_append(out, p[1] == '[' ? "\\\\{}\n" : "\\\\\n");
            else
                g_string_append_c(out, '\n');
            break;
        case '#':
        case '$':
        case '%':
        case '&':
        case '_':
        case '{':
        case '}':
            g_string_append_c(out, '\\');
            g_string_append_c(out, byte);
            break;
        case '/': {
            // A run of k slashes: k-1 slashes, then a breakable one.
            const char *run = p;
            while (run[1] == '/') ++run;
            for (const char *s = p; s < run; ++s) g_string_append_c(out, '/');
            g_string_append(out, "\\slash ");
            p = run;
            break;
        }
        case '<':
            g_string_append(out, "$<$");
            break;
        case '>':
            g_string_append(out, "$>$");
            break;
        case '\\':
            g_string_append(out, "\\textbackslash{}");
            break;
        case '^':
            g_string_append(out, "\\^{}");
            break;
        case '|':
            g_string_append(out, "\\textbar{}");
            break;
        case '~':
            g_string_append(out, "\\ensuremath{\\sim}");
            break;
        default:
            g_string_append_c(out, byte);
            break;
        }
    }
}

void print_latex_url(GString *out, const char *text)
{
    if (text == nullptr) return;
    // hyperref reads "\%", "\#" and "\&" as the bytes themselves, in any argument; '$', '^',
    // '_', '~' and '!' pass as they are. What it cannot read (backslash, braces, white space,
    // control and non-ASCII bytes) is written percent-encoded, which a URL means the same.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p != 0; ++p) {
        const unsigned char byte = *p;
        if (byte == static_cast<unsigned char>(tolv::latex::filler_byte)) continue;
        if (byte == '%' || byte == '#' || byte == '&') {
            g_string_append_c(out, '\\');
            g_string_append_c(out, static_cast<char>(byte));
        } else if (byte <= ' ' || byte >= 0x7f || byte == '\\' || byte == '{' || byte == '}') {
            tolv::latex::append_hex(out, "\\%", byte);
        } else {
            g_string_append_c(out, static_cast<char>(byte));
        }
    }
}

} // extern "C"

using tolv::writers::quote_column;
using tolv::writers::quote_language;
using tolv::writers::quote_language_count;
using tolv::writers::Typography;

void print_latex_localized_typography(GString *out, Typography kind, scratch_pad *scratch)
{
    // Rows: English, Dutch, French, German, German guillemets, Swedish; columns: opening
    // single, closing single, opening double, closing double.
    static const char *const quotes[quote_language_count][4] = {
        {"`", "'", "``", "''"},
        {"`", "'", "\xE2\x80\x9E", "''"},
        {"'", "'", "\xC2\xAB", "\xC2\xBB"},
        {"\xE2\x80\x9A", "`", "\xE2\x80\x9E", "``"},
        {"\xE2\x80\xBA", "\xE2\x80\xB9", "\xC2\xBB", "\xC2\xAB"},
        {"'", "'", "''", "''"},
    };
    switch (kind) {
    case Typography::opening_single_quote:
    case Typography::closing_single_quote:
    case Typography::opening_double_quote:
    case Typography::closing_double_quote:
        g_string_append(out, quotes[quote_language(scratch)][quote_column(kind)]);
        break;
    case Typography::en_dash:
        g_string_append(out, "--");
        break;
    case Typography::em_dash:
        g_string_append(out, "---");
        break;
    case Typography::ellipsis:
        g_string_append(out, "{\\ldots}");
        break;
    case Typography::apostrophe:
        g_string_append(out, "'");
        break;
    }
}
