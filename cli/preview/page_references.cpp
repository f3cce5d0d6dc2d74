// page_references.cpp — see page_references.h.
#include "cli/preview/page_references.h"

#include <libxml/HTMLparser.h>
#include <libxml/uri.h>
#include <libxml/xmlmemory.h>

#include <climits>
#include <memory>
#include <set>

namespace tolv::preview {

namespace {

struct DocumentOwner {
    void operator()(xmlDoc *document) const { xmlFreeDoc(document); }
};
struct URIOwner {
    void operator()(xmlURI *uri) const { xmlFreeURI(uri); }
};

// An exact comparison, which works because libxml2's HTML parser gives attribute names in lower
// case. srcset is missing on purpose: it holds a list, and localReferences sends it to
// addCandidates.
bool isReferenceAttribute(std::string_view name)
{
    return name == "src" || name == "href" || name == "xlink:href" || name == "poster" ||
           name == "data";
}

// The path of a relative reference (decoded by the URI parser), or "" when it names nothing
// inside the folder.
std::string relativePathOf(std::string_view reference)
{
    size_t start = reference.find_first_not_of(" \t\n\f\r");
    if (start == std::string_view::npos) return {};
    size_t end = reference.find_last_not_of(" \t\n\f\r");
    const std::string trimmed(reference.substr(start, end + 1 - start));
    std::unique_ptr<xmlURI, URIOwner> uri(xmlParseURI(trimmed.c_str()));
    // "img/a%20b.png?v=2" gives "img/a b.png", while "#top" has no path and "//host/a.png" has a
    // server, so both give "". A reference the URI parser rejects gives "" as well.
    if (!uri || uri->scheme != nullptr || uri->server != nullptr || uri->path == nullptr) return {};
    std::string path(uri->path);
    if (path.empty() || path.front() == '/') return {};
    return path;
}

// Keeps the paths in order of first appearance: seen_ answers whether a path is new, found_ holds
// the order. Duplicates are judged on the decoded path, so "a.png?1" and "a.png#x" count once.
class Collector {
public:
    void add(std::string_view reference)
    {
        std::string path = relativePathOf(reference);
        // insert copies the path into seen_ before the move empties it, so the insertion has to
        // come first.
        if (!path.empty() && seen_.insert(path).second) found_.push_back(std::move(path));
    }

    // A srcset is a comma-separated list of candidates, each a URL and an optional width or
    // density after white space.
    void addCandidates(std::string_view list)
    {
        // For "a.png 1x, b.png 2x" the first comma is at 8, giving "a.png"; the search resumes at
        // 9 and the end of the list, 18, serves as the last comma, giving "b.png". Blank
        // candidates, as after a trailing comma, are skipped.
        size_t at = 0;
        while (at < list.size()) {
            size_t comma = list.find(',', at);
            if (comma == std::string_view::npos) comma = list.size();
            std::string_view candidate = list.substr(at, comma - at);
            size_t first = candidate.find_first_not_of(" \t\n\f\r");
            if (first != std::string_view::npos) {
                candidate.remove_prefix(first);
                add(candidate.substr(0, candidate.find_first_of(" \t\n\f\r")));
            }
            at = comma + 1;
        }
    }

    // Moves the list out, so it is called once, after the last add.
    std::vector<std::string> take() { return std::move(found_); }

private:
    std::set<std::string> seen_;
    std::vector<std::string> found_;
};

} // namespace

std::vector<std::string> localReferences(std::string_view page)
{
    // htmlReadMemory takes its size as an int, so a larger page has to be turned away before the
    // cast.
    if (page.size() > static_cast<size_t>(INT_MAX)) return {};
    const int options =
        HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING;
    std::unique_ptr<xmlDoc, DocumentOwner> document(
        htmlReadMemory(page.data(), static_cast<int>(page.size()), nullptr, "UTF-8", options));
    if (!document) return {};
    Collector collector;
    // Walked without recursion, so no nesting depth can exhaust the stack.
    xmlNode *node = xmlDocGetRootElement(document.get());
    while (node != nullptr) {
        if (node->type == XML_ELEMENT_NODE) {
            for (xmlAttr *attribute = node->properties; attribute != nullptr;
                 attribute = attribute->next) {
                const std::string_view name(reinterpret_cast<const char *>(attribute->name));
                const bool candidates = name == "srcset";
                if (!candidates && !isReferenceAttribute(name)) continue;
                // xmlNodeGetContent returns a new string with entities resolved, which the caller
                // must free. The view made from it is valid only within this pass of the loop; the
                // collector stores copies.
                std::unique_ptr<xmlChar, decltype(xmlFree)> value(
                    xmlNodeGetContent(reinterpret_cast<xmlNode *>(attribute)), xmlFree);
                if (!value) continue;
                const std::string_view text(reinterpret_cast<const char *>(value.get()));
                if (candidates) {
                    collector.addCandidates(text);
                } else {
                    collector.add(text);
                }
            }
        }
        // Only elements are descended into, as the children of other nodes, such as entity
        // references, may lie outside the page's tree.
        if (node->children != nullptr && node->type == XML_ELEMENT_NODE) {
            node = node->children;
            continue;
        }
        // With no child to enter, climb to the nearest node that has a next sibling. The parents
        // passed were read on the way down, so they are not read again. Reaching the document node
        // means the whole tree is done, and null ends the outer loop.
        while (node != nullptr && node->next == nullptr) {
            node = node->parent;
            if (node != nullptr && node->type == XML_HTML_DOCUMENT_NODE) node = nullptr;
        }
        if (node != nullptr) node = node->next;
    }
    return collector.take();
}

} // namespace tolv::preview
