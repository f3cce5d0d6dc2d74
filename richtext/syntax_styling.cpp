/*
 * Restyles a stretch of Markdown in place: the stretch is widened to whole blocks, parsed into a
 * node tree and cleared of old fonts, colours and links, and then the tree is walked to lay the
 * sheet's styles over it. Parser positions count characters while the text counts UTF-16 units, so
 * a PositionMap translates node bounds before they are used. Styler handles one node: it finds the
 * node's range, separates delimiters from content by regular expression and sets attributes. It
 * recurses through applyNodeTree, parent before children, so that an inner style lands on top of
 * an outer one.
 */
#include "richtext/syntax_styling.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/characters.h"
#include "platform/log.h"
#include "platform/regex.h"
#include "platform/user_defaults.h"
#include "text/block_ranges.h"
#include "text/list_ranges.h"
#include "text/range_trimming.h"
#include "text/text_lines.h"

namespace tolv::richtext {

using platform::Range;
using platform::Regex;
using platform::RegexMatch;
using platform::StringView;

namespace {

// Lets "." match line breaks, since a node such as a comment or an emphasis can run over several
// lines.
constexpr uint32_t kDotAll = platform::RegexDotMatchesLineSeparators;

// The expressions of the node kinds, compiled once.
const Regex &strongOrEmphasis()
{
    // In "**bold**" the groups are "**", "bold" and "**". The "$" ties the closing run to the end,
    // so a run of marks inside the content does not end the match early.
    static const Regex regex(uR"(([\*_]+)(.*?)([\*_]+)$)", kDotAll);
    return regex;
}
const Regex &htmlComment()
{
    static const Regex regex(uR"((<\!\-\-)(.*?)(\-\->))", kDotAll);
    return regex;
}
const Regex &linkDefinition()
{
    static const Regex regex(uR"((?:(\[)[^\]]*(\]:)\s*)([^\s]+))", kDotAll);
    return regex;
}
const Regex &criticMark()
{
    // The two characters next to each brace may be anything, so one expression serves the five
    // kinds of mark; "{++new++}" gives "{++", "new" and "++}". The node's key, not the expression,
    // decides the style.
    static const Regex regex(uR"((\{..)(.*)(..\}))", kDotAll);
    return regex;
}
const Regex &hashHeading()
{
    // For "## Title ##" group 1 is the opening "##" and group 3 the closing one, which may be
    // empty. The lookbehind admits a match at the start or after a newline.
    static const Regex regex(uR"((?<=\A|\n)(#+)[ \t]*([^\n]*?)(#*)[ \t]*(\n|\z))", kDotAll);
    return regex;
}
const Regex &underlinedHeading()
{
    // Group 1 is the title line with its newline, group 2 the line under it. It does not test what
    // the second line holds, so it is meant for a range already known to be a heading.
    static const Regex regex(uR"((?<=\A|\n)(.*?\n)(.*?(\n|\z)))", kDotAll);
    return regex;
}
const Regex &mathSpan()
{
    static const Regex regex(uR"(((?:\${1,2})|(?:\\\\[\[\(]))(.*?)((?:\${1,2})|(?:\\\\[\]\)])))",
                             kDotAll);
    return regex;
}
const Regex &inlineLink()
{
    // For "[text](url "title")" groups 1, 3, 4 and 6 are the brackets and group 5 is the
    // destination without the title.
    static const Regex regex(uR"((\[)(.*)(\])(\()([^\s\)]*)(?:\s[^\)]*?)?(\)))", kDotAll);
    return regex;
}
const Regex &referenceLink()
{
    // Keeps the group numbers of the inline form, so linkNode can mark both alike. The second
    // bracket pair is optional: for "[text]" alone groups 4 and 6 are not found, and markup()
    // passes over them. An opening bracket after a backslash does not count.
    static const Regex regex(uR"((?<!\\)(\[)(.*?)(\])(?:(\[)([^\s\]]*)(?:\s[^\]]*?)?(\]))?)",
                             kDotAll);
    return regex;
}
const Regex &angleLink()
{
    static const Regex regex(uR"((\<)(.*?)(\>))", kDotAll);
    return regex;
}
const Regex &quoteLine()
{
    // Group 1 is the run of ">" that opens a line. The match goes on over plain continuation lines
    // and stops before a blank line, the next line that opens with ">", or the end.
    static const Regex regex(
        uR"((?<=\A|\n)[ ]{0,3}(\>+)(?:(?: |\t)*)(.*?)(?=\z|\n+\z|\n\n+|\n[ ]{0,3}\>))", kDotAll);
    return regex;
}
const Regex &listItemLine()
{
    // Without the dot-all option ".*" stops at the line's end, so a match covers just the item's
    // first line. Group 1 is the indentation and group 2 the marker, such as "-" or "12.".
    static const Regex regex(uR"((?<=\A|\n)([ \t]*)(\*|\+|\-|\d+\.)[ \t].*)",
                             platform::RegexNoOptions);
    return regex;
}

bool found(Range range)
{
    return !platform::rangeIsNotFound(range);
}

// Everything one restyle needs, so the node functions take one argument less each.
struct Styler {
    // Borrowed references: applyNode builds a Styler for a single node and drops it afterwards, so
    // nothing here outlives that call.
    AttributedString &text;
    const StyleSheet &sheet;
    const PositionMap &positions;
    const StylingOptions &options;

