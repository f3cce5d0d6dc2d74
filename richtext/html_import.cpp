#include "richtext/html_import.h"
#include "richtext/rtf_revisions.h"

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "richtext/syntax_styling.h"
#include "xslt/xslt_handler.h"

namespace tolv::richtext {

namespace {

// The sizes of headings of levels 1 to 6, in points, over a 12-point body.
constexpr double kHeadingSizes[] = {24, 18, 14, 12, 10, 9};
// The indentation of one level of quote, list or definition, in points.
constexpr double kIndentStep = 36;
constexpr const char *kMonospaceFamily = "DejaVu Sans Mono";
// The space after a paragraph of body text and the space before a heading, in points: half
// and all of the body's 12 points, the gaps a word processor's default styles leave.
constexpr double kParagraphSpacing = 6;
constexpr double kHeadingSpacingBefore = 12;
// The most columns one cell may span: browsers clamp colspan to the same bound, and it keeps
// a table's column count (a sum of spans) far from overflowing.
constexpr int32_t kMaxColumnSpan = 1000;
// The character an image stands on, as platform text systems keep attachments.
constexpr char16_t kAttachmentCharacter = u'\uFFFC';

const platform::Color kLinkColour{0, 0, 0.8, 1};
const platform::Color kHighlightBackground{1, 0.95, 0.6, 1};

bool named(const xmlNode *element, const char *name)
{
    return xmlStrcasecmp(element->name, reinterpret_cast<const xmlChar *>(name)) == 0;
}

template <size_t N> bool namedOneOf(const xmlNode *element, const char *const (&names)[N])
{
    for (const char *name : names) {
        if (named(element, name)) return true;
    }
    return false;
}

std::string attribute(const xmlNode *element, const char *name)
{
    xmlChar *value = xmlGetProp(element, reinterpret_cast<const xmlChar *>(name));
    if (!value) return {};
    std::string text(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return text;
}

std::string lowerCase(std::string text)
{
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r\n\f");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n\f");
    return std::string(text.substr(first, last - first + 1));
}

// The value of one property of an element's style attribute ("right" of
// style="text-align: Right;"), in lower case; empty when the style does not set it.
std::string styleProperty(const xmlNode *element, std::string_view property)
{
    const std::string style = attribute(element, "style");
    std::string_view rest = style;
    std::string found;
    while (!rest.empty()) {
        const size_t end = rest.find(';');
        const std::string_view declaration = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const size_t colon = declaration.find(':');
        if (colon == std::string_view::npos) continue;
        if (lowerCase(trimmed(declaration.substr(0, colon))) == property)
            found = lowerCase(trimmed(declaration.substr(colon + 1)));
    }
    return found;
}

// An element the page does not show: display:none (a citation's hidden key) or `hidden`.
bool hidden(const xmlNode *element)
{
    if (xmlHasProp(element, reinterpret_cast<const xmlChar *>("hidden"))) return true;
    std::string display = styleProperty(element, "display");
    display.erase(std::remove(display.begin(), display.end(), ' '), display.end());
    return display == "none" || display == "none!important";
}

// A length in CSS pixels: "300px", "300" (HTML's width attribute), "2.5in", "72pt"; 0 for
// what gives no fixed length (percentages, em, nonsense).
double cssPixels(const std::string &text)
{
    if (text.empty()) return 0;
    char *end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !(value > 0) || value > 1e6) return 0;
    const std::string unit = trimmed(end);
    if (unit.empty() || unit == "px") return value;
    if (unit == "pt") return value * 96 / 72;
    if (unit == "in") return value * 96;
    if (unit == "cm") return value * 96 / 2.54;
    if (unit == "mm") return value * 96 / 25.4;
    return 0;
}

int32_t columnSpan(const xmlNode *cell)
{
    const long span = std::strtol(attribute(cell, "colspan").c_str(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long>(span, 1, kMaxColumnSpan));
}

bool isCell(const xmlNode *node)
{
    return node->type == XML_ELEMENT_NODE &&
           (xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar *>("td")) == 0 ||
            xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar *>("th")) == 0);
}

// The columns of a table: its widest row, spans counted, over the rows of the table itself and
// of its head, bodies and foot (not of tables inside it).
int32_t tableColumns(const xmlNode *table)
{
    int64_t widest = 1;
    auto countRow = [&](const xmlNode *row) {
        int64_t width = 0;
        for (const xmlNode *cell = row->children; cell; cell = cell->next) {
            if (isCell(cell)) width += columnSpan(cell);
        }
        widest = std::max(widest, width);
    };
    static const char *const kGroups[] = {"thead", "tbody", "tfoot"};
    for (const xmlNode *child = table->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (named(child, "tr")) countRow(child);
        if (!namedOneOf(child, kGroups)) continue;
        for (const xmlNode *row = child->children; row; row = row->next) {
            if (row->type == XML_ELEMENT_NODE && named(row, "tr")) countRow(row);
        }
    }
    return static_cast<int32_t>(std::min<int64_t>(widest, INT32_MAX));
}

