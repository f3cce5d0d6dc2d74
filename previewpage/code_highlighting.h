// code_highlighting.h — fenced code coloured by its language in a preview, with the
// highlight.js installed on this machine (Debian's libjs-highlight.js), as formulas are typeset
// with the local MathJax: a preview never reaches the network for it.
//
// The HTML writer names a fenced block's language as the class of its code element
// ("<pre><code class=\"python\">"). For a page that holds such a block the host adds
// (withHighlighter):
//   - before "</head>", a style element with the package's a11y-light theme, and its a11y-dark
//     theme inside a "prefers-color-scheme: dark" query, so that code follows the page's
//     scheme (tolv.css lets the page's own code background show through);
//   - before "</body>", the highlight.js script and a starter script, both under the page's
//     nonce, which colours each block whose class names a language highlight.js knows and
//     leaves every other block as it is (unlabelled code is not guessed at).
// localHighlighter(folder) reads the themes and finds the script there; nullopt when the
// package is not installed (or its themes hold markup), and the code stays plain.
#ifndef TOLV_PREVIEWPAGE_CODE_HIGHLIGHTING_H
#define TOLV_PREVIEWPAGE_CODE_HIGHLIGHTING_H

#include <optional>
#include <string>
#include <string_view>

namespace tolv::preview {

inline constexpr std::string_view kLocalHighlighterFolder = "/usr/share/javascript/highlight.js";
inline constexpr std::string_view kHighlighterScriptName = "highlight.min.js";

struct Highlighter {
    std::string scriptAddress; // where the page loads highlight.js from
    std::string themes;        // the style sheet text of both schemes
};

bool pageHoldsLanguageCode(std::string_view page);

std::optional<Highlighter> localHighlighter(std::string_view folder = kLocalHighlighterFolder);

std::string withHighlighter(std::string page, const Highlighter &highlighter,
                            std::string_view nonce);

} // namespace tolv::preview

#endif