    StringView string() const { return text.string(); }

    Range nodeRange(const node *current) const
    {
        // Maps the parser's character offsets to UTF-16 units. A stop before the start becomes an
        // empty range, and the result is clipped to the text so that later substrings stay within
        // it.
        const int64_t start = positions.unitOffset(current->pos);
        const int64_t end = std::max(start, positions.unitOffset(current->stop));
        return text::clipRange(platform::makeRange(start, end - start), text.length());
    }

    std::optional<RegexMatch> match(const Regex &regex, Range range) const
    {
        // An empty or missing range gives no match without a search, so callers need only test the
        // optional.
        if (!found(range) || range.length <= 0) return std::nullopt;
        return platform::firstMatch(regex, string(), range);
    }

    void base(const ElementStyle *style, Range range)
    {
        if (!style || !found(range)) return;
        // Attributes go first because they may set a font, which would replace one that already
        // carries the traits.
        text.addAttributes(style->base, range);
        if (style->fontTraits) text.applyFontTraits(*style->fontTraits, range);
    }
    void markup(const ElementStyle *style, Range range)
    {
        if (style && found(range)) text.addAttributes(style->markup, range);
    }

    void link(Range destination)
    {
        // Adds the clickable attribute to the destination's own characters, provided the option is
        // on and the destination passes isClickableDestination. Other destinations keep their
        // styling but get no link.
        if (!options.makeLinksClickable || !found(destination) || destination.length <= 0) return;
        const StringView target = string().substr(static_cast<size_t>(destination.location),
                                                  static_cast<size_t>(destination.length));
        if (!isClickableDestination(target)) return;
        text.addAttribute(AttributeKey::Link, platform::toUTF8(target), destination);
    }

    // "base" and "fontTraits" over capture `content`, "markup" over the others.
    void marked(const ElementStyle *style, const std::optional<RegexMatch> &m, size_t content,
                std::initializer_list<size_t> marks)
    {
        if (!m) return;
        base(style, m->group(content));
        for (size_t mark : marks) markup(style, m->group(mark));
    }

    void children(const node *current)
    {
        // Closes the recursion: applyNodeTree builds a new Styler for each child, so the call
        // depth follows the nesting of the tree.
        applyNodeTree(text, current->children, sheet, positions, options);
    }