int headingLevel(const xmlNode *element)
{
    const char *name = reinterpret_cast<const char *>(element->name);
    if (std::strlen(name) == 2 && (name[0] == 'h' || name[0] == 'H') && name[1] >= '1' &&
        name[1] <= '6')
        return name[1] - '0';
    return 0;
}

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

struct List {
    bool ordered = false;
    int64_t next = 1;
};

struct Table {
    int64_t number = 0;
    int32_t row = -1;
    int32_t column = 0;
    int32_t columns = 1;
};

// One open element: what to restore when it closes.
struct Frame {
    const xmlNode *element = nullptr;
    const xmlNode *nextChild = nullptr;
    Attributes saved;
    bool block = false;
    bool preformatted = false;
    bool list = false;
    bool table = false;
    bool cell = false;
    int64_t cellStart = 0; // where a cell's text begins, to give an empty cell its line
    bool styled = true;    // false past kMaxImportDepth
};

class Importer {
public:
    AttributedString take()
    {
        // The last paragraph's line feed: pages end in one.
        return std::move(out_);
    }

    void run(const xmlNode *root)
    {
        current_[AttributeKey::Font] = defaultFont();
        current_[AttributeKey::ParagraphStyle] = ParagraphStyle::defaultParagraphStyle();
        std::vector<Frame> open;
        open.push_back(Frame{root, root->children, current_});
        while (!open.empty()) {
            Frame &top = open.back();
            if (!top.nextChild) {
                close(top);
                open.pop_back();
                continue;
            }
            const xmlNode *child = top.nextChild;
            top.nextChild = child->next;
            if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
                text(reinterpret_cast<const char *>(child->content));
            } else if (child->type == XML_ELEMENT_NODE && !skipped(child) && !hidden(child)) {
                Frame frame{child, child->children, current_};
                frame.styled = open.size() < kMaxImportDepth;
                frame.preformatted = preformatted_;
                if (frame.styled) openElement(frame);
                open.push_back(std::move(frame));
            }
        }
        if (out_.length() > 0 && out_.string().back() != u'\n') out_.appendString(u"\n", current_);
    }

