/*
 * node_kinds.cpp — names of the node kinds, as spelled in the kind enumeration, for dumps,
 * traces and messages. Numbers that name no kind (16, 26, 63, out of range) give null.
 */
#include "tolv/compat.h"

#include <array>

namespace {

constexpr std::array<const char *, TOLV_MAX_NODE_KIND + 1> kind_names = {
    "LOCMARKER", "LIST", "STR", "APOSTROPHE", "DOCEND", "PARA", "PLAIN", "LINEBREAK", "SPACE",
    "HEADINGSECTION", "H1", "H2", "H3", "H4", "H5", "H6", nullptr, "METADATA", "METADATAKEY",
    "METADATAVALUE", "MATH", "STRONG", "EMPH", "LINK", "SOURCE", "TITLE", nullptr, "AUTOLABEL",
    "IMAGE", "IMAGEBLOCK", "NOTEREFERENCE", "CODE", "RAWHTML", "ELLIPSIS", "ENDASH", "EMDASH",
    "SINGLEQUOTED", "DOUBLEQUOTED", "BLOCKQUOTE", "BLOCKQUOTEMARKER", "RAW", "VERBATIM",
    "FENCETYPE", "DEFINITIONLIST", "TERM", "DEFINITION", "HORIZONTALRULE", "ORDEREDLIST",
    "BULLETLIST", "LISTITEM", "HTMLBLOCK", "TABLE", "TABLECAPTION", "CAPTIONLABEL",
    "SEPARATORLINE", "CELL", "EXTENDEDCELL", "TABLEROW", "TABLEBODY", "TABLEHEAD",
    "LINKREFERENCE", "NOTE", "CITATIONNOTE", nullptr, "NOTELABEL", "ATTRVALUE", "ATTRKEY",
    "GLOSSARY", "GLOSSARYSORTKEY", "GLOSSARYTERM", "CITATIONREFERENCE", "NOTCITED",
    "CRITICADDITION", "CRITICDELETION", "CRITICSUBSTITUTION", "CRITICHIGHLIGHT",
    "CRITICCOMMENT", "SUPERSCRIPT", "SUBSCRIPT", "SENTINEL",
};

} // namespace

extern "C" const char *tolv_node_kind_name(int key)
{
    if (key < 0 || key > TOLV_MAX_NODE_KIND)
        return nullptr;
    return kind_names[static_cast<size_t>(key)];
}