    void heading(const node *current, Range range)
    {
        // The level comes from the distance to H1, so H3 gives "heading3". This needs the keys H1
        // to H6 to be consecutive.
        const ElementStyle *style =
            sheet.element("heading" + std::to_string(current->key - H1 + 1));
        // The "#" form is tried first, since the underlined form would also accept a "#" line that
        // has another line after it. In the "#" form the base style covers the delimiters too, and
        // their markup then goes over it.
        if (auto m = match(hashHeading(), range)) {
            base(style, m->range());
            markup(style, m->group(1));
            markup(style, m->group(3));
        } else if (auto underlined = match(underlinedHeading(), range)) {
            base(style, underlined->group(1));
            markup(style, underlined->group(2));
        }
    }

    void linkNode(Range range)
    {
        const ElementStyle *style = sheet.element("link");
        // The inline form must be tried first: the reference expression would also match the
        // "[text]" part of "[text](url)" and lose the destination.
        std::optional<RegexMatch> m = match(inlineLink(), range);
        const bool inlineForm = m.has_value();
        if (!m) m = match(referenceLink(), range);
        if (m) {
            base(style, m->range());
            for (size_t mark : {1, 3, 4, 6}) markup(style, m->group(mark));
            // A reference names its destination elsewhere, so only the inline form has one here to
            // make clickable.
            if (inlineForm) link(m->group(5));
            return;
        }
        if (auto angle = match(angleLink(), range)) {
            base(style, angle->range());
            markup(style, angle->group(1));
            markup(style, angle->group(3));
            link(angle->group(2));
        }
    }

    void blockquote(Range range)
    {
        const ElementStyle *style = sheet.element("blockquote");
        const double left = style ? style->leftIndent : 0;
        const double right = style ? style->rightIndent : 0;
        // Goes back to the start of the line so that the expression sees the marker and the spaces
        // before it, even when the node begins after them.
        const int64_t start =
            static_cast<int64_t>(text::lineStartAt(string(), static_cast<size_t>(range.location)));
        const int64_t end = platform::rangeMax(range);
        for (const RegexMatch &m :
             platform::allMatches(quoteLine(), string(), {start, end - start})) {
            base(style, m.range());
            const Range marker = m.group(1);
            markup(style, marker);
            if (!found(marker)) continue;
            // Depth is the length of the marker run: with a leftIndent of 20, ">> a" is indented
            // by 40 and "> a" by 20.
            ParagraphStyle paragraph =
                paragraphStyleWithIndent(static_cast<double>(marker.length) * left, sheet, options);
            paragraph.tailIndent = -right;
            // Reaches from the marker to the end of the quote, not just of this match. Matches
            // come in text order, so a later one replaces the indent from its own marker on, and
            // lines between matches keep the one before.
            text.addAttribute(AttributeKey::ParagraphStyle, paragraph,
                              {marker.location, end - marker.location});
        }
    }

    void list(Range range)
    {
        const ElementStyle *style = sheet.element("list");
        base(style, range);
        // Paragraph style is set over whole lines, because the node may start or end inside one.
        const Range lines = text::lineRangeForRange(string(), range);
        if (!found(lines)) return;
        const int32_t depth = text::listDepth(string().substr(static_cast<size_t>(lines.location),
                                                              static_cast<size_t>(lines.length)));
        // Indent grows with nesting: a leftIndent of 20 at depth 2 gives 40. The first line stays
        // at 0, as its own leading spaces already move it. The items visited afterwards replace
        // this on their first lines, so it remains on their continuation lines.
        ParagraphStyle paragraph = paragraphStyleWithIndentFirstLine(
            (style ? style->leftIndent : 0) * depth, 0, sheet, options);
        paragraph.tailIndent = -(style ? style->rightIndent : 0);
        text.addAttribute(AttributeKey::ParagraphStyle, paragraph, lines);
    }

    // The head indent of a list item: 7.5 points per column of its leading space, plus 5.
    static constexpr double kItemIndentPerColumn = 7.5;
    static constexpr double kItemIndentBase = 5;

