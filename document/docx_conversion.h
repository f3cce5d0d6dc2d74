// docx_conversion.h — a document as a Word file (tolv -t docx, -o FILE.docx): its OpenDocument
// package (odf_export.h) converted by LibreOffice, which is the converter of the field for
// this; the project writes no Word format of its own.
#ifndef TOLV_DOCUMENT_DOCX_CONVERSION_H
#define TOLV_DOCUMENT_DOCX_CONVERSION_H

#include <optional>
#include <string>
#include <vector>

namespace tolv {

// The .docx of `text` (UTF-8) converted with `flags`, its images found as the package finds
// them (`folder`, `moreFolders`). nullopt on failure (LibreOffice missing or refusing), with why
// in `messages`, which also gets the package's notes (images left out).
std::optional<std::string> docxDocument(const std::string &text, int flags,
                                        const std::string &folder,
                                        const std::vector<std::string> &moreFolders,
                                        std::string &messages);

} // namespace tolv

#endif
