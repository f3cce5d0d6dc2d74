/*
 * Builds a complete HTML page as one string from a styled text. styledPage writes the head with
 * the page's own colours, then walks the attribute runs in order, cuts out the text of each and
 * wraps it in a span. cssOf translates a run's attributes into the span's inline CSS, and
 * cssColour serves both the runs and the page body. Text and attribute values pass through
 * escapedHTML on their way into the markup. Nothing is kept between calls.
 */
#include "cli/doc/styled_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tolv::cli::doc {

using namespace richtext;

namespace {

// Fits element content and attribute values in double quotes, the form styledPage writes. It works
// byte by byte, which is sound for UTF-8: the bytes of a multi-byte character are never equal to
// one of these ASCII characters.
std::string escapedHTML(std::string_view text)
{
    std::string out;
    // A lower bound, since replacements grow the text: "5 & 7" goes in as 5 bytes and comes out as
    // 9.
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Four significant digits without trailing zeros: 12.0 gives "12" and 13.3333 gives "13.33". From
// 10000 up the exponent form appears, so 12000 gives "1.2e+04". The buffer has room for the
// longest result of this format.
std::string number(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4g", value);
    return buffer;
}

// The CSS of one run. Paragraph styles are shown on the run itself (an inline-level span
// cannot indent a line, so indents become a left margin on a block-level span only where the
// run starts a line).
std::string cssOf(const Attributes &attributes)
{
    std::string css;
    for (const auto &[key, value] : attributes) {
        // The key decides which type the value must hold; std::get throws std::bad_variant_access
        // if a run pairs a key with another type. A new key needs a case here to show up on the
        // page.
        switch (key) {
        case AttributeKey::Font: {
            const Font &font = std::get<Font>(value);
            css += "font-family:'" + escapedHTML(font.family) + "'" +
                   (font.fixedPitch() ? ",monospace" : "") + ";font-size:" + number(font.size) +
                   "pt;";
            // Weight and slant are written out even when they are normal, so a run with a font
            // states both in full.
            css += font.bold() ? "font-weight:bold;" : "font-weight:normal;";
            css += font.italic() ? "font-style:italic;" : "font-style:normal;";
            break;
        }
        case AttributeKey::ForegroundColor:
            css += "color:" + cssColour(std::get<platform::Color>(value)) + ";";
            break;
        case AttributeKey::BackgroundColor:
            css += "background-color:" + cssColour(std::get<platform::Color>(value)) + ";";
            break;
        case AttributeKey::UnderlineStyle:
            if (std::get<int64_t>(value) != 0) css += "text-decoration:underline;";
            break;
        case AttributeKey::Strikethrough:
            if (std::get<int64_t>(value) != 0) css += "text-decoration:line-through;";
            break;
        case AttributeKey::Superscript: {
            // The sign alone decides: 1 and 3 both raise the text, -1 lowers it, and 0 adds no
            // CSS.
            const int64_t shift = std::get<int64_t>(value);
            if (shift > 0) css += "vertical-align:super;";
            if (shift < 0) css += "vertical-align:sub;";
            break;
        }
        case AttributeKey::Link:
            css += "text-decoration:underline;cursor:pointer;";
            break;
        case AttributeKey::ParagraphStyle: {
            const ParagraphStyle &style = std::get<ParagraphStyle>(value);
            if (style.headIndent != 0) css += "--head-indent:" + number(style.headIndent) + "pt;";
            break;
        }
        case AttributeKey::Revision: // a tracked change: inserted text underlined, deleted struck
            css += std::get<int64_t>(value) == 1 ? "text-decoration:underline;"
                                                 : "text-decoration:line-through;";
            break;
        case AttributeKey::Comment:
            css += "font-style:italic;";
            break;
        // These two describe structure and not the look of the characters, so they add no CSS.
        case AttributeKey::TableCell:
        case AttributeKey::Attachment:
            break;
        }
    }
    return css;
}

} // namespace

// Components are fractions from 0 to 1, clamped first so that values outside cannot leave the CSS
// range. Red, green and blue are scaled to 255 and rounded, while alpha stays a fraction: 1, 0.5,
// 0 with alpha 0.5 gives "rgba(255, 128, 0, 0.5)".
std::string cssColour(const platform::Color &colour)
{
    auto channel = [](double component) {
        return std::to_string(static_cast<int>(std::lround(std::clamp(component, 0.0, 1.0) * 255)));
    };
    return "rgba(" + channel(colour.red) + ", " + channel(colour.green) + ", " +
           channel(colour.blue) + ", " + number(std::clamp(colour.alpha, 0.0, 1.0)) + ")";
}

std::string styledPage(const AttributedString &text, const std::string &title,
                       const PageColours &colours)
{
    std::string body = "margin: 2em;";
    // A colour the sheet does not give is left out of the rule, which leaves the choice to the
    // browser.
    if (colours.foreground) body += " color: " + cssColour(*colours.foreground) + ";";
    if (colours.background) body += " background-color: " + cssColour(*colours.background) + ";";
    std::string page =
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"/>\n<title>" + escapedHTML(title) +
        "</title>\n<style>\nbody { " + body +
        " }\npre.styled { white-space: pre-wrap; "
        "font-family: 'DejaVu Sans'; font-size: 12pt; tab-size: 4; }\n</style>\n</head>\n<body>\n"
        "<pre class=\"styled\">";
    for (const auto &[range, attributes] : text.runs()) {
        // The run is cut from the string before the conversion to UTF-8, because its range counts
        // the string's own units. Cutting the converted bytes would go wrong after the first
        // non-ASCII character. data-location below uses the same units.
        const std::string content = platform::toUTF8(
            platform::StringView(text.string())
                .substr(static_cast<size_t>(range.location), static_cast<size_t>(range.length)));
        page += "<span data-location=\"" + std::to_string(range.location) + "\"";
        if (auto link = attributes.find(AttributeKey::Link); link != attributes.end()) {
            page += " data-link=\"" + escapedHTML(std::get<std::string>(link->second)) + "\"";
        }
        page +=
            " style=\"" + escapedHTML(cssOf(attributes)) + "\">" + escapedHTML(content) + "</span>";
    }
    page += "</pre>\n</body>\n</html>\n";
    return page;
}

} // namespace tolv::cli::doc
