// code_highlighting.cpp — see code_highlighting.h.
#include "previewpage/code_highlighting.h"

#include <sys/stat.h>

#include "document/file_url.h"
#include "platform/files.h"

namespace tolv::preview {

namespace {

constexpr std::string_view kLightTheme = "/styles/a11y-light.css";
constexpr std::string_view kDarkTheme = "/styles/a11y-dark.css";

// highlightBlock would guess the language of a block whose class it does not know: only the
// blocks that name a known one are given to it.
constexpr std::string_view kStarter =
    "document.querySelectorAll('pre > code[class]').forEach(function (block) {"
    "if (block.className.split(/\\s+/).some(function (name) {"
    "return hljs.getLanguage(name.replace(/^language-/, ''));"
    "})) hljs.highlightBlock(block);"
    "});";

std::optional<std::string> themeText(std::string_view folder, std::string_view theme)
{
    const auto text = platform::readFileAsUTF8(std::string(folder) + std::string(theme));
    if (!text) return std::nullopt;
    std::string css = platform::toUTF8(*text);
    // The text goes into a style element: markup in it could end that element.
    if (css.find('<') != std::string::npos) return std::nullopt;
    return css;
}

} // namespace

bool pageHoldsLanguageCode(std::string_view page)
{
    // The match is literal, so a plain block without a class, or one with anything between the two
    // tags, does not count.
    return page.find("<pre><code class=\"") != std::string_view::npos;
}

std::optional<Highlighter> localHighlighter(std::string_view folder)
{
    const std::string script = std::string(folder) + "/" + std::string(kHighlighterScriptName);
    struct stat info {};
    if (stat(script.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    const auto light = themeText(folder, kLightTheme);
    const auto dark = themeText(folder, kDarkTheme);
    // Both themes are required: with just one, code would be unstyled in the other colour scheme
    // or keep the wrong colours.
    if (!light || !dark) return std::nullopt;
    // The dark rules come second because a media query adds no specificity: they win over equal
    // light selectors by order alone.
    return Highlighter{fileURLForPath(script),
                       *light + "\n@media (prefers-color-scheme: dark) {\n" + *dark + "\n}\n"};
}

std::string withHighlighter(std::string page, const Highlighter &highlighter,
                            std::string_view nonce)
{
    const std::string nonceAttribute = " nonce=\"" + escapeHTMLAttribute(nonce) + "\"";
    // The library must come before the starter, which uses hljs as soon as it runs. Both stand at
    // the end of the body so that the code blocks already exist by then.
    const std::string scripts =
        "<script" + nonceAttribute + " src=\"" + escapeHTMLAttribute(highlighter.scriptAddress) +
        "\"></script>\n<script" + nonceAttribute + ">" + std::string(kStarter) + "</script>\n";
    // The last closing tag is taken; without one the scripts go at the end of the page.
    size_t body = page.rfind("</body>");
    page.insert(body == std::string::npos ? page.size() : body, scripts);
    // Searched after the first insertion, so the position is current. The themes go in unescaped,
    // since a style element decodes no entities; themeText has already refused any that contain a
    // less-than sign.
    size_t head = page.find("</head>");
    page.insert(head == std::string::npos ? 0 : head,
                "<style>" + highlighter.themes + "</style>\n");
    return page;
}

} // namespace tolv::preview
