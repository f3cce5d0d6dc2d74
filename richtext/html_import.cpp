#include "richtext/html_import.h"

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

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

const platform::Color kLinkColour{0, 0, 0.8, 1};
const platform::Color kAdditionBackground{0.85, 0.96, 0.87, 1};
const platform::Color kDeletionBackground{0.99, 0.85, 0.85, 1};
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
    int32_t columns = 0;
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
    bool styled = true; // false past kMaxImportDepth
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
            } else if (child->type == XML_ELEMENT_NODE && !skipped(child)) {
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

    void openElement(Frame &frame)
    {
        const xmlNode *element = frame.element;
        static const char *const kBlocks[] = {
            "p",       "div", "section", "article", "header", "footer", "figure", "figcaption",
            "address", "nav", "dt",      "hr",      "main",   "aside",  "dl",     "caption"};
        if (const int level = headingLevel(element)) {
            startBlock(frame);
            font().size = kHeadingSizes[level - 1];
            font().traits |= FontBold;
            paragraph().headerLevel = level;
        } else if (namedOneOf(element, kBlocks)) {
            startBlock(frame);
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
            listMarker();
        } else if (named(element, "pre")) {
            startBlock(frame);
            preformatted_ = true;
            font().family = kMonospaceFamily;
            font().traits |= FontFixedPitch;
        } else if (named(element, "table")) {
            startBlock(frame);
            frame.table = true;
            tables_.push_back(Table{++tableCount_});
        } else if (named(element, "tr") && !tables_.empty()) {
            breakParagraph();
            Table &table = tables_.back();
            ++table.row;
            table.column = 0;
            table.columns = 0;
            for (const xmlNode *cell = element->children; cell; cell = cell->next) {
                if (cell->type == XML_ELEMENT_NODE && (named(cell, "td") || named(cell, "th")))
                    ++table.columns;
            }
        } else if ((named(element, "td") || named(element, "th")) && !tables_.empty()) {
            startBlock(frame);
            Table &table = tables_.back();
            current_[AttributeKey::TableCell] =
                TableCell{table.number, std::max(table.row, 0), table.column++,
                          std::max(table.columns, 1), named(element, "th")};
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
            current_[AttributeKey::UnderlineStyle] = int64_t{1};
            current_[AttributeKey::BackgroundColor] = kAdditionBackground;
        } else if (named(element, "del")) {
            current_[AttributeKey::Strikethrough] = int64_t{1};
            current_[AttributeKey::BackgroundColor] = kDeletionBackground;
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
            const std::string alt = attribute(element, "alt");
            if (!alt.empty()) text(alt.c_str());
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
