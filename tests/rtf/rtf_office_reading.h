// What LibreOffice made of an RTF text, read from its own ODT export (content.xml): the
// tables cell by cell, the paragraphs with their alignment and spacing, and the pictures.
#ifndef TOLV_TESTS_RTF_OFFICE_READING_H
#define TOLV_TESTS_RTF_OFFICE_READING_H

#include <string>
#include <vector>

namespace tolv::rtftest {

struct OfficeCell {
    std::string text;
    int span = 1;
    std::string align; // fo:text-align of the cell's paragraph ("start", "center", "end")
};

struct OfficeParagraph {
    std::string text;
    std::string align;
    double spaceBefore = 0; // inches
    double spaceAfter = 0;
};

struct OfficePicture {
    std::string mediaType;
    double width = 0; // inches
    double height = 0;
};

struct OfficeReading {
    std::vector<std::vector<std::vector<OfficeCell>>> tables; // tables, rows, cells
    std::vector<OfficeParagraph> paragraphs;                  // outside tables
    std::vector<OfficePicture> pictures;
    std::string text; // all the text, paragraphs one a line
};

// Nothing read (no tables, no text) when the content is no XML.
OfficeReading readOfficeContent(const std::string &contentXml);

} // namespace tolv::rtftest

#endif