    // Styles the first line of an item and indents its wrapped lines by the width of the typed
    // indentation. It runs after list() and overrides the paragraph style set there.
    void listItem(Range range)
    {
        const ElementStyle *style = sheet.element("list");
        // A nested item's node begins after its indentation, which the re-parse of its list
        // took off; the item's first line is read from its start so the indentation counts.
        const int64_t lineStart =
            static_cast<int64_t>(text::lineStartAt(string(), static_cast<size_t>(range.location)));
        auto m = match(listItemLine(), {lineStart, platform::rangeMax(range) - lineStart});
        if (!m) return;
        base(style, m->range());
        markup(style, m->group(2));
        const Range space = m->group(1);
        const int32_t width =
            found(space)
                ? text::leadingSpaceEffectiveWidth(
                      platform::String(string().substr(static_cast<size_t>(space.location),
                                                       static_cast<size_t>(space.length))) +
                      u"x")
                : 0;
        // A leading width of 4 gives 4 * 7.5 + 5 = 35 points. The sheet's leftIndent plays no part
        // here.
        text.addAttribute(AttributeKey::ParagraphStyle,
                          paragraphStyleWithIndentFirstLine(
                              width * kItemIndentPerColumn + kItemIndentBase, 0, sheet, options),
                          m->range());
    }

    void codeBlock(const node *current, Range range)
    {
        const size_t start = text::lineStartAt(string(), static_cast<size_t>(range.location));
        // The last character inside the range is used rather than the offset just after it. A
        // range that ends right after a newline would otherwise draw the following line into the
        // block.
        const size_t last = range.length > 0 ? static_cast<size_t>(platform::rangeMax(range) - 1)
                                             : static_cast<size_t>(range.location);
        const size_t end = text::lineAt(string(), std::min(last, string().size())).end;
        (void)current;
        base(sheet.element("codeBlock"),
             platform::makeRange(static_cast<int64_t>(start), static_cast<int64_t>(end - start)));
    }

