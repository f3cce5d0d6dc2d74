// odf_export.h — the document's OpenDocument text with its images at their own sizes: the flat
// form (tolv -t odf) and the zipped package with the images inside (tolv -t odt).
#ifndef TOLV_DOCUMENT_ODF_EXPORT_H
#define TOLV_DOCUMENT_ODF_EXPORT_H

#include <optional>
#include <string>
#include <vector>

namespace tolv {

// The flat document (.fodt) of `text` (UTF-8) converted with `flags`, each image's own size
// read from the file it names (inside `folder`, the document's, or one of `moreFolders`), for
// the frames the ODF writer sizes. nullopt on failure, with why in `messages`.
std::optional<std::string> flatOdfWithImageSizes(const std::string &text, int flags,
                                                 const std::string &folder,
                                                 const std::vector<std::string> &moreFolders,
                                                 std::string &messages);

// The package (.odt) of the same document, its local images inside it; `messages` gets a line
// for each image left out, or why the package could not be made (nullopt).
std::optional<std::string> odtPackage(const std::string &text, int flags, const std::string &folder,
                                      const std::vector<std::string> &moreFolders,
                                      std::string &messages);

} // namespace tolv

#endif
