// odt_package.h — a flat OpenDocument text (the ODF writer's .fodt) as a zipped package (.odt),
// with the document's images inside it.
//
//   makeOdtPackage(flat, folder, moreFolders)
//       reads the flat document with libxml2 and writes the package with libzip: "mimetype"
//       first and stored, then content.xml (fonts, automatic styles, body), styles.xml (fonts,
//       styles, automatic styles, master pages), meta.xml (the metadata) and
//       META-INF/manifest.xml listing every entry with its media type. Each picture
//       (draw:image) whose xlink:href names a local image by findLocalImage's rules (inside
//       `folder`, the document's, or one of `moreFolders`; png, jpeg, gif, svg) is copied to
//       Pictures/ under a safe unique name and its href made that name; any other href stays as
//       it was, and `notes` says why its image is not in the package. The result is the
//       package's bytes, or nothing with the reason in `error`.
#ifndef TOLV_RICHTEXT_ODT_PACKAGE_H
#define TOLV_RICHTEXT_ODT_PACKAGE_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolv::richtext {

struct OdtResult {
    std::optional<std::string> package;
    std::vector<std::string> notes;
    std::string error;
};

OdtResult makeOdtPackage(std::string_view flat, const std::string &folder,
                         const std::vector<std::string> &moreFolders = {});

} // namespace tolv::richtext

#endif
