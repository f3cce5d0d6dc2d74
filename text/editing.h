// editing.h — editor commands that rewrite Tolv source: indentation, list, quote and table
// markers, list renumbering, table tidying, joining lines, shifting the first line, entities
// and strips.
//
// Every operation reads the text and answers its edits (text_edits.h): applying them gives the
// result, and an editor can undo them. The range forms take any range: it is clipped to the
// text and snapped to whole code points first; a range that misses the text makes no edits.
// Each whole-text form is its range form over the whole text. None of them allocates more
// than a few copies of the text, and each reads the text a bounded number of times.
//
// Where these differ from a plain reading of the commands, for the sake of the document:
//   - markers go at the start of the line (after its indentation), never inside it;
//   - spaces become tabs only in a line's leading indentation and never inside code blocks;
//   - joining lines uses no placeholder text, so no text of the document can be mistaken for
//     one; only paragraphs are joined, plain or inside a block quote (lists, code, tables,
//     headings, HTML, link definitions and setext underlines are left as they are, and so is
//     a paragraph that starts indented: a list item's later paragraph keeps its indentation);
//     a quoted paragraph keeps its marker, and a quote's paragraphs stay apart;
//   - list numbers of any length renumber exactly (they are decimal strings, not integers);
//   - a table is aligned by what a monospace editor shows: grapheme clusters, East Asian wide
//     and emoji characters two columns; escaped pipes and pipes in code spans are no cell ends.
#ifndef TOLV_TEXT_EDITING_H
#define TOLV_TEXT_EDITING_H

#include "platform/regex.h"
#include "text/text_edits.h"

namespace tolv::text {

// Indentation; the tab width is 8 with the user default "tabIsEightSpaces", else 4.
int32_t editingTabWidth();
TextEdits convertTabsToSpacesInRange(StringView text, Range range);
TextEdits convertTabsToSpaces(StringView text);
TextEdits convertSpacesToTabsInRange(StringView text, Range range);
TextEdits convertSpacesToTabs(StringView text);

// Markers added to lines.
TextEdits addListBulletToLine(StringView text, Range line);
TextEdits addListBulletsToRange(StringView text, Range range);
TextEdits addListEnumeratorToLine(StringView text, Range line);
TextEdits addListEnumeratorsToRange(StringView text, Range range);
TextEdits addBlockquoteToLine(StringView text, Range line);
TextEdits addBlockquoteToRange(StringView text, Range range);
TextEdits insertStringAsBulletedListAtRange(StringView text, StringView string, Range range);
TextEdits insertStringAsEnumeratedListAtRange(StringView text, StringView string, Range range);

// Lists.
TextEdits toggleListItemsInRange(StringView text, Range range);
TextEdits cleanListAtRange(StringView text, Range range);
TextEdits cleanLists(StringView text);

// Tables.
TextEdits cleanTableAtRange(StringView text, Range range);
TextEdits cleanTables(StringView text);
TextEdits makeTableRowsFromRange(StringView text, Range range);
TextEdits makeTableRows(StringView text);
TextEdits makeTableFromRange(StringView text, Range range);
TextEdits makeTable(StringView text);
// Columns a monospace editor gives the text.
int64_t displayWidth(StringView text);

// Joining lines and shifting the first line: the plain paragraphs, the paragraphs of block
// quotes (the range's first line a quoted one), or both (unwrapParagraphs over the whole text).
TextEdits unwrapParagraphWithRange(StringView text, Range range);
TextEdits unwrapBlockquoteWithRange(StringView text, Range range);
TextEdits unwrapParagraphsAndQuotesInRange(StringView text, Range range);
TextEdits unwrapParagraphs(StringView text);
TextEdits shiftFirstLineLeft(StringView text);
TextEdits shiftFirstLineRight(StringView text);

// Entities and strips.
TextEdits cleanHTMLAtRange(StringView text, Range range);
TextEdits cleanHTML(StringView text);
TextEdits stripListMarkersFromRange(StringView text, Range range);
TextEdits stripListMarkers(StringView text);
TextEdits stripHeaderMarkersFromRange(StringView text, Range range);
TextEdits stripHeaderMarkers(StringView text);
TextEdits stripBlockquoteMarkersFromRange(StringView text, Range range);
TextEdits stripBlockquoteMarkers(StringView text);
TextEdits stripIndentsFromRange(StringView text, Range range);
TextEdits stripIndents(StringView text);
TextEdits stripMarkersFromRange(StringView text, Range range);
TextEdits stripMarkers(StringView text);

// Applies an operation's edits to a mutable text unless it is read-only. Answers whether the
// text was changed; a read-only text is left as it is and logs "read-only text not edited.".
bool applyEditsToText(String &text, const TextEdits &edits, bool readonly);

} // namespace tolv::text

#endif
