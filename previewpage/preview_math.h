// preview_math.h — typeset math in a preview with the MathJax installed on this machine.
//
// A preview must not reach the network, and a person previewing formulas expects them typeset.
// So when the converted page holds math (the HTML writer's "<span class=\"math\">") and the user
// has not asked for MathJax through "addMathJax" (then the document layer already put the
// loader they chose in the head), the host adds the local loader (libjs-mathjax) itself:
//   pageHoldsMath(page)              - whether the writer printed a math span;
//   localMathJaxAddress(loaderPath)  - the loader's file URL with the configuration query, or
//                                      nullopt when MathJax is not installed there;
//   withMathJaxLoader(page, address) - the page with the loader element (the document layer's
//                                      form, see document/mathjax.h) at the end of its head.
// The content policy then lets that one element run (withContentSecurityPolicy).
#ifndef TOLV_PREVIEWPAGE_PREVIEW_MATH_H
#define TOLV_PREVIEWPAGE_PREVIEW_MATH_H

#include <optional>
#include <string>
#include <string_view>

#include "document/mathjax.h"

namespace tolv::preview {

bool pageHoldsMath(std::string_view page);

std::optional<std::string>
localMathJaxAddress(std::string_view loaderPath = kLocalMathJaxLoaderPath);

std::string withMathJaxLoader(std::string page, std::string_view address);

} // namespace tolv::preview

#endif
