// The page read as HTML and kept to what a book's content document may hold (epub_html.h).
#include "richtext/epub_html.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "xslt/xslt_handler.h"

namespace tolv::richtext {

namespace {

using Names = std::initializer_list<std::string_view>;

// What a content document holds in its body, as libxml2's HTML parser names it (lower case).
constexpr std::string_view kBodyElements[] = {
    "a",          "abbr",    "address", "article", "aside",   "b",     "bdi",      "bdo",
    "blockquote", "br",      "caption", "cite",    "code",    "col",   "colgroup", "data",
    "dd",         "del",     "details", "dfn",     "div",     "dl",    "dt",       "em",
    "figcaption", "figure",  "footer",  "h1",      "h2",      "h3",    "h4",       "h5",
    "h6",         "header",  "hr",      "i",       "img",     "ins",   "kbd",      "li",
    "main",       "mark",    "nav",     "ol",      "p",       "pre",   "q",        "rp",
    "rt",         "ruby",    "s",       "samp",    "section", "small", "span",     "strong",
    "sub",        "summary", "sup",     "table",   "tbody",   "td",    "tfoot",    "th",
    "thead",      "time",    "tr",      "u",       "ul",      "var",   "wbr"};

// Elements of the body that go with everything inside them: scripts, and controls that cannot
// work in a book.
constexpr std::string_view kRemovedWithContent[] = {"script", "template", "select", "datalist",
                                                    "noembed"};

// Elements without content that a book cannot hold: resources it cannot have (embed, source,
// track ...), controls, and what belongs in the head. They go; anything the parser put inside
// one (it reads HTML 4, where source, track and wbr are unknown and so not void) follows it.
constexpr std::string_view kRemovedVoid[] = {"embed", "source", "track", "param", "area",  "input",
                                             "link",  "base",   "meta",  "frame", "keygen"};

// Void elements a book keeps; anything the parser put inside one follows it.
constexpr std::string_view kKeptVoid[] = {"br", "hr", "img", "wbr", "col"};

bool isOneOf(std::string_view name, const auto &names)
{
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

std::string_view nameOf(const xmlNode *node)
{
    return reinterpret_cast<const char *>(node->name);
}

const xmlChar *xml(const char *text)
{
    return reinterpret_cast<const xmlChar *>(text);
}

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::string valueOf(const xmlDoc *document, const xmlAttr *attribute)
{
    xmlChar *value = xmlNodeListGetString(const_cast<xmlDoc *>(document), attribute->children, 1);
    std::string text = value ? reinterpret_cast<const char *>(value) : "";
    xmlFree(value);
    return text;
}

// The text without the characters XML 1.0 cannot hold (C0 controls but tab, line feed and
// carriage return; U+FFFE and U+FFFF), or nothing when it has none.
std::optional<std::string> withoutNonXMLCharacters(std::string_view text)
{
    auto bad = [&](size_t at) -> size_t {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return 1;
        if (c == 0xEF && at + 2 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0xBF &&
            (static_cast<unsigned char>(text[at + 2]) == 0xBE ||
             static_cast<unsigned char>(text[at + 2]) == 0xBF))
            return 3;
        return 0;
    };
    size_t at = 0;
    while (at < text.size() && bad(at) == 0) ++at;
    if (at == text.size()) return std::nullopt;
    std::string clean(text.substr(0, at));
    while (at < text.size()) {
        const size_t skip = bad(at);
        if (skip == 0)
            clean += text[at++];
        else
            at += skip;
    }
    return clean;
}

// A URL a reading system would run as script: the scheme as browsers read it, after leading
// blanks and controls, with tabs and line ends inside ignored.
bool isScriptURL(std::string_view value)
{
    std::string scheme;
    for (const char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (scheme.empty() && u <= 0x20) continue;
        if (c == '\t' || c == '\n' || c == '\r') continue;
        if (c == ':') break;
        scheme += c;
        if (scheme.size() > 10) return false;
    }
    scheme = lowerCase(scheme);
    return scheme == "javascript" || scheme == "vbscript";
}

// CSS that could load something from outside the book or run script: any url( or @import,
// the old expression(), and escapes that could spell either.
bool cssReachesOut(std::string_view css)
{
    const std::string lower = lowerCase(css);
    return lower.find("url") != std::string::npos || lower.find("@import") != std::string::npos ||
           lower.find("expression") != std::string::npos || lower.find('\\') != std::string::npos ||
           lower.find("image-set") != std::string::npos;
}

bool isDigits(std::string_view text, bool signedNumber = false)
{
    if (signedNumber && text.starts_with('-')) text.remove_prefix(1);
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isPositive(std::string_view text)
{
    return isDigits(text) && text.find_first_not_of('0') != std::string_view::npos;
}

bool isDataAttributeName(std::string_view name)
{
    return name.starts_with("data-") && name.size() > 5 &&
           std::all_of(name.begin() + 5, name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                      c == '.';
           });
}

// Whether an attribute stays, and the value it gets ("reversed" and "open" are written as
// their own name, the one form XML allows).
std::optional<std::string> keptValue(std::string_view element, std::string_view name,
                                     const std::string &value)
{
    if (isScriptURL(value)) return std::nullopt;
    auto on = [&](Names elements) { return isOneOf(element, elements); };
    if (name == "id") return value.empty() ? std::nullopt : std::optional(value);
    if (name == "class" || name == "title") return value;
    if (name == "style") return cssReachesOut(value) ? std::nullopt : std::optional(value);
    if (name == "lang") {
        const bool tag = !value.empty() && value.size() <= 35 &&
                         std::all_of(value.begin(), value.end(), [](char c) {
                             return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                    (c >= '0' && c <= '9') || c == '-';
                         });
        return tag ? std::optional(value) : std::nullopt;
    }
    if (name == "dir")
        return isOneOf(value, Names{"ltr", "rtl", "auto"}) ? std::optional(value) : std::nullopt;
    if (isDataAttributeName(name)) return value;
    bool kept = false;
    if (element == "a")
        kept = isOneOf(name, Names{"href", "hreflang", "rel", "type"});
    else if (element == "img") {
        kept = name == "src" || name == "alt" ||
               ((name == "width" || name == "height") && isDigits(value));
    } else if (element == "ol") {
        if (name == "reversed") return std::string("reversed");
        kept = (name == "start" && isDigits(value, true)) ||
               (name == "type" && isOneOf(value, Names{"1", "a", "A", "i", "I"}));
    } else if (element == "li") {
        kept = name == "value" && isDigits(value, true);
    } else if (on({"td", "th"})) {
        kept = ((name == "colspan" || name == "rowspan") && isPositive(value)) ||
               name == "headers" || (element == "th" && name == "abbr") ||
               (element == "th" && name == "scope" &&
                isOneOf(value, Names{"row", "col", "rowgroup", "colgroup"}));
    } else if (on({"col", "colgroup"})) {
        kept = name == "span" && isPositive(value);
    } else if (on({"blockquote", "q", "del", "ins"})) {
        kept = name == "cite" || (on({"del", "ins"}) && name == "datetime");
    } else if (element == "time") {
        kept = name == "datetime";
    } else if (element == "data") {
        kept = name == "value";
    } else if (element == "meta") {
        kept = name == "name" || name == "content" ||
               (name == "charset" && lowerCase(value) == "utf-8");
    } else if (element == "style") {
        kept = name == "media";
    } else if (element == "details") {
        if (name == "open") return std::string("open");
    }
    return kept ? std::optional(value) : std::nullopt;
}

// Ids seen so far, and the document's "#" links, checked once every id is known.
struct Targets {
    std::set<std::string> ids;
    std::vector<xmlNode *> fragmentLinks;
};

void keepAttributes(xmlDoc *document, xmlNode *element, Targets &targets)
{
    const std::string_view elementName = nameOf(element);
    for (xmlAttr *attribute = element->properties; attribute;) {
        xmlAttr *next = attribute->next;
        const std::string name(reinterpret_cast<const char *>(attribute->name));
        std::string value = valueOf(document, attribute);
        if (auto clean = withoutNonXMLCharacters(value)) value = std::move(*clean);
        auto kept = attribute->ns ? std::nullopt : keptValue(elementName, name, value);
        if (kept && name == "id" && !targets.ids.insert(*kept).second) kept.reset(); // given before
        if (kept && name == "href" && kept->starts_with('#'))
            targets.fragmentLinks.push_back(element);
        if (!kept)
            xmlRemoveProp(attribute);
        else if (*kept != valueOf(document, attribute))
            xmlSetProp(element, attribute->name, xml(kept->c_str()));
        attribute = next;
    }
}

// The node after `node` in document order, skipping its subtree, within `root`; `depth`
// (the levels below the root) follows it up.
xmlNode *following(xmlNode *node, const xmlNode *root, size_t &depth)
{
    for (; node && node != root; node = node->parent, --depth) {
        if (node->next) return node->next;
    }
    return nullptr;
}

// Moves the element's children to follow it, relinked by hand as unwrap does.
void hoistChildren(xmlNode *element)
{
    xmlNode *first = element->children;
    xmlNode *last = element->last;
    if (!first) return;
    for (xmlNode *child = first; child; child = child->next) child->parent = element->parent;
    first->prev = element;
    last->next = element->next;
    if (element->next)
        element->next->prev = last;
    else
        element->parent->last = last;
    element->next = first;
    element->children = element->last = nullptr;
}

// Puts the element's children in its place and frees it. The children are relinked by hand:
// libxml2's own insertion merges adjacent text nodes, which would free a node the walk holds.
void unwrap(xmlNode *element)
{
    xmlNode *first = element->children;
    xmlNode *last = element->last;
    if (first) {
        for (xmlNode *child = first; child; child = child->next) child->parent = element->parent;
        first->prev = element->prev;
        if (element->prev)
            element->prev->next = first;
        else
            element->parent->children = first;
        last->next = element->next;
        if (element->next)
            element->next->prev = last;
        else
            element->parent->last = last;
        element->children = element->last = nullptr;
        element->prev = element->next = element->parent = nullptr;
    } else {
        xmlUnlinkNode(element);
    }
    xmlFreeNode(element);
}

enum class Fate { Keep, Unwrap, Remove, MoveToHead };

// Elements nested deeper give way to their content. The book's files are read back as XML,
// which libxml2 nests 256 deep at most, and the root, the body and the style sheets' own
// elements take some of those levels; the HTML is read without that limit, so that nothing
// of a deeper page is cut off.
constexpr size_t kDeepestBookElement = 200;

Fate fateOf(const xmlNode *element, const xmlNode *root, const xmlNode *head)
{
    const std::string_view name = nameOf(element);
    if (element->ns) return Fate::Unwrap;
    if (element->parent == root)
        return (name == "head" || name == "body") ? Fate::Keep : Fate::Unwrap;
    if (element->parent == head) {
        if (name == "title") return Fate::Keep;
        if (name == "meta") {
            const bool described = xmlHasProp(const_cast<xmlNode *>(element), xml("charset")) ||
                                   (xmlHasProp(const_cast<xmlNode *>(element), xml("name")) &&
                                    xmlHasProp(const_cast<xmlNode *>(element), xml("content")));
            return described && !xmlHasProp(const_cast<xmlNode *>(element), xml("http-equiv"))
                       ? Fate::Keep
                       : Fate::Remove;
        }
        if (name == "style") return Fate::Keep;
        return Fate::Remove;
    }
    if (name == "style") return Fate::MoveToHead;
    if (isOneOf(name, kRemovedWithContent)) return Fate::Remove;
    if (isOneOf(name, kRemovedVoid)) return Fate::Unwrap;
    return isOneOf(name, kBodyElements) ? Fate::Keep : Fate::Unwrap;
}

bool styleElementReachesOut(const xmlNode *style)
{
    xmlChar *text = xmlNodeGetContent(style);
    const bool reaches = text && cssReachesOut(reinterpret_cast<const char *>(text));
    xmlFree(text);
    return reaches;
}

void sanitise(xmlDoc *document)
{
    if (xmlDtd *dtd = xmlGetIntSubset(document)) {
        xmlUnlinkNode(reinterpret_cast<xmlNode *>(dtd));
        xmlFreeDtd(dtd);
    }
    xmlNode *root = xmlDocGetRootElement(document);
    if (!root) return;
    xmlNode *head = nullptr;
    for (xmlNode *child = root->children; child && !head; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && nameOf(child) == "head") head = child;
    }
    if (!head) {
        head = xmlNewDocNode(document, nullptr, xml("head"), nullptr);
        if (!head) return;
        if (root->children)
            xmlAddPrevSibling(root->children, head);
        else
            xmlAddChild(root, head);
    }
    // Attributes of the root.
    for (xmlAttr *attribute = root->properties; attribute;) {
        xmlAttr *next = attribute->next;
        const std::string_view name = reinterpret_cast<const char *>(attribute->name);
        if (attribute->ns || (name != "lang" && name != "dir")) xmlRemoveProp(attribute);
        attribute = next;
    }

    Targets targets;
    std::vector<xmlNode *> moved; // style elements of the body, for the head
    xmlNode *node = root->children;
    size_t depth = 1;
    while (node) {
        if (node->type == XML_ELEMENT_NODE) {
            Fate fate = fateOf(node, root, head);
            if (fate == Fate::Keep && depth > kDeepestBookElement) fate = Fate::Unwrap;
            if (fate == Fate::Keep && nameOf(node) == "style" && styleElementReachesOut(node)) {
                xmlNode *next = following(node, root, depth);
                xmlUnlinkNode(node);
                xmlFreeNode(node);
                node = next;
                continue;
            }
            switch (fate) {
            case Fate::Keep:
                if (isOneOf(nameOf(node), kKeptVoid)) hoistChildren(node);
                keepAttributes(document, node, targets);
                if (node->children) {
                    node = node->children;
                    ++depth;
                } else {
                    node = following(node, root, depth);
                }
                continue;
            case Fate::Unwrap: {
                xmlNode *next = node->children ? node->children : following(node, root, depth);
                unwrap(node);
                node = next;
                continue;
            }
            case Fate::Remove: {
                xmlNode *next = following(node, root, depth);
                xmlUnlinkNode(node);
                xmlFreeNode(node);
                node = next;
                continue;
            }
            case Fate::MoveToHead: {
                xmlNode *next = following(node, root, depth);
                xmlUnlinkNode(node);
                if (styleElementReachesOut(node)) {
                    xmlFreeNode(node);
                } else {
                    keepAttributes(document, node, targets);
                    moved.push_back(node);
                }
                node = next;
                continue;
            }
            }
        }
        xmlNode *next = following(node, root, depth);
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            if (node->content) {
                if (auto clean =
                        withoutNonXMLCharacters(reinterpret_cast<const char *>(node->content)))
                    xmlNodeSetContent(node, xml(clean->c_str()));
            }
        } else {
            // Comments, processing instructions and whatever else is no content.
            xmlUnlinkNode(node);
            xmlFreeNode(node);
        }
        node = next;
    }
    for (xmlNode *style : moved) {
        for (xmlNode *text = style->children; text; text = text->next) {
            if ((text->type != XML_TEXT_NODE && text->type != XML_CDATA_SECTION_NODE) ||
                !text->content)
                continue;
            if (auto clean = withoutNonXMLCharacters(reinterpret_cast<const char *>(text->content)))
                xmlNodeSetContent(text, xml(clean->c_str()));
        }
        xmlAddChild(head, style);
    }
    for (xmlNode *link : targets.fragmentLinks) {
        xmlChar *href = xmlGetProp(link, xml("href"));
        const bool known = href && targets.ids.count(reinterpret_cast<const char *>(href) + 1) > 0;
        xmlFree(href);
        if (!known) xmlUnsetProp(link, xml("href"));
    }
}

struct DocumentOwner {
    void operator()(xmlDoc *document) const { xmlFreeDoc(document); }
};

struct BufferOwner {
    void operator()(xmlBuffer *buffer) const { xmlBufferFree(buffer); }
};

// The caller holds the library's lock.
std::optional<std::string> readyUnderLock(std::string_view html)
{
    if (html.empty() || html.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
    // XML_PARSE_HUGE lifts the parser's depth limit, past which it would drop the rest of the
    // page; the parse itself is iterative, and the walk below flattens what is too deep.
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR |
                        HTML_PARSE_NOWARNING | HTML_PARSE_NODEFDTD | XML_PARSE_HUGE;
    std::unique_ptr<xmlDoc, DocumentOwner> document(
        htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8", options));
    if (!document || !xmlDocGetRootElement(document.get())) return std::nullopt;
    sanitise(document.get());
    std::unique_ptr<xmlBuffer, BufferOwner> buffer(xmlBufferCreate());
    if (!buffer) return std::nullopt;
    xmlSaveCtxt *save = xmlSaveToBuffer(buffer.get(), "UTF-8", XML_SAVE_AS_XML | XML_SAVE_NO_DECL);
    if (!save) return std::nullopt;
    const long saved = xmlSaveDoc(save, document.get());
    if (xmlSaveClose(save) < 0 || saved < 0) return std::nullopt;
    return std::string(reinterpret_cast<const char *>(xmlBufferContent(buffer.get())),
                       static_cast<size_t>(xmlBufferLength(buffer.get())));
}

} // namespace

std::optional<std::string> bookReadyHTML(std::string_view html)
{
    // libxml2's process-wide state is reset after every XSLT transformation, so its users take
    // turns; and it is reset here too, as there (xslt_handler.h), so that no state this
    // thread's parse set up outlives it.
    std::lock_guard lock(XSLTHandler::libraryMutex());
    std::optional<std::string> ready = readyUnderLock(html);
    xmlCleanupParser();
    return ready;
}

} // namespace tolv::richtext
