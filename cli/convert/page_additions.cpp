#include "cli/convert/page_additions.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "cli/convert/program_location.h"
#include "tolv/tolv.h"

namespace tolv::cli {

namespace {

namespace fs = std::filesystem;

// The preview's style sheet among the bundle's resources, found from this program as the
// services helper is: the bundle assembled in the build tree beside bin/, or the installed one
// in the private folder of the libraries.
std::vector<fs::path> style_sheet_candidates()
{
    std::vector<fs::path> candidates;
    const auto prefix = program_prefix();
    if (!prefix) return candidates;
    const fs::path resource = fs::path(TOLV_BUNDLE_RESOURCES) / "tolv.css";
    candidates.push_back(*prefix / resource);
    candidates.push_back(*prefix / TOLV_INSTALL_LIBDIR / "tolv" / resource);
    return candidates;
}

std::optional<std::string> read_text_file(const fs::path &path)
{
    std::error_code failed;
    if (!fs::is_regular_file(path, failed)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return text;
}

// A style sheet in a style element ends at the first "</style": every "</" becomes "<\/", which
// CSS reads as the same two characters wherever it may stand (a string, a selector) and which
// no HTML parser takes for an end tag.
std::string style_element_text(const std::string &css)
{
    std::string text;
    for (size_t k = 0; k < css.size(); ++k) {
        text += css[k];
        if (css[k] == '<' && k + 1 < css.size() && css[k + 1] == '/') text += '\\';
    }
    return text;
}

bool is_unreserved_path_byte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("-._~/!$&'()*+,;=:@", c) != nullptr;
}

std::string percent_encoded(unsigned char c)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    return {'%', digits[c >> 4], digits[c & 15]};
}

// The file URL of an absolute path, every byte but the path's own characters percent-encoded.
std::string file_url(std::string_view path)
{
    std::string url = "file://";
    for (const char byte : path) {
        const auto c = static_cast<unsigned char>(byte);
        url += c != 0 && is_unreserved_path_byte(c) ? std::string(1, byte) : percent_encoded(c);
    }
    return url;
}

std::optional<std::string> local_mathjax_address(std::string &error)
{
    std::error_code failed;
    if (!fs::is_regular_file(TOLV_LOCAL_MATHJAX_LOADER, failed)) {
        error = "--math needs MathJax installed at " TOLV_LOCAL_MATHJAX_LOADER
                " (the Debian package libjs-mathjax), or its address as --math=URL";
        return std::nullopt;
    }
    return file_url(TOLV_LOCAL_MATHJAX_LOADER) + "?" TOLV_MATHJAX_CONFIGURATION;
}

// Debian's highlight.js (libjs-highlight.js), as the preview loads it
// (previewpage/code_highlighting.h); a test checks that the two name the same files.
std::optional<std::string> highlighter_elements(std::string &error)
{
    const std::string folder = TOLV_LOCAL_HIGHLIGHTER_FOLDER;
    std::error_code failed;
    if (!fs::is_regular_file(folder + "/highlight.min.js", failed)) {
        error = "--highlight needs highlight.js installed in " + folder +
                " (the Debian package libjs-highlight.js)";
        return std::nullopt;
    }
    // highlightBlock would guess the language of a block whose class it does not know: only
    // the blocks that name a known one are given to it.
    static constexpr const char *starter =
        "document.addEventListener('DOMContentLoaded', function () {"
        "document.querySelectorAll('pre > code[class]').forEach(function (block) {"
        "if (block.className.split(/\\s+/).some(function (name) {"
        "return hljs.getLanguage(name.replace(/^language-/, ''));"
        "})) hljs.highlightBlock(block);"
        "});"
        "});";
    return "\t<link rel=\"stylesheet\" href=\"" +
           url_attribute_value(file_url(folder + "/styles/a11y-light.css")) +
           "\"/>\n\t<link rel=\"stylesheet\" media=\"(prefers-color-scheme: dark)\" href=\"" +
           url_attribute_value(file_url(folder + "/styles/a11y-dark.css")) +
           "\"/>\n\t<script src=\"" + url_attribute_value(file_url(folder + "/highlight.min.js")) +
           "\"></script>\n\t<script>" + starter + "</script>\n";
}

} // namespace

std::string url_attribute_value(const std::string &url)
{
    std::string value;
    for (const char byte : url) {
        const auto c = static_cast<unsigned char>(byte);
        if (c <= ' ' || c == 0x7F || std::strchr("<>\"\\^`{|}", c) != nullptr)
            value += percent_encoded(c);
        else if (c == '&')
            value += "&amp;";
        else
            value += byte;
    }
    return value;
}

std::optional<std::string> page_head_elements(const PageAdditions &additions, std::string &error)
{
    std::string elements;
    if (additions.embed_style_sheet) {
        std::optional<std::string> css;
        const auto candidates = style_sheet_candidates();
        for (const fs::path &candidate : candidates)
            if ((css = read_text_file(candidate))) break;
        if (!css) {
            error = "--embed-css cannot read the preview's style sheet";
            for (size_t k = 0; k < candidates.size(); ++k)
                error += (k ? " or " : " (looked for ") + candidates[k].string();
            error += candidates.empty() ? " (this program's folder is unknown)" : ")";
            return std::nullopt;
        }
        elements += "\t<style>\n" + style_element_text(*css);
        if (!elements.ends_with('\n')) elements += '\n';
        elements += "\t</style>\n";
    }
    for (const std::string &url : additions.style_sheets)
        elements += "\t<link rel=\"stylesheet\" href=\"" + url_attribute_value(url) + "\"/>\n";
    if (additions.math) {
        std::string address = *additions.math;
        if (address.empty()) {
            const auto local = local_mathjax_address(error);
            if (!local) return std::nullopt;
            address = *local;
        }
        elements += "\t<script src=\"" + url_attribute_value(address) + "\"></script>\n";
    }
    if (additions.highlight) {
        const auto highlighter = highlighter_elements(error);
        if (!highlighter) return std::nullopt;
        elements += *highlighter;
    }
    return elements;
}

bool insert_into_page_head(std::string &page, const std::string &elements)
{
    // The library's opening: the doctype and html element (which may carry a lang attribute),
    // then this head; nothing of the document comes before it.
    static constexpr std::string_view opening = TOLV_HTML_PAGE_OPENING;
    static constexpr std::string_view doctype = opening.substr(0, opening.find("<html"));
    static constexpr std::string_view head = opening.substr(opening.find("<head>"));
    if (!page.starts_with(doctype)) return false;
    const size_t at = page.find(head, doctype.size());
    if (at == std::string::npos || page.find('>', doctype.size()) + 2 != at) return false;
    page.insert(at + head.size(), elements);
    return true;
}

} // namespace tolv::cli
