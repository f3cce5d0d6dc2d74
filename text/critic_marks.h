// critic_marks.h — the Critic marks of a text, found by one scan.
//
// The scan reads the text as the Critic pre-pass of the grammar does: at each "{" that opens a
// mark, the mark runs to the first closer of its own kind ("{++" to "++}", "{--" to "--}",
// "{>>" to "<<}", "{==" to "==}"; a substitution "{~~" to its first "~>" and from there to the
// first "~~}"); the text inside is plain text, whatever other marks it seems to hold; the scan
// goes on after the closer. An opener whose closer lies nowhere ahead is unclosed: it stays
// text, and the scan records it. A comment written directly after a mark belongs to that
// mark's change.
//
// The scan is linear in the text (each closer is searched for once from a point that only
// moves forward), and its result is kept per thread while the text stays the same, so the
// lookups that an editor makes at every keystroke share one scan.
#ifndef TOLV_TEXT_CRITIC_MARKS_H
#define TOLV_TEXT_CRITIC_MARKS_H

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "text/text_range.h"

namespace tolv::text {

enum class CriticKind { Addition, Deletion, Comment, Substitution, Highlight };

// "addition", "deletion", "comment", "substitution", "highlight".
std::string_view criticKindName(CriticKind kind);

struct CriticMark {
    CriticKind kind;
    Range range;   // the whole mark, braces included
    Range inner;   // between the three-character opener and the three-character closer
    Range oldText; // a substitution's text before "~>" (else no range)
    Range newText; // a substitution's text after "~>" (else no range)
};

struct CriticChange {
    size_t mark;                   // index into CriticScan::marks
    std::optional<size_t> comment; // the comment mark written directly after it, if any
    Range range;                   // the mark and that comment
};

struct UnclosedCriticMark {
    CriticKind kind;
    int64_t location; // of the opening "{"
};

struct CriticScan {
    std::vector<CriticMark> marks; // in text order, none overlapping
    std::vector<CriticChange> changes;
    std::vector<UnclosedCriticMark> unclosed;

    // The mark with start <= location < end, or null.
    const CriticMark *markContaining(int64_t location) const;
    // The change with start <= location < end, or null.
    const CriticChange *changeContaining(int64_t location) const;
};

CriticScan scanCriticMarks(StringView text);

// The scan of `text`, from the thread's cache when the text is the one scanned last.
std::shared_ptr<const CriticScan> criticScan(StringView text);

} // namespace tolv::text

#endif