private:
    static bool skipped(const xmlNode *element)
    {
        static const char *const kSkipped[] = {"head",     "script",   "style", "title",
                                               "noscript", "template", "meta"};
        return namedOneOf(element, kSkipped);
    }

    ParagraphStyle &paragraph()
    {
        return std::get<ParagraphStyle>(current_[AttributeKey::ParagraphStyle]);
    }
    Font &font() { return std::get<Font>(current_[AttributeKey::Font]); }

    void breakParagraph()
    {
        // A list item's marker and the item's first paragraph share a line.
        if (markerPending_) return;
        if (out_.length() == 0 || out_.string().back() == u'\n') return;
        out_.appendString(u"\n", lineAttributes_);
    }

    void startBlock(Frame &frame)
    {
        breakParagraph();
        frame.block = true;
    }

    void indent(double points)
    {
        paragraph().headIndent += points;
        paragraph().firstLineHeadIndent += points;
    }

    // The alignment a block asks for, by its style or its (older) align attribute.
    void alignment(const xmlNode *element)
    {
        std::string align = styleProperty(element, "text-align");
        if (align.empty()) align = lowerCase(attribute(element, "align"));
        if (align == "right" || align == "end")
            paragraph().alignment = TextAlignment::Right;
        else if (align == "center")
            paragraph().alignment = TextAlignment::Center;
        else if (align == "justify")
            paragraph().alignment = TextAlignment::Justified;
        else if (align == "left" || align == "start")
            paragraph().alignment = TextAlignment::Left;
    }

    void spacing(double before, double after)
    {
        paragraph().paragraphSpacingBefore = before;
        paragraph().paragraphSpacing = after;
    }

    void image(const xmlNode *element)
    {
        ImageAttachment attachment;
        attachment.source = attribute(element, "src");
        attachment.alt = attribute(element, "alt");
        attachment.width = cssPixels(styleProperty(element, "width"));
        if (attachment.width == 0) attachment.width = cssPixels(attribute(element, "width"));
        attachment.height = cssPixels(styleProperty(element, "height"));
        if (attachment.height == 0) attachment.height = cssPixels(attribute(element, "height"));
        Attributes attributes = current_;
        attributes[AttributeKey::Attachment] = std::move(attachment);
        markerPending_ = false;
        out_.appendString(platform::String(1, kAttachmentCharacter), attributes);
    }

    void openElement(Frame &frame)
    {
        const xmlNode *element = frame.element;
        static const char *const kSpacedBlocks[] = {"p",  "pre",     "figcaption", "caption",
                                                    "hr", "address", "dl"};
        static const char *const kBlocks[] = {
            "p",       "div", "section", "article", "header", "footer", "figure", "figcaption",
            "address", "nav", "dt",      "hr",      "main",   "aside",  "dl",     "caption"};
        if (const int level = headingLevel(element)) {
            startBlock(frame);
            font().size = kHeadingSizes[level - 1];
            font().traits |= FontBold;
            paragraph().headerLevel = level;
            spacing(kHeadingSpacingBefore, kParagraphSpacing);
            alignment(element);
        } else if (namedOneOf(element, kBlocks)) {
            startBlock(frame);
            if (namedOneOf(element, kSpacedBlocks)) spacing(0, kParagraphSpacing);
            alignment(element);
        } else if (named(element, "blockquote") || named(element, "dd")) {
            startBlock(frame);
            indent(kIndentStep);
        } else if (named(element, "ul") || named(element, "ol")) {
            startBlock(frame);
            frame.list = true;
            lists_.push_back(List{named(element, "ol"), 1});
            const std::string start = attribute(element, "start");
            if (!start.empty()) lists_.back().next = std::strtoll(start.c_str(), nullptr, 10);
        } else if (named(element, "li")) {
            startBlock(frame);
            indent(kIndentStep);
            paragraph().firstLineHeadIndent = paragraph().headIndent - kIndentStep / 2;
            spacing(0, 0);
            listMarker();
        } else if (named(element, "pre")) {
            startBlock(frame);
            preformatted_ = true;
            font().family = kMonospaceFamily;
            font().traits |= FontFixedPitch;
            spacing(0, kParagraphSpacing);
        } else if (named(element, "table")) {
            startBlock(frame);
            frame.table = true;
            tables_.push_back(Table{++tableCount_, -1, 0, tableColumns(element)});
        } else if (named(element, "tr") && !tables_.empty()) {
            breakParagraph();
            Table &table = tables_.back();
            ++table.row;
            table.column = 0;
        } else if (isCell(element) && !tables_.empty()) {
            startBlock(frame);
            Table &table = tables_.back();
            const int32_t span = columnSpan(element);
            current_[AttributeKey::TableCell] =
                TableCell{table.number,  std::max(table.row, 0), table.column,
                          table.columns, named(element, "th"),   span};
            table.column = static_cast<int32_t>(
                std::min<int64_t>(int64_t{table.column} + span, table.columns));
            // A cell is aligned as its column says; header cells are centred only when it
            // says so, not by the browser's default.
            paragraph().alignment = TextAlignment::Natural;
            spacing(0, 0);
            alignment(element);
            frame.cell = true;
            frame.cellStart = out_.length();
            if (named(element, "th")) font().traits |= FontBold;
        } else if (named(element, "strong") || named(element, "b")) {
            font().traits |= FontBold;
        } else if (named(element, "em") || named(element, "i") || named(element, "cite") ||
                   named(element, "dfn")) {
            font().traits |= FontItalic;
        } else if (named(element, "code") || named(element, "tt") || named(element, "kbd") ||
                   named(element, "samp")) {
            font().family = kMonospaceFamily;
            font().traits |= FontFixedPitch;
        } else if (named(element, "u")) {
            current_[AttributeKey::UnderlineStyle] = int64_t{1};
        } else if (named(element, "s") || named(element, "strike")) {
            current_[AttributeKey::Strikethrough] = int64_t{1};
        } else if (named(element, "ins")) {
            // A tracked change: the reader shows it as its own, and accepts or rejects it.
            current_[AttributeKey::Revision] = kInsertedRevision;
        } else if (named(element, "del")) {
            current_[AttributeKey::Revision] = kDeletedRevision;
        } else if (named(element, "span") && attribute(element, "class") == "critic comment") {
            current_[AttributeKey::Comment] = int64_t{1};
        } else if (named(element, "mark")) {
            current_[AttributeKey::BackgroundColor] = kHighlightBackground;
        } else if (named(element, "sup")) {
            current_[AttributeKey::Superscript] = int64_t{1};
        } else if (named(element, "sub")) {
            current_[AttributeKey::Superscript] = int64_t{-1};
        } else if (named(element, "a")) {
            const std::string href = attribute(element, "href");
            if (!href.empty() && isClickableDestination(platform::fromUTF8(href))) {
                current_[AttributeKey::Link] = href;
                current_[AttributeKey::ForegroundColor] = kLinkColour;
                current_[AttributeKey::UnderlineStyle] = int64_t{1};
            }
        } else if (named(element, "br")) {
            out_.appendString(u"\u2028", current_);
        } else if (named(element, "img")) {
            image(element);
        }
        lineAttributes_ = current_;
    }

    void listMarker()
    {
        if (lists_.empty()) return;
        List &list = lists_.back();
        platform::String marker =
            list.ordered ? platform::fromUTF8(std::to_string(list.next++) + ".") : u"\u2022";
        out_.appendString(marker + u"\t", current_);
        markerPending_ = true;
    }

    void close(const Frame &frame)
    {
        if (frame.list && !lists_.empty()) lists_.pop_back();
        if (frame.table && !tables_.empty()) tables_.pop_back();
        // An empty cell still stands in its column: it gets an empty line of its own.
        if (frame.cell && out_.length() == frame.cellStart) out_.appendString(u"\n", current_);
        if (frame.block) {
            lineAttributes_ = current_;
            breakParagraph();
        }
        current_ = frame.saved;
        preformatted_ = frame.preformatted;
        lineAttributes_ = current_;
    }

    void text(const char *utf8)
    {
        if (!utf8) return;
        const platform::String content = platform::fromUTF8(utf8);
        if (content.empty()) return;
        markerPending_ = false;
        if (preformatted_) {
            out_.appendString(content, current_);
            return;
        }
        // White space collapses to one space, none at a line's start; the space keeps the
        // attributes of the text it follows.
        platform::String collapsed;
        char16_t last = out_.length() > 0 ? out_.string().back() : u'\n';
        for (const char16_t c : content) {
            if (isSpace(c)) {
                if (last == u' ' || last == u'\n' || last == u'\u2028' || last == u'\t') continue;
                collapsed += u' ';
                last = u' ';
                continue;
            }
            collapsed += c;
            last = c;
        }
        out_.appendString(collapsed, current_);
    }

    AttributedString out_;
    Attributes current_;
    Attributes lineAttributes_;
    std::vector<List> lists_;
    std::vector<Table> tables_;
    int64_t tableCount_ = 0;
    bool preformatted_ = false;
    bool markerPending_ = false; // a list marker was the last thing written
};

