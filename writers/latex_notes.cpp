/*
 * latex_notes.cpp — footnotes, glossary entries, citations and the bibliography.
 *
 * Notes are numbered by first reference (`used_notes` holds them newest first, so a note's
 * number is its distance from the list's end); the bibliography lists the cited ones in that
 * order.
 */
#include "library/note_index.h"
#include "writers/latex_writer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tolv::latex {

namespace {

/* Notes printed inside notes, at most: LaTeX nests footnotes without limit, but each level is
 * a few frames of this writer's stack, and no document needs more than a handful. */
constexpr size_t max_note_nesting = 32;

std::vector<node *> notes_in_number_order(node *used_notes)
{
    std::vector<node *> entries;
    for (node *n = used_notes; n != nullptr; n = n->next)
        if (n->key != SENTINEL) entries.push_back(n);
    return {entries.rbegin(), entries.rend()};
}

/* A note's body inside a macro argument: no verbatim environments, no floats. */
std::string print_argument(node *list, Writer &w)
{
    ++w.argument_depth;
    std::string text = print_to_string(list, w);
    --w.argument_depth;
    return text;
}

/* \newglossaryentry reads its description as an argument that takes no paragraph break. */
std::string without_blank_lines(const std::string &text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && !result.empty() && result.back() == '\n') continue;
        result += text[i];
    }
    while (!result.empty() && result.front() == '\n') result.erase(0, 1);
    return result;
}

/* Beamer's \footnote takes no paragraph break either; \endgraf breaks the paragraph without
 * being one. */
std::string with_paragraph_commands(const std::string &text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && i + 1 < text.size() && text[i + 1] == '\n') {
            while (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            result += result.empty() ? "" : "\\endgraf\n";
            continue;
        }
        result += text[i];
    }
    return result;
}

/* The term without the white space the grammar leaves before the sort key. */
std::string trimmed_term(const node *term)
{
    std::string text =
        term != nullptr && term->children != nullptr && term->children->str != nullptr
            ? term->children->str
            : "";
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n'))
        text.pop_back();
    return text;
}

const node *glossary_term_of(const node *glossary)
{
    for (const node *part = glossary->children; part != nullptr; part = part->next)
        if (part->key == GLOSSARYTERM) return part;
    return nullptr;
}

std::string key_text(const char *key)
{
    const tolv::OwnedBuffer buffer(g_string_new(nullptr));
    print_key(buffer.get(), key);
    return std::string(buffer->str, buffer->len);
}

void print_glossary_entry(GString *out, node *glossary, Writer &w)
{
    const std::string key = key_text(trimmed_term(glossary_term_of(glossary)).c_str());
    if (w.glossary_keys.insert(key).second) {
        // Defined once, where first used; a second definition of a key stops the compile.
        g_string_append_printf(out, "\\newglossaryentry{%s}{", key.c_str());
        g_string_append(out, without_blank_lines(print_argument(glossary->children, w)).c_str());
        g_string_append(out, "}}");
    }
    g_string_append_printf(out, "\\glsadd{%s}", key.c_str());
}

} // namespace

bool notes_stand_inline(const Writer &w)
{
    if (w.cell_depth > 0) return true;
    for (const node *note : w.notes_in_progress)
        if (note->key != GLOSSARY) return true;
    return false;
}

std::string inline_note(const std::string &body)
{
    std::string text = " (";
    text.append(without_blank_lines(body)).append(")");
    return text;
}

void print_note_reference(GString *out, node *reference, Writer &w)
{
    scratch_pad *scratch = w.scratch;
    const int number = note_number_for_node(reference, scratch);
    node *note = used_note_for_number(scratch, number);
    // Notes print where they are referenced, so a note that refers to itself (or to a note
    // that refers back) would print for ever, and a long chain of notes in notes would
    // exhaust the stack: such a reference is shown as written.
    const bool in_progress = std::find(w.notes_in_progress.begin(), w.notes_in_progress.end(),
                                       note) != w.notes_in_progress.end();
    if (note == nullptr || in_progress || w.notes_in_progress.size() >= max_note_nesting) {
        // No definition and no fallback, or a note already being printed: shown as written.
        g_string_append(out, "[\\^{}");
        print_latex_string(out, reference->str);
        g_string_append(out, "]");
        return;
    }
    const bool stands_inline = notes_stand_inline(w);
    w.notes_in_progress.push_back(note);
    scratch->padded = 2;
    // Headings and captions are moving arguments, in which \footnote must be protected.
    if (w.moving_depth > 0) g_string_append(out, "\\protect");
    if (note->key == GLOSSARY) {
        print_glossary_entry(out, note, w);
    } else if (stands_inline) {
        g_string_append(out, inline_note(print_argument(note->children, w)).c_str());
    } else {
        g_string_append(out, "\\footnote{");
        const std::string body = print_argument(note->children, w);
        if (w.format == BEAMER_FORMAT)
            g_string_append(out, with_paragraph_commands(body).c_str());
        else
            g_string_append(out, body.c_str());
        g_string_append(out, "}");
    }
    scratch->padded = 0;
    w.notes_in_progress.pop_back();
}

