/*
 * Turns the content.xml of an ODT into plain lists of tables, paragraphs and pictures, together
 * with the running text, so that tests can compare them with simple values. The automatic styles
 * are read first into a map by name, and the walk over the body then looks up the alignment and
 * spacing of paragraphs there, so the order of the two passes matters. Results are appended in
 * document order to one reading that the walker holds by reference. XML that cannot be parsed
 * gives an empty reading.
 */
#include "rtf_office_reading.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <cstring>
#include <map>

namespace tolv::rtftest {

namespace {

// libxml2 keeps the namespace prefix apart from the name, so "table" matches <table:table> and "p"
// matches <text:p>. Names are compared without regard to the namespace.
bool is(const xmlNode *node, const char *name)
{
    return node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char *>(node->name), name) == 0;
}

// Attributes are matched without their prefix as well, and the first match wins. A missing
// attribute and an empty one both give an empty string. The node has to be an element.
std::string property(const xmlNode *node, const char *name)
{
    for (const xmlAttr *a = node->properties; a; a = a->next) {
        if (std::strcmp(reinterpret_cast<const char *>(a->name), name) != 0) continue;
        // The content is a fresh copy that the caller owns, so it is freed once the string has
        // taken its text.
        xmlChar *value = xmlNodeGetContent(a->children);
        std::string text = value ? reinterpret_cast<const char *>(value) : "";
        xmlFree(value);
        return text;
    }
    return {};
}

// "0.0835in" in inches (LibreOffice writes inches in this locale; cm is converted).
double inches(const std::string &length)
{
    if (length.empty()) return 0;
    char *end = nullptr;
    // strtod stops at the first character that is not part of the number, which leaves the unit:
    // "2.54cm" gives 2.54 and "cm", so 1 inch. A unit not listed below leaves the number as it is.
    const double value = std::strtod(length.c_str(), &end);
    const std::string unit = end ? end : "";
    if (unit == "cm") return value / 2.54;
    if (unit == "mm") return value / 25.4;
    if (unit == "pt") return value / 72;
    return value;
}

// The defaults, no alignment and no spacing, also stand for a paragraph whose style is not among
// the automatic ones.
struct ParagraphLook {
    std::string align;
    double before = 0;
    double after = 0;
};

// The text of a paragraph: its text nodes, <text:s/> as a space, <text:tab/> as a tab.
void collectText(const xmlNode *node, std::string &out)
{
    // Other elements, such as spans and links, are entered, so text at any depth is joined in
    // reading order.
    for (const xmlNode *child = node->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE && child->content)
            out += reinterpret_cast<const char *>(child->content);
        else if (is(child, "s"))
            out += ' ';
        else if (is(child, "tab"))
            out += '\t';
        else if (child->type == XML_ELEMENT_NODE)
            collectText(child, out);
    }
}

// styles() has to run before walk(), or the lookups find nothing and give the defaults.
class Reader {
public:
    explicit Reader(OfficeReading &reading) : reading_(reading) {}

    void styles(const xmlNode *automatic)
    {
        for (const xmlNode *style = automatic->children; style; style = style->next) {
            if (!is(style, "style")) continue;
            ParagraphLook look;
            for (const xmlNode *p = style->children; p; p = p->next) {
                if (!is(p, "paragraph-properties")) continue;
                look.align = property(p, "text-align");
                look.before = inches(property(p, "margin-top"));
                look.after = inches(property(p, "margin-bottom"));
            }
            // A style without paragraph properties is stored too, with the defaults. Values
            // inherited from a parent style are not followed.
            looks_[property(style, "name")] = look;
        }
    }

    // Tables and paragraphs are handed on whole; other elements, such as lists and sections, are
    // searched for more of them.
    void walk(const xmlNode *node, bool inTable)
    {
        for (const xmlNode *child = node->children; child; child = child->next) {
            if (is(child, "table")) {
                table(child);
            } else if (is(child, "p") || is(child, "h")) {
                paragraph(child, inTable);
            } else if (child->type == XML_ELEMENT_NODE) {
                walk(child, inTable);
            }
        }
    }

private:
    void pictures(const xmlNode *node)
    {
        for (const xmlNode *child = node->children; child; child = child->next) {
            // The size belongs to the frame and the media type to the image inside it, so one
            // entry joins both. Every image in a frame gets an entry of its own.
            if (is(child, "frame")) {
                for (const xmlNode *image = child->children; image; image = image->next) {
                    if (is(image, "image"))
                        reading_.pictures.push_back({property(image, "mime-type"),
                                                     inches(property(child, "width")),
                                                     inches(property(child, "height"))});
                }
            } else if (child->type == XML_ELEMENT_NODE) {
                pictures(child);
            }
        }
    }

    std::string paragraph(const xmlNode *p, bool inTable)
    {
        std::string text;
        collectText(p, text);
        pictures(p);
        reading_.text += text + "\n";
        // Text in a cell joins the running text but not the list of paragraphs, which is for the
        // body alone.
        if (!inTable) {
            const ParagraphLook &look = looks_[property(p, "style-name")];
            reading_.paragraphs.push_back({text, look.align, look.before, look.after});
        }
        return text;
    }

    void table(const xmlNode *node)
    {
        reading_.tables.emplace_back();
        // The index is that of the table just appended.
        rows(node, reading_.tables.size() - 1);
    }

    // The rows of a table, and of its header-rows group, in order.
    void rows(const xmlNode *node, size_t table)
    {
        for (const xmlNode *child = node->children; child; child = child->next) {
            if (is(child, "table-row")) {
                std::vector<OfficeCell> cells;
                row(child, cells);
                reading_.tables[table].push_back(std::move(cells));
            } else if (is(child, "table-header-rows") || is(child, "table-rows")) {
                rows(child, table);
            }
        }
    }

    void row(const xmlNode *node, std::vector<OfficeCell> &cells)
    {
        for (const xmlNode *cell = node->children; cell; cell = cell->next) {
            // Columns hidden under a span are written as covered-table-cell and are skipped here.
            // A span of 2 in three columns therefore leaves two cells.
            if (!is(cell, "table-cell")) continue;
            OfficeCell read;
            const std::string spanned = property(cell, "number-columns-spanned");
            read.span = spanned.empty() ? 1 : std::atoi(spanned.c_str());
            for (const xmlNode *p = cell->children; p; p = p->next) {
                if (!is(p, "p")) continue;
                // The first paragraph that has an alignment decides for the cell.
                if (read.align.empty()) read.align = looks_[property(p, "style-name")].align;
                if (!read.text.empty()) read.text += "\n";
                read.text += paragraph(p, true);
            }
            cells.push_back(read);
        }
    }

    OfficeReading &reading_;
    std::map<std::string, ParagraphLook> looks_;
};

} // namespace

OfficeReading readOfficeContent(const std::string &contentXml)
{
    OfficeReading reading;
    xmlDoc *document = xmlReadMemory(contentXml.data(), static_cast<int>(contentXml.size()),
                                     nullptr, "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR);
    if (!document) return reading;
    Reader reader(reading);
    const xmlNode *root = xmlDocGetRootElement(document);
    // The styles get a pass of their own, so they are known before the first paragraph is read.
    for (const xmlNode *child = root ? root->children : nullptr; child; child = child->next) {
        if (is(child, "automatic-styles")) reader.styles(child);
    }
    for (const xmlNode *child = root ? root->children : nullptr; child; child = child->next) {
        if (is(child, "body")) reader.walk(child, false);
    }
    xmlFreeDoc(document);
    return reading;
}

} // namespace tolv::rtftest
