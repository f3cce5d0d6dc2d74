// pdf_typesetting.h — a document's PDF: its LaTeX typeset by pdflatex (and bibtex when the
// document names a BibTeX file) in a private temporary folder (tolv -t pdf, -o FILE.pdf).
#ifndef TOLV_DOCUMENT_PDF_TYPESETTING_H
#define TOLV_DOCUMENT_PDF_TYPESETTING_H

#include <optional>
#include <string>

namespace tolv {

// The PDF of `text` (UTF-8), converted with `flags` as a complete LaTeX document, its images
// and BibTeX files found from `document_folder`. nullopt on failure, with what went wrong in
// `messages`, one a line (a missing pdflatex, the first error lines of TeX's log).
std::optional<std::string> typesetPdf(const std::string &text, int flags,
                                      const std::string &document_folder, std::string &messages);

} // namespace tolv

#endif
