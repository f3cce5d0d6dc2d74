// critic_changes.h — the changes of a text, accepted or rejected, and marks wrapped around a
// range.
//
//   definedChanges(text)            every change in text order: its text ("label": the mark
//                                   and any comment written directly after it) and range.
//   stringAcceptingChanges(text)    additions and highlights keep their text, substitutions
//                                   their new text; deletions and comments go.
//   stringRejectingChanges(text)    deletions and highlights keep their text, substitutions
//                                   their old text; additions and comments go.
//   acceptChangeAtLocation / rejectChangeAtLocation(text, location)
//                                   the same for the one change holding the location; nullopt
//                                   when none does.
//   editsAcceptingChanges / editsRejectingChanges(text)
//   editsAcceptingChangeAtLocation / editsRejectingChangeAtLocation(text, location)
//                                   the same decisions as edits (text_edits.h): one per change,
//                                   its whole range (a comment after it included) replaced by
//                                   what it leaves; applying them gives the strings above.
// A comment written directly after a change goes with it. Unclosed openers are no changes:
// they stay in the text as they are, and criticScan(text)->unclosed lists them, so that a
// caller can say which were left.
//
//   wrapRangeInAddition/Deletion/Comment/Substitution/Highlight(text, range)
//   wrapRangeWithPrefixWithSuffix(text, range, prefix, suffix)
//                                   edit `text` in place; the range is checked (false and no
//                                   edit when it leaves the text) and widened to whole
//                                   characters, so that no surrogate pair is split.
#ifndef TOLV_TEXT_CRITIC_CHANGES_H
#define TOLV_TEXT_CRITIC_CHANGES_H

#include <optional>
#include <vector>

#include "text/text_edits.h"
#include "text/text_range.h"

namespace tolv::text {

struct DefinedChange {
    String label;
    int64_t location;
    int64_t length;
};

std::vector<DefinedChange> definedChanges(StringView text);
String stringAcceptingChanges(StringView text);
String stringRejectingChanges(StringView text);
std::optional<String> acceptChangeAtLocation(StringView text, int64_t location);
std::optional<String> rejectChangeAtLocation(StringView text, int64_t location);
TextEdits editsAcceptingChanges(StringView text);
TextEdits editsRejectingChanges(StringView text);
std::optional<TextEdits> editsAcceptingChangeAtLocation(StringView text, int64_t location);
std::optional<TextEdits> editsRejectingChangeAtLocation(StringView text, int64_t location);

bool wrapRangeWithPrefixWithSuffix(String &text, Range range, StringView prefix, StringView suffix);
bool wrapRangeInAddition(String &text, Range range);
bool wrapRangeInDeletion(String &text, Range range);
bool wrapRangeInComment(String &text, Range range);
bool wrapRangeInSubstitution(String &text, Range range);
bool wrapRangeInHighlight(String &text, Range range);

} // namespace tolv::text

#endif
