/*
 * Lists the editing transformations in one constant table and looks them up by name. An entry
 * carries function pointers that take a text, or a text and a range, and return edits, so a caller
 * can run a transformation without knowing which one it is. Functions that exist only in a ranged
 * form get a small wrapper that passes the range of the whole text. Nothing here changes a text or
 * keeps state between calls.
 */
#include "text/editing_transformations.h"

namespace tolv::text {

namespace {

TextEdits bulletsInRange(StringView text, Range range)
{
    return addListBulletsToRange(text, range);
}
TextEdits bullets(StringView text)
{
    return addListBulletsToRange(text, platform::wholeRange(text));
}
TextEdits numbers(StringView text)
{
    return addListEnumeratorsToRange(text, platform::wholeRange(text));
}
TextEdits quote(StringView text)
{
    return addBlockquoteToRange(text, platform::wholeRange(text));
}
TextEdits toggle(StringView text)
{
    return toggleListItemsInRange(text, platform::wholeRange(text));
}
// Over the whole text, the unwrap looks at the first line: unless it begins with ">", there are no
// edits, even if a quote comes later.
TextEdits unwrapQuote(StringView text)
{
    return unwrapBlockquoteWithRange(text, platform::wholeRange(text));
}

// Entries are filled by position: name, summary, whole-text form, ranged form. The two shifts work
// on the first line alone and have a null ranged form, so test that pointer before calling it.
// Names must stay distinct, because the lookup stops at the first match.
constexpr EditingTransformation kTransformations[] = {
    {"lists", "renumber and normalise every list", cleanLists, cleanListAtRange},
    {"tables", "align and tidy every table", cleanTables, cleanTableAtRange},
    {"unwrap", "join the lines of every paragraph, plain or quoted", unwrapParagraphs,
     unwrapParagraphsAndQuotesInRange},
    {"unwrap-quote", "join the lines of a block quote under one marker", unwrapQuote,
     unwrapBlockquoteWithRange},
    {"tabs-to-spaces", "every tab made tab-width spaces", convertTabsToSpaces,
     convertTabsToSpacesInRange},
    {"spaces-to-tabs", "leading indentation outside code made tabs", convertSpacesToTabs,
     convertSpacesToTabsInRange},
    {"bullets", "\"* \" on every line of the blocks", bullets, bulletsInRange},
    {"numbers", "\"1. \" on every line of the blocks", numbers, addListEnumeratorsToRange},
    {"quote", "\">\" on every line of the blocks", quote, addBlockquoteToRange},
    {"toggle-list", "numbered markers made bullets and bullets numbers", toggle,
     toggleListItemsInRange},
    {"table-rows", "tab-separated lines made table rows", makeTableRows, makeTableRowsFromRange},
    {"table", "tab-separated lines made a table", makeTable, makeTableFromRange},
    {"shift-left", "the first line one level left", shiftFirstLineLeft, nullptr},
    {"shift-right", "the first line one level right", shiftFirstLineRight, nullptr},
    {"clean-html", "smart-punctuation entities made plain characters", cleanHTML, cleanHTMLAtRange},
    {"strip-lists", "list markers removed", stripListMarkers, stripListMarkersFromRange},
    {"strip-headers", "heading hashes removed", stripHeaderMarkers, stripHeaderMarkersFromRange},
    {"strip-quotes", "quote markers removed", stripBlockquoteMarkers,
     stripBlockquoteMarkersFromRange},
    {"strip-indents", "leading blanks removed", stripIndents, stripIndentsFromRange},
    {"strip", "indents, list, quote and heading markers removed", stripMarkers,
     stripMarkersFromRange},
};

} // namespace

// The span views a constant with static lifetime, so it may be kept for as long as the program
// runs.
std::span<const EditingTransformation> editingTransformations()
{
    return kTransformations;
}

const EditingTransformation *findEditingTransformation(std::string_view name)
{
    for (const EditingTransformation &transformation : kTransformations) {
        // Compares characters, not pointers, and case counts: "Lists" finds nothing and gives
        // null.
        if (name == transformation.name) return &transformation;
    }
    return nullptr;
}

} // namespace tolv::text
