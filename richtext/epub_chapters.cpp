// Cutting the book's XHTML into one content document per top-level section.
#include "richtext/epub_chapters.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <climits>
#include <cstring>
#include <memory>
#include <mutex>

#include "xslt/xslt_handler.h"

namespace tolv::richtext {

namespace {

constexpr const char *kSvgNamespace = "http://www.w3.org/2000/svg";
constexpr const char *kMathMLNamespace = "http://www.w3.org/1998/Math/MathML";
// The file name the sheets give the whole text, which the navigation files refer to.
constexpr std::string_view kWholeText = "main.xhtml";
constexpr const char *kNotesFile = "notes.xhtml";
constexpr std::string_view kDocumentCss = "document.css";
// The html and body start tags are repeated in every chapter, so an attribute longer than this
// (far past any language tag or class list a page gives them) is left out rather than copied
// once a chapter, which would let a long value times many chapters grow without bound.
constexpr size_t kMaxRepeatedAttribute = 256;

struct DocumentOwner {
    void operator()(xmlDoc *document) const { xmlFreeDoc(document); }
};

bool named(const xmlNode *node, const char *name)
{
    return node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char *>(node->name), name) == 0;
}

const xmlNode *child(const xmlNode *parent, const char *name)
{
    for (const xmlNode *node = parent->children; node; node = node->next) {
        if (named(node, name)) return node;
    }
    return nullptr;
}

std::string property(const xmlNode *node, const char *name)
{
    xmlChar *value = xmlGetProp(node, reinterpret_cast<const xmlChar *>(name));
    if (!value) return {};
    std::string text(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return text;
}

bool isNotes(const xmlNode *node)
{
    if (!named(node, "div")) return false;
    const std::string classes = " " + property(node, "class") + " ";
    return classes.find(" footnotes ") != std::string::npos;
}

// Text nodes and comments of white space only start no document of their own.
bool isBlank(const xmlNode *node)
{
    if (node->type == XML_COMMENT_NODE) return true;
    if (node->type != XML_TEXT_NODE || !node->content) return false;
    for (const xmlChar *c = node->content; *c; ++c) {
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') return false;
    }
    return true;
}

void appendEscaped(std::string &out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
}

std::string qualifiedName(const xmlNode *node)
{
    std::string name;
    if (node->ns && node->ns->prefix)
        name = reinterpret_cast<const char *>(node->ns->prefix) + std::string(":");
    return name + reinterpret_cast<const char *>(node->name);
}

// An element's start tag with its namespace declarations and its attributes of at most
// kMaxRepeatedAttribute bytes.
std::string startTag(const xmlNode *node)
{
    std::string tag = "<" + qualifiedName(node);
    for (const xmlNs *ns = node->nsDef; ns; ns = ns->next) {
        tag += ns->prefix ? " xmlns:" + std::string(reinterpret_cast<const char *>(ns->prefix))
                          : std::string(" xmlns");
        tag += "=\"";
        appendEscaped(tag, ns->href ? reinterpret_cast<const char *>(ns->href) : "");
        tag += "\"";
    }
    for (const xmlAttr *attribute = node->properties; attribute; attribute = attribute->next) {
        xmlChar *value = xmlNodeGetContent(reinterpret_cast<const xmlNode *>(attribute));
        const std::string text = value ? reinterpret_cast<const char *>(value) : "";
        xmlFree(value);
        if (text.size() > kMaxRepeatedAttribute) continue;
        tag += " ";
        if (attribute->ns && attribute->ns->prefix)
            tag += reinterpret_cast<const char *>(attribute->ns->prefix) + std::string(":");
        tag += reinterpret_cast<const char *>(attribute->name);
        tag += "=\"";
        appendEscaped(tag, text);
        tag += "\"";
    }
    return tag + ">";
}

// The text of an element with its white space collapsed.
std::string textOf(const xmlNode *node)
{
    xmlChar *content = xmlNodeGetContent(node);
    std::string text;
    bool space = false;
    for (const xmlChar *c = content; c && *c; ++c) {
        if (*c == ' ' || *c == '\t' || *c == '\n' || *c == '\r') {
            space = !text.empty();
            continue;
        }
        if (space) text += ' ';
        space = false;
        text += static_cast<char>(*c);
    }
    xmlFree(content);
    return text;
}

bool isHeading(const xmlNode *node)
{
    return node->type == XML_ELEMENT_NODE && node->name[0] == 'h' && node->name[1] >= '1' &&
           node->name[1] <= '6' && node->name[2] == '\0';
}

// The head of a chapter: its title and the book's style sheets. The whole text's head is not
// repeated (its metadata belongs to the package, and its style elements, copied once a
// chapter, would cost their size times the chapters): its style elements become one style
// sheet, `css`, that every chapter links.
std::string chapterHead(const std::string &title, bool documentStyles)
{
    std::string head = "<head>\n<title>";
    appendEscaped(head, title);
    head += "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"stylesheet.css\"/>\n";
    if (documentStyles)
        head += "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + std::string(kDocumentCss) +
                "\"/>\n";
    return head + "</head>\n";
}

// A node serialised as XML, in UTF-8, without a declaration.
bool appendNode(std::string &out, xmlNode *node)
{
    xmlBuffer *buffer = xmlBufferCreate();
    if (!buffer) return false;
    xmlSaveCtxt *save = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_NO_DECL | XML_SAVE_AS_XML);
    bool saved = false;
    if (save) {
        saved = xmlSaveTree(save, node) >= 0;
        saved = xmlSaveClose(save) >= 0 && saved;
    }
    if (saved)
        out.append(reinterpret_cast<const char *>(xmlBufferContent(buffer)),
                   static_cast<size_t>(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    return saved;
}

// One document's part of the body: from `first` up to, not including, `end`.
struct Part {
    xmlNode *first = nullptr;
    xmlNode *end = nullptr;
    std::string name;
    bool front = false;   // the text before the first heading
    bool hasText = false; // more than blank nodes
};

// Every element of a part, depth first, without recursion (a page may nest deeply).
template <typename Visit> void eachElement(const Part &part, Visit visit)
{
    for (xmlNode *top = part.first; top != part.end; top = top->next) {
        xmlNode *node = top;
        while (node) {
            if (node->type == XML_ELEMENT_NODE) visit(node);
            if (node->type == XML_ELEMENT_NODE && node->children) {
                node = node->children;
                continue;
            }
            while (node != top && !node->next) node = node->parent;
            node = node == top ? nullptr : node->next;
        }
    }
}

// The caller holds the library's lock.
std::optional<ChapteredBook> splitUnderLock(const std::string &xhtml)
{
    std::unique_ptr<xmlDoc, DocumentOwner> document(
        xmlReadMemory(xhtml.data(), static_cast<int>(xhtml.size()), nullptr, "UTF-8",
                      XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!document) return std::nullopt;
    xmlNode *root = xmlDocGetRootElement(document.get());
    if (!root || !named(root, "html")) return std::nullopt;
    const xmlNode *head = child(root, "head");
    xmlNode *body = const_cast<xmlNode *>(child(root, "body"));
    if (!head || !body) return std::nullopt;

    // The level that starts a document: the first level the navigation lists.
    const char *level = child(body, "h1") ? "h1" : child(body, "h2") ? "h2" : nullptr;
    std::vector<Part> parts;
    for (xmlNode *node = body->children; node; node = node->next) {
        const bool notes = isNotes(node);
        if ((level && named(node, level)) || notes) {
            if (parts.size() == 1 && parts[0].front && !parts[0].hasText) {
                // Only blank nodes before the first heading: they join its document.
                parts[0].front = false;
                parts[0].name = notes ? kNotesFile : "";
                continue;
            }
            if (!parts.empty()) parts.back().end = node;
            parts.push_back(Part{node, nullptr, notes ? kNotesFile : "", false, true});
            continue;
        }
        if (parts.empty()) parts.push_back(Part{node, nullptr, "", true, false});
        if (!isBlank(node)) parts.back().hasText = true;
    }
    // A book has at least one content document, if an empty one.
    if (parts.empty()) parts.push_back(Part{});
    int chapter = 0;
    for (Part &part : parts) {
        if (part.name.empty()) part.name = "chapter-" + std::to_string(++chapter) + ".xhtml";
    }

    ChapteredBook book;
    for (const Part &part : parts) {
        eachElement(part, [&](xmlNode *element) {
            std::string id = property(element, "id");
            if (!id.empty()) book.fileOfId.emplace(std::move(id), part.name);
        });
    }
    for (const xmlNode *node = head->children; node; node = node->next) {
        if (!named(node, "style")) continue;
        const std::string media = property(node, "media");
        xmlChar *content = xmlNodeGetContent(node);
        const std::string css = content ? reinterpret_cast<const char *>(content) : "";
        xmlFree(content);
        book.documentCss += media.empty() ? css + "\n" : "@media " + media + " {\n" + css + "\n}\n";
    }
    const xmlNode *titleElement = child(head, "title");
    const std::string bookTitle = titleElement ? textOf(titleElement) : std::string();
    const std::string opening =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n" + startTag(root) + "\n";
    const std::string bodyTag = startTag(body);
    const std::string suffix = "</body>\n</html>\n";
    for (const Part &part : parts) {
        const bool headed = part.first && isHeading(part.first) && !textOf(part.first).empty();
        BookDocument out{
            part.name,
            opening +
                chapterHead(headed ? textOf(part.first) : bookTitle, !book.documentCss.empty()) +
                bodyTag,
            ""};
        bool svg = false;
        bool mathml = false;
        eachElement(part, [&](xmlNode *element) {
            if (element->ns && element->ns->href) {
                const char *space = reinterpret_cast<const char *>(element->ns->href);
                svg = svg || std::strcmp(space, kSvgNamespace) == 0;
                mathml = mathml || std::strcmp(space, kMathMLNamespace) == 0;
            }
            const std::string href = property(element, "href");
            if (href.size() < 2 || href[0] != '#') return;
            auto target = book.fileOfId.find(href.substr(1));
            if (target == book.fileOfId.end() || target->second == part.name) return;
            const std::string pointed = target->second + href;
            xmlSetProp(element, reinterpret_cast<const xmlChar *>("href"),
                       reinterpret_cast<const xmlChar *>(pointed.c_str()));
        });
        for (xmlNode *node = part.first; node != part.end; node = node->next) {
            if (!appendNode(out.xhtml, node)) return std::nullopt;
        }
        out.xhtml += suffix;
        out.properties = svg && mathml ? "svg mathml" : svg ? "svg" : mathml ? "mathml" : "";
        book.documents.push_back(std::move(out));
    }
    return book;
}

} // namespace

std::optional<ChapteredBook> splitIntoChapters(const std::string &xhtml)
{
    if (xhtml.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
    // libxml2's process-wide state is reset after every XSLT transformation, so its users take
    // turns; and it is reset here too, as there (xslt_handler.h), so that no state this
    // thread's parse set up outlives it.
    std::lock_guard lock(XSLTHandler::libraryMutex());
    std::optional<ChapteredBook> book = splitUnderLock(xhtml);
    xmlCleanupParser();
    return book;
}

std::string pointIntoChapters(const std::string &navigation, const ChapteredBook &book)
{
    const std::string first =
        book.documents.empty() ? std::string(kWholeText) : book.documents.front().name;
    std::string out;
    out.reserve(navigation.size());
    const std::string quoted = "\"" + std::string(kWholeText);
    size_t copied = 0;
    for (size_t at = navigation.find(quoted); at != std::string::npos;
         at = navigation.find(quoted, at + 1)) {
        const size_t start = at + 1;
        const size_t close = navigation.find('"', start);
        if (close == std::string::npos) break;
        const std::string_view reference(navigation.data() + start, close - start);
        const size_t hash = reference.find('#');
        if (reference.substr(0, hash) != kWholeText) continue;
        std::string file = first;
        if (hash != std::string_view::npos) {
            auto found = book.fileOfId.find(std::string(reference.substr(hash + 1)));
            if (found != book.fileOfId.end()) file = found->second;
        }
        out.append(navigation, copied, start - copied);
        out += file;
        if (hash != std::string_view::npos) out += reference.substr(hash);
        copied = close;
        at = close;
    }
    out.append(navigation, copied, std::string::npos);
    return out;
}

} // namespace tolv::richtext
