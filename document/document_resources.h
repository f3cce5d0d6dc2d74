// document_resources.h — the bundle resources the document class reads on its own.
//
// documentResourcePath(name, type) finds Resources/name.type of the Tolv bundle:
//   1. the bundle whose MacOS folder holds the loaded library with this code (a host that
//      ships libtolv inside the bundle);
//   2. the bundle assembled in the build tree (TOLV_BUILD_BUNDLE_DIR, set by the build);
//   3. the installed bundle (TOLV_INSTALLED_BUNDLE_DIR, set by the build).
// nullopt when none holds the resource. Callers that know their bundle (the plug-in) pass the
// path themselves instead.
#ifndef TOLV_DOCUMENT_DOCUMENT_RESOURCES_H
#define TOLV_DOCUMENT_DOCUMENT_RESOURCES_H

#include <optional>
#include <string>
#include <string_view>

namespace tolv {

std::optional<std::string> documentResourcePath(std::string_view name, std::string_view type);

} // namespace tolv

#endif
