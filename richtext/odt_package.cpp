// The flat document split into the package's parts with libxml2: each part is a copy of the
// whole document whose root is renamed and which keeps only that part's top-level elements, so
// every namespace declaration stays where the writer put it. The automatic styles go into
// both content.xml and styles.xml: the body's paragraphs and the master pages' page layouts
// each name their own, and the two parts have separate sets of automatic style names.
#include "richtext/odt_package.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>

#include "platform/files.h"
#include "platform/temporary_folder.h"
#include "richtext/epub_archive.h"
#include "richtext/epub_images.h"
#include "xslt/xslt_handler.h"

namespace tolv::richtext {

namespace {

constexpr const char *kMimetype = "application/vnd.oasis.opendocument.text";
constexpr const char *kOfficeNamespace = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr const char *kDrawNamespace = "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0";
constexpr const char *kXlinkNamespace = "http://www.w3.org/1999/xlink";

struct FreeDocument {
    void operator()(xmlDoc *document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, FreeDocument>;

const xmlChar *xml(const char *text)
{
    return reinterpret_cast<const xmlChar *>(text);
}

bool isElement(const xmlNode *node, const char *nameSpace, const char *name)
{
    return node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
           xmlStrEqual(node->ns->href, xml(nameSpace)) && xmlStrEqual(node->name, xml(name));
}

// One part of the package: the root's new name and the top-level elements it keeps.
struct Part {
    const char *entry;
    const char *root;
    std::set<std::string> keeps;
};

std::optional<std::string> partOf(xmlDoc *flat, const Part &part)
{
    Document copy(xmlCopyDoc(flat, 1));
    if (!copy) return std::nullopt;
    xmlNode *root = xmlDocGetRootElement(copy.get());
    xmlNodeSetName(root, xml(part.root));
    // office:mimetype belongs to the flat form only; the package says it in its own entry.
    xmlAttr *mimetype = xmlHasNsProp(root, xml("mimetype"), xml(kOfficeNamespace));
    if (mimetype) xmlRemoveProp(mimetype);
    for (xmlNode *child = root->children; child;) {
        xmlNode *next = child->next;
        const bool kept = child->type == XML_ELEMENT_NODE &&
                          part.keeps.count(reinterpret_cast<const char *>(child->name)) > 0;
        if (!kept && child->type != XML_TEXT_NODE) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        }
        child = next;
    }
    xmlChar *bytes = nullptr;
    int length = 0;
    xmlDocDumpMemoryEnc(copy.get(), &bytes, &length, "UTF-8");
    if (!bytes) return std::nullopt;
    std::string text(reinterpret_cast<const char *>(bytes), static_cast<size_t>(length));
    xmlFree(bytes);
    return text;
}

struct Picture {
    std::string entry;
    std::string mediaType;
    std::string bytes;
};

// Every draw:image of the tree, found without recursion (a document's lists nest deeply).
std::vector<xmlNode *> imagesOf(xmlNode *root)
{
    std::vector<xmlNode *> images;
    std::vector<xmlNode *> pending{root};
    while (!pending.empty()) {
        xmlNode *node = pending.back();
        pending.pop_back();
        if (isElement(node, kDrawNamespace, "image")) images.push_back(node);
        for (xmlNode *child = node->last; child; child = child->prev)
            if (child->type == XML_ELEMENT_NODE) pending.push_back(child);
    }
    return images;
}

// An http or https address, which LibreOffice follows as a link in a package too.
bool isWebAddress(const std::string &url)
{
    std::string start;
    for (size_t i = 0; i < url.size() && i < 8; ++i)
        start += static_cast<char>(url[i] >= 'A' && url[i] <= 'Z' ? url[i] - 'A' + 'a' : url[i]);
    return start.starts_with("http://") || start.starts_with("https://");
}

std::string withXBeforeExtension(const std::string &name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name + "x";
    return name.substr(0, dot) + "x" + name.substr(dot);
}

// Copies the local images into the package's Pictures/ and points their hrefs there.
std::vector<Picture> gatherPictures(xmlNode *root, const std::string &folder,
                                    const std::vector<std::string> &moreFolders,
                                    std::vector<std::string> &notes)
{
    std::vector<Picture> pictures;
    std::map<std::string, std::string> entryForFile; // canonical path -> entry
    std::set<std::string> usedEntries;
    for (xmlNode *image : imagesOf(root)) {
        xmlChar *href = xmlGetNsProp(image, xml("href"), xml(kXlinkNamespace));
        if (!href) continue;
        const std::string source(reinterpret_cast<const char *>(href));
        xmlFree(href);
        std::string why;
        std::optional<std::string> entry;
        if (auto local = findLocalImage(source, folder, moreFolders, why)) {
            if (auto known = entryForFile.find(local->path); known != entryForFile.end()) {
                entry = known->second;
            } else if (auto bytes = readLocalImage(*local, why)) {
                std::string name = "Pictures/" + safeImageFileName(local->fileName);
                while (usedEntries.count(name)) name = withXBeforeExtension(name);
                usedEntries.insert(name);
                entryForFile[local->path] = name;
                pictures.push_back({name, local->mediaType, std::move(*bytes)});
                entry = name;
            }
        }
        xmlAttr *attribute = xmlHasNsProp(image, xml("href"), xml(kXlinkNamespace));
        if (entry && attribute) {
            xmlSetNsProp(image, attribute->ns, xml("href"), xml(entry->c_str()));
        } else if (isWebAddress(source)) {
            notes.push_back("image \"" + source + "\" is linked, not in the package: " + why);
        } else {
            // LibreOffice reads a relative href as an entry of the package and refuses the
            // whole document when there is none: the picture's frame gives way to its name.
            xmlNode *frame = image->parent;
            if (frame && isElement(frame, kDrawNamespace, "frame")) {
                xmlNode *name = xmlNewDocText(frame->doc, xml(source.c_str()));
                if (!name) throw std::bad_alloc();
                xmlReplaceNode(frame, name);
                xmlFreeNode(frame);
            }
            notes.push_back("image \"" + source + "\" is not in the package: " + why);
        }
    }
    return pictures;
}

std::string manifestOf(const std::vector<Picture> &pictures)
{
    std::string manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\""
        " manifest:version=\"1.2\">\n"
        " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\""
        " manifest:media-type=\"" +
        std::string(kMimetype) +
        "\"/>\n"
        " <manifest:file-entry manifest:full-path=\"content.xml\" "
        "manifest:media-type=\"text/xml\"/>\n"
        " <manifest:file-entry manifest:full-path=\"styles.xml\" "
        "manifest:media-type=\"text/xml\"/>\n"
        " <manifest:file-entry manifest:full-path=\"meta.xml\" "
        "manifest:media-type=\"text/xml\"/>\n";
    // Entry names are made of A-Z a-z 0-9 . _ - and "/" only: nothing to escape.
    for (const Picture &picture : pictures)
        manifest += " <manifest:file-entry manifest:full-path=\"" + picture.entry +
                    "\" manifest:media-type=\"" + picture.mediaType + "\"/>\n";
    return manifest + "</manifest:manifest>\n";
}

OdtResult build(std::string_view flat, const std::string &folder,
                const std::vector<std::string> &moreFolders)
{
    OdtResult result;
    std::vector<Picture> pictures;
    std::vector<std::pair<std::string, std::string>> parts;
    if (flat.size() > static_cast<size_t>(INT_MAX)) {
        result.error = "the document is too large for a package";
        return result;
    }
    {
        std::lock_guard lock(XSLTHandler::libraryMutex());
        Document document(xmlReadMemory(flat.data(), static_cast<int>(flat.size()), "document.fodt",
                                        "UTF-8", XML_PARSE_NONET | XML_PARSE_HUGE));
        xmlNode *root = document ? xmlDocGetRootElement(document.get()) : nullptr;
        if (!root || !isElement(root, kOfficeNamespace, "document")) {
            result.error = "the document's OpenDocument text cannot be read";
            return result;
        }
        pictures = gatherPictures(root, folder, moreFolders, result.notes);
        const Part kParts[] = {
            {"content.xml", "document-content", {"font-face-decls", "automatic-styles", "body"}},
            {"styles.xml",
             "document-styles",
             {"font-face-decls", "styles", "automatic-styles", "master-styles"}},
            {"meta.xml", "document-meta", {"meta"}},
        };
        for (const Part &part : kParts) {
            auto text = partOf(document.get(), part);
            if (!text) {
                result.error = std::string("cannot make the package's ") + part.entry;
                return result;
            }
            parts.emplace_back(part.entry, std::move(*text));
        }
    }
    const std::string manifest = manifestOf(pictures);
    std::vector<ArchiveEntry> entries{{"mimetype", kMimetype, true}};
    for (const auto &[name, text] : parts) entries.push_back({name, text, false});
    for (const Picture &picture : pictures)
        entries.push_back({picture.entry, picture.bytes, false});
    entries.push_back({"META-INF/manifest.xml", manifest, false});

    platform::TemporaryFolder work("tolv-odt");
    if (!work.valid()) {
        result.error = "cannot make a private folder for the package";
        return result;
    }
    const std::string path = work.path() + "/document.odt";
    if (!writeBookArchive(path, entries, std::time(nullptr), result.error)) return result;
    result.package = platform::readFileBytes(path);
    if (!result.package) result.error = "cannot read the package back";
    return result;
}

} // namespace

OdtResult makeOdtPackage(std::string_view flat, const std::string &folder,
                         const std::vector<std::string> &moreFolders)
{
    try {
        return build(flat, folder, moreFolders);
    } catch (const std::exception &exception) {
        OdtResult result;
        result.error = std::string("cannot make the package: ") + exception.what();
        return result;
    }
}

} // namespace tolv::richtext
