// mathjax.h — where the MathJax loader of the "addMathJax" setting comes from.
//
// mathJaxLoaderAddress picks, in this order:
//   1. the user default "mathJaxURL" when it is set and not blank: the complete address of the
//      loader, query included, used as given (line ends dropped), so a site can point at its
//      own copy;
//   2. a local MathJax installation (Debian's libjs-mathjax puts the loader at
//      /usr/share/javascript/mathjax/MathJax.js): its file URL with the configuration query,
//      so previews with math work offline;
//   3. the public content-delivery host, "/mathjax/latest/MathJax.js" and the configuration
//      query.
// mathJaxMetadataLine(address) is the metadata line that loads it:
//   "html header:\t<script src=\"ADDRESS\"></script>\n"
// with the address escaped for the attribute.
#ifndef TOLV_DOCUMENT_MATHJAX_H
#define TOLV_DOCUMENT_MATHJAX_H

#include <string>
#include <string_view>

#include "platform/user_defaults.h"

namespace tolv {

inline constexpr std::string_view kMathJaxAddressDefaultsKey = "mathJaxURL";
inline constexpr std::string_view kLocalMathJaxLoaderPath =
    "/usr/share/javascript/mathjax/MathJax.js";
inline constexpr std::string_view kPublicMathJaxHost = "https://cdn.mathjax.org";
inline constexpr std::string_view kPublicMathJaxLoaderPath = "/mathjax/latest/MathJax.js";
inline constexpr std::string_view kMathJaxConfigurationQuery = "config=TeX-AMS-MML_HTMLorMML";

std::string mathJaxLoaderAddress(const platform::UserDefaults &defaults,
                                 std::string_view localLoaderPath = kLocalMathJaxLoaderPath);
// With the standard user defaults and the standard local path.
std::string mathJaxLoaderAddress();

std::string mathJaxMetadataLine(std::string_view address);

} // namespace tolv

#endif