void print_glossary_term(GString *out, node *term, Writer &)
{
    if (term->next != nullptr && term->next->key == GLOSSARYSORTKEY) {
        g_string_append(out, "sort={");
        print_latex_string(out, term->next->str);
        g_string_append(out, "},");
    }
    g_string_append(out, "name={");
    print_latex_string(out, trimmed_term(term).c_str());
    g_string_append(out, "},description={");
}

/* What joins a citation to the text before it: a tie ("~") or a space, in place of the
 * spaces the text ends with (a space and a tie would print as two spaces), or nothing where
 * the citation begins a line. */
void join_to_text_before(GString *out, const char *joiner)
{
    size_t end = out->len;
    while (end > 0 && (out->str[end - 1] == ' ' || out->str[end - 1] == '\t')) --end;
    // A control space ("\ ") keeps its space: a bare backslash would join the tie.
    size_t backslashes = 0;
    while (backslashes < end && out->str[end - 1 - backslashes] == '\\') ++backslashes;
    if (backslashes % 2 == 1) ++end;
    out->len = end;
    out->str[end] = '\0';
    if (backslashes % 2 == 1) return;
    if (end > 0 && out->str[end - 1] != '\n') g_string_append(out, joiner);
}

void print_citation(GString *out, node *citation, Writer &w)
{
    if (citation->link_data == nullptr || citation->link_data->label == nullptr) return;
    scratch_pad *scratch = w.scratch;
    std::string key = citation->link_data->label;
    const bool not_cited = citation->key == NOTCITED;
    const int number = note_number_for_label(key.c_str(), scratch);
    const char *joiner = "~";
    const char *command = "\\citep";
    if (number > 0) {
        if (node *note = cite_used_note(scratch, number)) {
            // The entry is found by cleaned or label form: cite it by the key its \bibitem has.
            if (note->str != nullptr) key = note->str;
        }
        if (number > scratch->max_footnote_number) scratch->max_footnote_number = number;
    } else if (!not_cited && !key.empty() && key.back() == ';') {
        key.pop_back();
        joiner = " ";
        command = "\\citet";
    }
    if (not_cited) {
        // \nocite prints nothing: the text's own space stays, and nothing is added to it.
        g_string_append(out, "\\nocite{");
        print_key(out, key.c_str());
        g_string_append(out, "}");
        return;
    }
    join_to_text_before(out, joiner);
    g_string_append(out, command);
    if (citation->children != nullptr)
        print_optional_argument(out, print_to_string(citation->children, w));
    g_string_append(out, "{");
    print_key(out, key.c_str());
    g_string_append(out, "}");
}

void print_bibliography(GString *out, Writer &w, const char *opening, const char *closing)
{
    scratch_pad *scratch = w.scratch;
    const std::vector<node *> entries = notes_in_number_order(scratch->used_notes);
    bool any_citation = false;
    for (node *entry : entries) any_citation = any_citation || entry->key == CITATIONNOTE;
    if (!any_citation) return;
    pad(out, 2, scratch);
    g_string_append(out, opening);
    for (node *entry : entries) {
        pad(out, 1, scratch);
        if (entry->key != CITATIONNOTE) continue; // footnotes were printed where referenced
        g_string_append(out, "\\bibitem{");
        print_key(out, entry->str);
        g_string_append(out, "}\n");
        scratch->padded = 2;
        print_node(out, entry, w);
        pad(out, 1, scratch);
        scratch->padded = 1;
    }
    pad(out, 2, scratch);
    g_string_append(out, closing);
    scratch->padded = 0;
}

} // namespace tolv::latex

extern "C" {

void print_latex_endnotes(GString *out, scratch_pad *scratch)
{
    tolv::latex::Writer w(scratch);
    tolv::latex::print_bibliography(out, w, "\\begin{thebibliography}{0}",
                                    "\\end{thebibliography}");
}

void print_beamer_endnotes(GString *out, scratch_pad *scratch)
{
    tolv::latex::Writer w(scratch);
    tolv::latex::print_bibliography(
        out, w,
        "\\part{Bibliography}\n\\begin{frame}[allowframebreaks]\n\\frametitle{Bibliography}\n"
        "\\def\\newblock{}\n\\begin{thebibliography}{0}\n",
        "\\end{thebibliography}\n\\end{frame}\n\n");
}

} // extern "C"
