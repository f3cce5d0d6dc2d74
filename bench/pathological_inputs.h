/*
 * pathological_inputs.h — the table of hostile inputs: name → a generator that makes a text of
 * (about) the requested size. Shared by the generator tool the benchmark runs
 * (tolv_pathological_input) and by the differential test of the engine's caching, so that both
 * look at the same texts.
 *
 * Each input grows with the size in the way that hurts a backtracking parser: one paragraph of
 * unclosed openers, nesting as deep as the text allows, one table, one list, so that a doubling
 * of the size doubles the work only if the parse is linear.
 */
#ifndef TOLV_BENCH_PATHOLOGICAL_INPUTS_H
#define TOLV_BENCH_PATHOLOGICAL_INPUTS_H

#include <cstddef>
#include <string>
#include <vector>

namespace tolv::pathological {

using Generator = std::string (*)(size_t size);

struct Case {
    const char *name;
    const char *what;
    Generator make;
};

namespace detail {

// `unit` repeated until the text holds `size` bytes, then `tail`.
inline std::string repeat(const std::string &unit, size_t size, const std::string &tail = "\n")
{
    std::string text;
    text.reserve(size + tail.size() + unit.size());
    while (text.size() < size) text += unit;
    text += tail;
    return text;
}

inline std::string nested_brackets(size_t size)
{
    // One paragraph of groups nested 1000 deep: "[[[...x...]]] ".
    const std::string group = std::string(1000, '[') + "x" + std::string(1000, ']') + " ";
    return repeat(group, size);
}

inline std::string open_brackets(size_t size)
{
    return repeat("[a ", size);
}

inline std::string open_link_brackets(size_t size)
{
    return repeat("[a](b ", size);
}

inline std::string open_stars(size_t size)
{
    return "x " + repeat("*a ", size);
}

inline std::string open_double_stars(size_t size)
{
    return "x " + repeat("**a ", size);
}

inline std::string open_underscores(size_t size)
{
    return "x " + repeat("_a ", size);
}

inline std::string mixed_emphasis(size_t size)
{
    return "x " + repeat("*a **b _c __d ", size);
}

inline std::string open_code_spans(size_t size)
{
    // Backtick runs of every length from 1 to 40, none closed by a run of its own length.
    std::string text = "x ";
    for (size_t k = 0; text.size() < size; ++k) text += std::string(1 + k % 40, '`') + "a ";
    return text + "\n";
}

inline std::string open_single_quotes(size_t size)
{
    return "x " + repeat("'a ", size);
}

inline std::string open_double_quotes(size_t size)
{
    return "x " + repeat("\"a ", size);
}

inline std::string open_dollars(size_t size)
{
    return "x " + repeat("$a ", size);
}

// A paragraph of unclosed dollar signs, single and double, then closers of both in the next
// paragraph: a dollar span stops at the paragraph break, so the closers further on must not
// send every opener to it.
inline std::string open_dollars_closed_later(size_t size)
{
    return "x " + repeat("$a $$a ", size, "\n\nb$ c$$ d\n");
}

inline std::string open_math(size_t size)
{
    return "x " + repeat("\\\\(a ", size);
}

inline std::string nested_quotes(size_t size)
{
    // One block quote nested as deep as the text allows, then its paragraph.
    std::string text;
    size_t depth = 0;
    while (text.size() + 2 < size / 2) {
        text += "> ";
        ++depth;
    }
    text += "a\n";
    while (text.size() < size) text += std::string(depth, '>') + " more text of the quote\n";
    return text + "\n";
}

inline std::string quote_lines(size_t size)
{
    // Lines with a block-quote marker run of growing depth, up to 64 levels.
    std::string text;
    for (size_t k = 0; text.size() < size; ++k) text += std::string(1 + k % 64, '>') + " q\n";
    return text + "\n";
}

inline std::string nested_lists(size_t size)
{
    // A list nested one level deeper on each line, then back out again.
    std::string text;
    for (size_t k = 0; text.size() < size; ++k) {
        const size_t level = k % 200 < 100 ? k % 200 : 200 - k % 200;
        text += std::string(level * 4, ' ') + "- item\n";
    }
    return text + "\n";
}

inline std::string open_angles(size_t size)
{
    return "x " + repeat("<", size);
}

inline std::string open_tags(size_t size)
{
    return "x " + repeat("<a ", size);
}

inline std::string open_html_blocks(size_t size)
{
    return repeat("<div>\n\n", size);
}

inline std::string huge_table(size_t size)
{
    std::string text = "| a | b | c | d |\n|---|:-:|--:|:--|\n";
    for (size_t k = 0; text.size() < size; ++k)
        text += "| cell " + std::to_string(k) + " | *two* | `three` | [four] |\n";
    return text + "\n";
}

inline std::string note_references(size_t size)
{
    // References to a thousand notes, repeated, and the thousand definitions at the end.
    std::string text;
    for (size_t k = 0; text.size() < size; ++k)
        text += "See[^n" + std::to_string(k % 1000) + "]" + (k % 20 == 19 ? "\n\n" : " ");
    text += "\n\n";
    for (int k = 0; k < 1000; ++k)
        text += "[^n" + std::to_string(k) + "]: Note " + std::to_string(k) + ".\n\n";
    return text;
}

inline std::string open_critic(size_t size)
{
    return "x " + repeat("{++a {--b {~~c ", size);
}

inline std::string long_line(size_t size)
{
    return repeat("word ", size);
}

// Block elements each directly on the line after another, with no blank line between them:
// every block start tries the probes that read a run of lines (definition list terms) again.
inline std::string numbered_lines(size_t size, std::string (*line)(size_t k))
{
    std::string text;
    for (size_t k = 0; text.size() < size; ++k) text += line(k);
    return text + "\n";
}

inline std::string headings_without_blank_lines(size_t size)
{
    return repeat("# H\nt\n", size);
}

inline std::string setext_headings_without_blank_lines(size_t size)
{
    return repeat("H\n=\nt\n", size);
}

inline std::string link_definitions(size_t size)
{
    return numbered_lines(size, [](size_t k) {
        return "[l" + std::to_string(k) + "]: http://example.com/" + std::to_string(k) + "\n";
    });
}

inline std::string note_definitions(size_t size)
{
    return numbered_lines(size, [](size_t k) {
        return "[^n" + std::to_string(k) + "]: Note " + std::to_string(k) + ".\n";
    });
}

inline std::string definitions_without_blank_lines(size_t size)
{
    return numbered_lines(size, [](size_t k) {
        return "Term " + std::to_string(k) + "\n: Definition " + std::to_string(k) + "\n";
    });
}

inline std::string lists_then_headings(size_t size)
{
    return repeat("- a\n1. b\n# H\n", size);
}

inline std::string quotes_then_headings(size_t size)
{
    return repeat("> q\n# H\n", size);
}

inline std::string tables_then_headings(size_t size)
{
    return repeat("| a | b |\n|---|---|\n| c | d |\n# H\n", size);
}

inline std::string html_lines(size_t size)
{
    return repeat("<p>x</p>\n", size);
}

// Definitions the writers look up: each shape holds thousands of them, so that a lookup or
// a numbering that walks every definition again makes the conversion quadratic.
inline std::string distinct_notes(size_t size)
{
    return numbered_lines(size, [](size_t k) {
        const std::string n = std::to_string(k);
        return "Text[^n" + n + "].\n\n[^n" + n + "]: Note " + n + ".\n\n";
    });
}

inline std::string one_note_many_references(size_t size)
{
    return repeat("See[^a] ", size, "\n\n[^a]: The only note.\n");
}

inline std::string distinct_citations(size_t size)
{
    return numbered_lines(size, [](size_t k) {
        const std::string n = std::to_string(k);
        return "Text[#c" + n + "].\n\n[#c" + n + "]: Book " + n + ".\n\n";
    });
}

inline std::string glossary_entries(size_t size)
{
    return numbered_lines(size, [](size_t k) {
        const std::string n = std::to_string(k);
        return "Term[^g" + n + "].\n\n[^g" + n + "]: glossary: Term " + n + "\nMeaning " + n +
               ".\n\n";
    });
}

inline std::string link_references(size_t size)
{
    return numbered_lines(size, [](size_t k) {
        const std::string n = std::to_string(k);
        return "See [text][l" + n + "].\n\n[l" + n + "]: http://example.com/" + n + "\n\n";
    });
}

inline std::string captioned_tables(size_t size)
{
    return numbered_lines(size, [](size_t k) {
        const std::string n = std::to_string(k);
        return "| a | b |\n|---|---|\n| c | d |\n[Table " + n + "]\n\nSee [Table " + n + "].\n\n";
    });
}

// One table whose rows are as wide as the text allows: a cell that finds its column by
// walking the row from its start makes it quadratic in its columns.
inline std::string wide_table(size_t size)
{
    const size_t columns = size / 12; // "| h " and ":-:|" and "| x " per column
    std::string head, separator, row;
    for (size_t k = 0; k < columns; ++k) {
        head += "| h ";
        separator += k % 3 == 0 ? "|:-:" : k % 3 == 1 ? "|--:" : "|---";
        row += "| x ";
    }
    return head + "|\n" + separator + "|\n" + row + "|\n\n";
}

} // namespace detail

inline const std::vector<Case> &cases()
{
    using namespace detail;
    static const std::vector<Case> table = {
        {"nested_brackets", "groups of 1000 nested brackets in one paragraph", nested_brackets},
        {"open_brackets", "unclosed '[' openers", open_brackets},
        {"open_link_brackets", "unclosed inline links", open_link_brackets},
        {"open_stars", "unclosed '*' openers", open_stars},
        {"open_double_stars", "unclosed '**' openers", open_double_stars},
        {"open_underscores", "unclosed '_' openers", open_underscores},
        {"mixed_emphasis", "unclosed emphasis of every kind", mixed_emphasis},
        {"open_code_spans", "backtick runs that close nothing", open_code_spans},
        {"open_single_quotes", "unclosed single quotes (smart typography)", open_single_quotes},
        {"open_double_quotes", "unclosed double quotes (smart typography)", open_double_quotes},
        {"open_dollars", "unclosed dollar signs (math)", open_dollars},
        {"open_dollars_closed_later", "unclosed dollar signs, a closer past the paragraph break",
         open_dollars_closed_later},
        {"open_math", "unclosed \\\\( math openers", open_math},
        {"nested_quotes", "one block quote nested as deep as the text allows", nested_quotes},
        {"quote_lines", "block-quote marker runs up to 64 deep", quote_lines},
        {"nested_lists", "lists nested 100 levels deep and back", nested_lists},
        {"open_angles", "a run of '<' that opens no tag", open_angles},
        {"open_tags", "'<a ' openers of tags never closed", open_tags},
        {"open_html_blocks", "HTML block openers never closed", open_html_blocks},
        {"huge_table", "one table with rows of inline markup", huge_table},
        {"note_references", "references to a thousand footnotes", note_references},
        {"open_critic", "unclosed Critic marks", open_critic},
        {"long_line", "one long paragraph line of words", long_line},
        {"headings_no_blank", "ATX headings and paragraphs with no blank line",
         headings_without_blank_lines},
        {"setext_no_blank", "Setext headings and paragraphs with no blank line",
         setext_headings_without_blank_lines},
        {"link_definitions", "link definitions, one per line", link_definitions},
        {"note_definitions", "footnote definitions, one per line", note_definitions},
        {"definitions_no_blank", "definition list entries with no blank line",
         definitions_without_blank_lines},
        {"lists_then_headings", "list items, each followed by a heading", lists_then_headings},
        {"quotes_then_headings", "quote lines, each followed by a heading", quotes_then_headings},
        {"tables_then_headings", "tables, each followed by a heading", tables_then_headings},
        {"html_lines", "one-line HTML blocks with no blank line", html_lines},
        {"distinct_notes", "footnotes, each defined after its one reference", distinct_notes},
        {"one_note_many_references", "one footnote referenced again and again",
         one_note_many_references},
        {"distinct_citations", "citations, each defined after its one use", distinct_citations},
        {"glossary_entries", "glossary entries, each defined after its one reference",
         glossary_entries},
        {"link_references", "reference links, each defined after its one use", link_references},
        {"captioned_tables", "small tables with captions, each referenced after it",
         captioned_tables},
        {"wide_table", "one table of as many columns as the text allows", wide_table},
    };
    return table;
}

inline const Case *find_case(const std::string &name)
{
    for (const Case &c : cases())
        if (name == c.name) return &c;
    return nullptr;
}

} // namespace tolv::pathological

#endif