    void apply(const node *current);
};

void Styler::apply(const node *current)
{
    // Each case styles the node before visiting its children. Reversing that would let the outer
    // style overwrite the inner ones. Cases that return without children() leave whatever lies
    // below them unstyled.
    const Range range = nodeRange(current);
    switch (current->key) {
    case LIST:
    case PARA:
    case PLAIN:
    case HEADINGSECTION:
    case SINGLEQUOTED:
    case DOUBLEQUOTED:
    case BLOCKQUOTEMARKER:
    case SEPARATORLINE:
    case TABLEROW:
    case TABLEBODY:
    case TABLEHEAD:
    case GLOSSARYSORTKEY:
    case GLOSSARYTERM:
        children(current);
        return;
    case STR:
    case APOSTROPHE:
    case DOCEND:
    case LINEBREAK:
    case SPACE:
    case ELLIPSIS:
    case ENDASH:
    case EMDASH:
    case DEFINITIONLIST:
    case HORIZONTALRULE:
    case EXTENDEDCELL:
        return;
    case H1:
    case H2:
    case H3:
    case H4:
    case H5:
    case H6:
        heading(current, range);
        children(current);
        return;
    case METADATA:
        // Metadata is styled as one piece, and its keys and values are not visited.
        base(sheet.element("metadata"), range);
        return;
    case MATH:
        marked(sheet.element("math"), match(mathSpan(), range), 2, {1, 3});
        return;
    case STRONG:
    case EMPH:
        marked(sheet.element(current->key == STRONG ? "bold" : "italic"),
               match(strongOrEmphasis(), range), 2, {1, 3});
        children(current);
        return;
    case LINK:
    case AUTOLABEL:
    case IMAGE:
    case IMAGEBLOCK:
    case NOTEREFERENCE:
    case TABLECAPTION:
    case CAPTIONLABEL:
    case NOTELABEL:
    case CITATIONREFERENCE:
        // Images, notes, labels and citations are written with the same brackets as links, so they
        // share the link style and its expressions. A form that matches none of them gets no style
        // of its own, but its children are still visited.
        linkNode(range);
        children(current);
        return;
    case SOURCE:
    case NOTE:
    case GLOSSARY:
        base(sheet.element("link"), range);
        children(current);
        return;
    case CODE:
        base(sheet.element("codeSpan"), range);
        return;
    case RAWHTML:
    case HTMLBLOCK:
        // Only HTML comments are marked. Other tags do not match the expression and keep the
        // surrounding style.
        marked(sheet.element("comment"), match(htmlComment(), range), 2, {1, 3});
        return;
    case BLOCKQUOTE:
        blockquote(range);
        children(current);
        return;
    case VERBATIM:
        codeBlock(current, range);
        return;
    case ORDEREDLIST:
    case BULLETLIST:
        list(range);
        children(current);
        return;
    case LISTITEM:
        listItem(range);
        children(current);
        return;
    case TABLE:
        // The markup style goes over the whole table first and the cells then put their base style
        // over their content. What the cells do not cover, such as the separators, keeps the
        // markup look.
        markup(sheet.element("table"), text::trimSpaceFromRange(string(), range));
        children(current);
        return;
    case CELL:
        if (const ElementStyle *style = sheet.element("table"); style && range.length > 0) {
            text.addAttributes(style->base, text::trimSpaceFromRange(string(), range));
        }
        children(current);
        return;
    case LINKREFERENCE: {
        const ElementStyle *style = sheet.element("link");
        // The attributes cover the whole definition even when the expression finds nothing. The
        // font traits and the clickable destination depend on the match.
        if (style) text.addAttributes(style->base, range);
        if (auto m = match(linkDefinition(), range)) {
            if (style && style->fontTraits) text.applyFontTraits(*style->fontTraits, m->range());
            markup(style, m->group(1));
            markup(style, m->group(2));
            link(m->group(3));
        }
        return;
    }
    case CRITICADDITION:
    case CRITICDELETION:
    case CRITICSUBSTITUTION:
    case CRITICHIGHLIGHT:
    case CRITICCOMMENT: {
        // Indexed by the distance from CRITICADDITION, so the order must follow that of the
        // parser's keys. A key inserted between them would shift the styles.
        static constexpr const char *kNames[] = {"criticAddition", "criticDeletion",
                                                 "criticSubstitution", "criticHighlight",
                                                 "criticComment"};
        marked(sheet.element(kNames[current->key - CRITICADDITION]), match(criticMark(), range), 2,
               {1, 3});
        return;
    }
    case SUPERSCRIPT:
    case SUBSCRIPT:
        base(sheet.element(current->key == SUPERSCRIPT ? "superscript" : "subscript"), range);
        return;
    default:
        // An unlisted kind is logged and its subtree left unstyled, so a new parser key needs a
        // case above.
        platform::logFormat("style %d", static_cast<int>(current->key));
        return;
    }
}

struct TreeOwner {
    // One call on the first node releases the tree, so the nodes must not be used after the owner
    // is gone.
    void operator()(node *tree) const { free_node_tree(tree); }
};

} // namespace

StylingOptions StylingOptions::fromUserDefaults()
{
    const auto &defaults = platform::UserDefaults::standardUserDefaults();
    StylingOptions options;
    // Selects the parser flags in rapidStyleRange4WithStyleSheet: on asks for notes and smart
    // typography, off for compatibility mode.
    options.useTolv = defaults.boolForKey("useTolv");
    // A stored 0 is a real choice (natural), so presence is tested through the string form. With
    // nothing stored, -1 falls into the default case of the alignment switch and leaves the
    // default paragraph alignment alone.
    options.textAlignment =
        defaults.stringForKey("textAlignment") ? defaults.integerForKey("textAlignment") : -1;
    options.lineHeight = defaults.doubleForKey("lineHeight");
    options.justifyText = defaults.boolForKey("justifyText");
    options.makeLinksClickable = defaults.boolForKey("makeLinksClickable");
    options.tabStops = TabStopOptions::fromUserDefaults();
    return options;
}

// Builds a table with one entry per character, holding its UTF-16 offset in the whole text, and
// one more for the end. With offset 10, "a", an emoji of two units and "b" give 10, 11, 13 and the
// end 14.
PositionMap::PositionMap(StringView parsed, int64_t offset)
{
    units_.reserve(parsed.size() + 1);
    size_t at = 0;
    // The parser drops a byte-order mark at the start, so its offsets begin after it.
    if (!parsed.empty() && parsed[0] == u'\uFEFF') at = 1;
    while (at < parsed.size()) {
        units_.push_back(offset + static_cast<int64_t>(at));
        size_t units = 1;
        // Reports how many units the character takes, two for a surrogate pair, so the next entry
        // starts on a whole character.
        platform::codePointAt(parsed, at, &units);
        at += units;
    }
    units_.push_back(offset + static_cast<int64_t>(parsed.size()));
}

int64_t PositionMap::unitOffset(uint32_t position) const
{
    if (units_.empty()) return 0;
    // A position past the last character gives the end of the parsed stretch, so a node that
    // overshoots stays inside it.
    return position < units_.size() ? units_[position] : units_.back();
}

bool isClickableDestination(StringView destination)
{
    if (destination.empty()) return false;
    // A fragment needs something after the "#": "#top" passes, "#" alone does not.
    if (destination[0] == u'#') return destination.size() > 1;
    auto startsWith = [&](std::u16string_view scheme) {
        if (destination.size() <= scheme.size()) return false;
        for (size_t i = 0; i < scheme.size(); ++i) {
            char16_t c = destination[i];
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
            if (c != scheme[i]) return false;
        }
        return true;
    };
    return startsWith(u"http://") || startsWith(u"https://") || startsWith(u"mailto:");
}

ParagraphStyle paragraphStyleWithIndentFirstLine(double indent, double firstLine,
                                                 const StyleSheet &sheet,
                                                 const StylingOptions &options)
{
    // Shared by quotes and lists. The alignment comes from justifyText, not from textAlignment,
    // which governs the paragraph style set before the tree is walked. The sheet's line height
    // wins over the option.
    ParagraphStyle style = ParagraphStyle::defaultParagraphStyle();
    style.headIndent = indent;
    style.firstLineHeadIndent = firstLine;
    style.alignment = options.justifyText ? TextAlignment::Justified : TextAlignment::Natural;
    style.lineHeightMultiple = sheet.lineHeight ? *sheet.lineHeight : options.lineHeight;
    return style;
}

ParagraphStyle paragraphStyleWithIndent(double indent, const StyleSheet &sheet,
                                        const StylingOptions &options)
{
    // Uses the same indent for the first line and the rest, which moves a quote as one block;
    // lists take the other form with a first line at 0.
    return paragraphStyleWithIndentFirstLine(indent, indent, sheet, options);
}

void applyNode(AttributedString &text, const node *current, const StyleSheet &sheet,
               const PositionMap &positions, const StylingOptions &options)
{
    if (!current) return;
    Styler styler{text, sheet, positions, options};
    styler.apply(current);
}

void applyNodeTree(AttributedString &text, const node *first, const StyleSheet &sheet,
                   const PositionMap &positions, const StylingOptions &options)
{
    // Siblings are styled in order, and a null first node does nothing, which is how childless
    // nodes and an empty tree end the walk.
    for (const node *current = first; current; current = current->next) {
        applyNode(text, current, sheet, positions, options);
    }
}

// The full restyle, in a fixed order: widen, parse, clear, lay the defaults, apply the tree, align
// tab stops. The clearing must come before the tree, since it would wipe out what the nodes set.
void rapidStyleRange4WithStyleSheet(AttributedString &text, Range range, const StyleSheet &sheet,
                                    const StylingOptions &options)
{
    if (text.length() == 0) return;
    const StringView string = text.string();
    const Range clipped = text::clipRange(range, text.length());
    // The stretch parsed is the whole of the blocks the range touches: a range inside a code
    // block, a list or a quote parsed alone would read as a paragraph and lose their styles.
    Range blocks = text::blockRangeForRange(string, clipped);
    // Falls back to the clipped range itself when no block is found there.
    if (!found(blocks)) blocks = clipped;
    const Range widened = text::extendRangeByWhitespace(string, blocks);
    if (!found(widened)) return;
    const StringView parsed =
        string.substr(static_cast<size_t>(widened.location), static_cast<size_t>(widened.length));
    const int flags = options.useTolv ? (FLAG_CRITIC | FLAG_NOTES | FLAG_SMART)
                                      : (FLAG_CRITIC | FLAG_COMPATIBILITY);
    const std::unique_ptr<node, TreeOwner> tree(
        markdown_to_parse_tree(platform::toUTF8(parsed).c_str(), flags));
    // Built from the same stretch that was parsed and shifted by its location, so node offsets
    // land in the whole text.
    const PositionMap positions(parsed, widened.location);

    // Old fonts and colours go first, so that a word no longer bold or linked does not keep its
    // former look.
    text.removeAttribute(AttributeKey::Font, widened);
    if (sheet.baseFont) text.addAttribute(AttributeKey::Font, *sheet.baseFont, widened);
    text.removeAttribute(AttributeKey::ForegroundColor, widened);
    text.removeAttribute(AttributeKey::BackgroundColor, widened);
    if (sheet.foregroundColor)
        text.addAttribute(AttributeKey::ForegroundColor, *sheet.foregroundColor, widened);
    // Underline is set to 0 rather than removed, so the stretch carries an explicit "none" until a
    // node style changes it.
    text.addAttribute(AttributeKey::UnderlineStyle, int64_t{0}, widened);
    text.removeAttribute(AttributeKey::Link, widened);
    text.removeAttribute(AttributeKey::Superscript, widened);

    ParagraphStyle paragraph = ParagraphStyle::defaultParagraphStyle();
    switch (options.textAlignment) {
    case 0:
        paragraph.alignment = TextAlignment::Natural;
        break;
    case 1:
        paragraph.alignment = TextAlignment::Justified;
        break;
    case 2:
        paragraph.alignment = TextAlignment::Left;
        break;
    case 3:
        paragraph.alignment = TextAlignment::Right;
        break;
    default:
        break;
    }
    paragraph.lineHeightMultiple = sheet.lineHeight ? *sheet.lineHeight : options.lineHeight;
    const Range trimmed = text::trimSpaceFromRange(string, widened);
    if (found(trimmed)) {
        // The paragraph style and the "default" element go on the trimmed range, while the
        // clearing above covers the surrounding white space too.
        text.addAttribute(AttributeKey::ParagraphStyle, paragraph, trimmed);
        if (const ElementStyle *style = sheet.element("default")) {
            text.addAttributes(style->base, trimmed);
            if (style->fontTraits) text.applyFontTraits(*style->fontTraits, trimmed);
        }
    }

    // Runs after the defaults so that element styles override them; the font traits of a node then
    // also meet a font that is already in place.
    applyNodeTree(text, tree.get(), sheet, positions, options);

    if (!found(trimmed)) return;
    alignTabStopsInRange(text, trimmed, options.tabStops);
    // A table right after the edited stretch is aligned again, since its columns may have
    // shared a block with the lines just edited.
    const Range around = text::extendRangeByWhitespace(text.string(), trimmed);
    // Needs a character beyond the one just after the stretch; at the end of the text there is no
    // following table to look for.
    if (found(around) && platform::rangeMax(around) + 1 < text.length()) {
        const Range next =
            text::lineRangeForRange(text.string(), {platform::rangeMax(around) + 1, 0});
        // One "|" in that following line is enough to treat its block as a table.
        if (found(next) &&
            text.string()
                    .substr(static_cast<size_t>(next.location), static_cast<size_t>(next.length))
                    .find(u'|') != StringView::npos) {
            alignTabStopsInRange(text, text::blockRangeForLocation(text.string(), next.location),
                                 options.tabStops);
        }
    }
}

void rapidStyleRange4WithStyleSheet(AttributedString &text, Range range, const StyleSheet &sheet)
{
    rapidStyleRange4WithStyleSheet(text, range, sheet, StylingOptions::fromUserDefaults());
}

} // namespace tolv::richtext