struct DocumentOwner {
    void operator()(xmlDoc *document) const { xmlFreeDoc(document); }
};

struct ContextOwner {
    void operator()(htmlParserCtxt *context) const { htmlFreeParserCtxt(context); }
};

// The page as a tree. The tree builder stops at 256 levels of nesting unless told that the
// document may be huge, and drops everything after that point without a word: a paragraph
// of 300 nested <b> would lose the rest of the document. The HTML options have no word for
// it in this libxml2, so the context gets it directly; the importer flattens the styles past
// kMaxImportDepth, and the tree costs memory linear in the page.
xmlDoc *parsePage(std::string_view html)
{
    std::unique_ptr<htmlParserCtxt, ContextOwner> context(
        htmlCreateMemoryParserCtxt(html.data(), static_cast<int>(html.size())));
    if (!context) return nullptr;
    htmlCtxtUseOptions(context.get(), HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR |
                                          HTML_PARSE_NOWARNING);
    context->options |= XML_PARSE_HUGE;
    xmlCharEncodingHandler *utf8 = xmlFindCharEncodingHandler("UTF-8");
    if (utf8) xmlSwitchToEncoding(context.get(), utf8);
    htmlParseDocument(context.get());
    xmlDoc *document = context->myDoc;
    context->myDoc = nullptr;
    return document;
}

} // namespace

std::optional<AttributedString> attributedStringFromHTML(std::string_view html)
{
    if (html.size() > static_cast<size_t>(INT32_MAX)) return std::nullopt;
    // libxml2's process-wide state is reset after every XSLT transformation, so its users take
    // turns.
    std::lock_guard lock(XSLTHandler::libraryMutex());
    std::unique_ptr<xmlDoc, DocumentOwner> document(parsePage(html));
    if (!document) return std::nullopt;
    const xmlNode *root = xmlDocGetRootElement(document.get());
    if (!root) return AttributedString{};
    Importer importer;
    xmlNode holder{};
    holder.type = XML_ELEMENT_NODE;
    holder.name = reinterpret_cast<const xmlChar *>("document");
    holder.children = const_cast<xmlNode *>(root);
    importer.run(&holder);
    return importer.take();
}

} // namespace tolv::richtext
