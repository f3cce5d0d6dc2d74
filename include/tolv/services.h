/* services.h — the C entry points of the tools' services library (libtolv-services), which
 * the helper tolv-services-export links and calls, by the symbol named in its row of
 * cli/convert/service_formats.cpp, for the formats the conversion library does not write itself
 * (tolv, which links only the core, becomes that helper for them). The services library is
 * private to the tools: this header is not installed.
 *
 * Every export function has the same form:
 *   int f(const char *text, int flags, const char *base_folder, const char *const *image_folders,
 *         char **output, size_t *output_length, char **messages);
 * It converts the Tolv `text` (UTF-8) with the extension `flags`, resolving the document's
 * relative references (images) in `base_folder`. Files are taken from `base_folder` only,
 * and from the folders of `image_folders` (a list ended by a null pointer, or null for none). On
 * success it answers 0, *output holds the result (malloc'ed, *output_length bytes, not
 * NUL-terminated text) and *messages notes for the user (one a line: what was left out) or null. On
 * failure it answers non-zero, *output is null and *messages says why. The caller releases both
 * with free.
 */
#ifndef TOLV_SERVICES_H
#define TOLV_SERVICES_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int (*tolv_services_export_function)(const char *text, int flags, const char *base_folder,
                                             const char *const *image_folders, char **output,
                                             size_t *output_length, char **messages);

/* An EPUB 3 book of the document. */
int tolv_services_export_epub(const char *text, int flags, const char *base_folder,
                              const char *const *image_folders, char **output,
                              size_t *output_length, char **messages);

/* The document as RTF: the HTML page read into attributed text and written out. */
int tolv_services_export_rtf(const char *text, int flags, const char *base_folder,
                             const char *const *image_folders, char **output, size_t *output_length,
                             char **messages);

/* The document's PDF: its complete LaTeX typeset by pdflatex (and bibtex) in a private
 * temporary folder, images and BibTeX files found from `base_folder` (image_folders unused). */
int tolv_services_export_pdf(const char *text, int flags, const char *base_folder,
                             const char *const *image_folders, char **output, size_t *output_length,
                             char **messages);

/* The document's flat OpenDocument text (.fodt), each image's frame sized from the file it
 * names in `base_folder` or `image_folders`. */
int tolv_services_export_odf(const char *text, int flags, const char *base_folder,
                             const char *const *image_folders, char **output, size_t *output_length,
                             char **messages);

/* The document as a zipped OpenDocument package (.odt), its local images inside it at their
 * own sizes. */
int tolv_services_export_odt(const char *text, int flags, const char *base_folder,
                             const char *const *image_folders, char **output, size_t *output_length,
                             char **messages);

/* The document as a Word file (.docx): its package converted by LibreOffice (soffice) in a
 * private temporary folder with a profile of its own. */
int tolv_services_export_docx(const char *text, int flags, const char *base_folder,
                              const char *const *image_folders, char **output,
                              size_t *output_length, char **messages);

#ifdef __cplusplus
}
#endif

#endif
