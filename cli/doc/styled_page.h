// The styled text as an HTML page: the source in a pre-wrapped block, each attribute run a
// span whose inline CSS says what the run's attributes say, so a browser shows the editor's
// styling. Links stay spans with a data-link attribute: the page shows, it does not navigate.
#ifndef TOLV_CLI_DOC_STYLED_PAGE_H
#define TOLV_CLI_DOC_STYLED_PAGE_H

#include <optional>
#include <string>

#include "richtext/attributed_string.h"

namespace tolv::cli::doc {

// The page's own colours, where the style sheet gives them (else the browser's).
struct PageColours {
    std::optional<platform::Color> foreground;
    std::optional<platform::Color> background;
};

std::string styledPage(const richtext::AttributedString &text, const std::string &title,
                       const PageColours &colours = {});
// A colour as CSS: "rgba(r, g, b, a)".
std::string cssColour(const platform::Color &colour);

} // namespace tolv::cli::doc

#endif
