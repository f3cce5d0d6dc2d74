// syntax_styling.h — an editor's styling of Tolv source: the edited stretch is parsed with the
// conversion library, and each node of the tree styles its own source text as the style sheet
// says (headings larger, emphasis italic, markup dimmed, links clickable, quotes and lists
// indented, Critic marks coloured). Base attributes come first, node styles on top, elastic
// tab stops last.
//
//   rapidStyleRange4WithStyleSheet(text, range, sheet, options)
//       restyles the blocks the range touches (blockRangeForRange), widened over the blank
//       space around them, so that a range inside a code block, list or quote is parsed with
//       the rest of its block. The tree counts code points
//       and the text UTF-16 units, so the offsets of the parsed stretch are mapped to units once
//       per restyle; a character outside the basic plane shifts nothing.
//   applyNodeTree / applyNode
//       the styles of a sibling chain / of one node (and, per kind, its children); the node's
//       range is its source offsets mapped through `positions` and clipped to the text.
//   paragraphStyleWithIndentFirstLine / paragraphStyleWithIndent
//       a new paragraph style with those indents, the alignment of "justifyText" and the line
//       height of the sheet (or "lineHeight").
//
// Links become clickable only for http, https and mailto destinations and in-document anchors
// ("#..."): a javascript: or file: destination stays text (isClickableDestination).
#ifndef TOLV_RICHTEXT_SYNTAX_STYLING_H
#define TOLV_RICHTEXT_SYNTAX_STYLING_H

#include <cstdint>
#include <vector>

#include "platform/text.h"
#include "richtext/attributed_string.h"
#include "richtext/elastic_tabstops.h"
#include "richtext/style_sheet.h"
#include "tolv/compat.h"

namespace tolv::richtext {

// The user defaults the styling reads, gathered once per restyle.
struct StylingOptions {
    bool useTolv = false;            // "useTolv": the Tolv grammar, else plain Markdown
    int64_t textAlignment = -1;      // "textAlignment": 0 natural, 1 justified, 2 left, 3 right
    double lineHeight = 0;           // "lineHeight"
    bool justifyText = false;        // "justifyText"
    bool makeLinksClickable = false; // "makeLinksClickable"
    TabStopOptions tabStops;         // "useElasticTabstops" and the measurer

    static StylingOptions fromUserDefaults();
};

// Source offsets of a parse (code points of the parsed text) to UTF-16 offsets of the text.
class PositionMap {
public:
    PositionMap() = default;
    // `parsed` is the text handed to the parser, starting at `offset` of the whole text.
    PositionMap(platform::StringView parsed, int64_t offset);
    // The text offset of a source offset; offsets past the parsed text map to its end.
    int64_t unitOffset(uint32_t position) const;

private:
    std::vector<int64_t> units_; // units_[k]: the text offset of code point k
};

// True for the destinations a link may point to.
bool isClickableDestination(platform::StringView destination);

void rapidStyleRange4WithStyleSheet(AttributedString &text, platform::Range range,
                                    const StyleSheet &sheet, const StylingOptions &options);
void rapidStyleRange4WithStyleSheet(AttributedString &text, platform::Range range,
                                    const StyleSheet &sheet);

void applyNodeTree(AttributedString &text, const node *first, const StyleSheet &sheet,
                   const PositionMap &positions, const StylingOptions &options);
void applyNode(AttributedString &text, const node *current, const StyleSheet &sheet,
               const PositionMap &positions, const StylingOptions &options);

ParagraphStyle paragraphStyleWithIndentFirstLine(double indent, double firstLine,
                                                 const StyleSheet &sheet,
                                                 const StylingOptions &options);
ParagraphStyle paragraphStyleWithIndent(double indent, const StyleSheet &sheet,
                                        const StylingOptions &options);

} // namespace tolv::richtext

#endif
