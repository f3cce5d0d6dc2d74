// tolv-doc style FILE [--sheet SHEET] (--json | --html): the whole text styled as an editor
// styles it (with the user defaults of the editor: useTolv, makeLinksClickable,
// useElasticTabstops ...), printed as its attribute runs or as an HTML page of them.
//
// SHEET is a style sheet file (JSON, richtext/style_sheet.h; the man page describes it), or
// "light" or "dark", the sheets shipped with the program (resources/style-light.json and
// style-dark.json, found among the bundle's resources as the document class finds its own).
// Without --sheet the light one is used.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "cli/doc/doc_document.h"
#include "cli/doc/doc_output.h"
#include "cli/doc/doc_subcommands.h"
#include "cli/doc/styled_page.h"
#include "document/document_resources.h"
#include "platform/regex.h"
#include "richtext/syntax_styling.h"

namespace tolv::cli::doc {

using namespace richtext;

namespace {

// A style sheet larger than this is no style sheet (a few dozen entries make one); the bound
// keeps a wrong file name from reading a disk image into memory.
constexpr std::streamsize kMaxStyleSheetBytes = 1 << 20;

std::optional<StyleSheet> loadStyleSheet(const std::string &path, std::string &error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the style sheet " + path;
        return std::nullopt;
    }
    std::string text(static_cast<size_t>(kMaxStyleSheetBytes) + 1, '\0');
    in.read(text.data(), kMaxStyleSheetBytes + 1);
    text.resize(static_cast<size_t>(in.gcount()));
    if (in.gcount() > kMaxStyleSheetBytes) {
        error = "the style sheet " + path + " is larger than 1 MB";
        return std::nullopt;
    }
    StyleSheetReading reading = styleSheetFromJSON(text);
    if (!reading.sheet) error = path + ": " + reading.error;
    return std::move(reading.sheet);
}

// The shipped sheets, by the names --sheet takes for them.
constexpr const char *kDefaultSheet = "light";

std::optional<StyleSheet> sheetNamed(const std::optional<std::string> &given, std::string &error)
{
    const std::string name = given.value_or(kDefaultSheet);
    if (name != "light" && name != "dark") return loadStyleSheet(name, error);
    const auto path = documentResourcePath("style-" + name, "json");
    if (!path) {
        error = "the shipped style sheet style-" + name +
                ".json is not among the program's resources (is the installation whole?); "
                "name a sheet with --sheet FILE";
        return std::nullopt;
    }
    return loadStyleSheet(*path, error);
}

// The page's colours: the sheet's text colour, and the background its "default" element
// gives the text (so that a dark sheet's page is dark between the runs too).
PageColours pageColours(const StyleSheet &sheet)
{
    PageColours colours;
    colours.foreground = sheet.foregroundColor;
    if (const ElementStyle *style = sheet.element("default")) {
        const auto background = style->base.find(AttributeKey::BackgroundColor);
        if (background != style->base.end())
            colours.background = std::get<platform::Color>(background->second);
    }
    return colours;
}

std::string hexColour(const platform::Color &colour)
{
    auto channel = [](double component) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X",
                      static_cast<int>(std::lround(std::clamp(component, 0.0, 1.0) * 255)));
        return std::string(digits);
    };
    // The alpha-first form the style sheets read, shortened when the colour is opaque.
    return "#" + (colour.alpha < 1 ? channel(colour.alpha) : std::string()) + channel(colour.red) +
           channel(colour.green) + channel(colour.blue);
}

const char *alignmentName(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Natural:
        return "natural";
    case TextAlignment::Justified:
        return "justified";
    case TextAlignment::Left:
        return "left";
    case TextAlignment::Right:
        return "right";
    case TextAlignment::Center:
        return "center";
    }
    return "natural";
}

nlohmann::json jsonValue(const AttributeValue &value)
{
    if (const Font *font = std::get_if<Font>(&value)) {
        return {{"family", font->family},   {"size", font->size},
                {"traits", font->traits},   {"bold", font->bold()},
                {"italic", font->italic()}, {"monospace", font->fixedPitch()}};
    }
    if (const platform::Color *colour = std::get_if<platform::Color>(&value))
        return hexColour(*colour);
    if (const int64_t *integer = std::get_if<int64_t>(&value)) return *integer;
    if (const std::string *text = std::get_if<std::string>(&value)) return *text;
    if (const ParagraphStyle *style = std::get_if<ParagraphStyle>(&value)) {
        return {
            {"alignment", alignmentName(style->alignment)},      {"headIndent", style->headIndent},
            {"firstLineHeadIndent", style->firstLineHeadIndent}, {"tailIndent", style->tailIndent},
            {"lineHeightMultiple", style->lineHeightMultiple},   {"tabStops", style->tabStops}};
    }
    if (const ImageAttachment *image = std::get_if<ImageAttachment>(&value))
        return {{"source", image->source}, {"alt", image->alt}};
    const TableCell &cell = std::get<TableCell>(value);
    return {{"table", cell.table}, {"row", cell.row}, {"column", cell.column}};
}

} // namespace

int runStyle(const Invocation &invocation)
{
    if (invocation.has(OptionJson) == invocation.has(OptionHtml)) {
        return fail(kExitUsage, "style prints either --json or --html");
    }
    std::string error;
    const auto sheet = sheetNamed(invocation.sheet, error);
    if (!sheet) return fail(kExitInputError, error);
    const auto document = loadDocument(invocation.arguments[0], error);
    if (!document) return fail(kExitInputError, error);

    AttributedString text(document->text);
    rapidStyleRange4WithStyleSheet(text, platform::wholeRange(text.string()), *sheet);

    if (invocation.has(OptionHtml))
        return printText(styledPage(text, document->name, pageColours(*sheet)));
    const OffsetUnits units(document->text, invocation.has(OptionUtf8));
    nlohmann::json runs = nlohmann::json::array();
    for (const auto &[range, attributes] : text.runs()) {
        nlohmann::json values = nlohmann::json::object();
        for (const auto &[key, value] : attributes)
            values[attributeKeyName(key)] = jsonValue(value);
        const auto [location, length] = units.shown(range);
        runs.push_back({{"location", location}, {"length", length}, {"attributes", values}});
    }
    return printJson({{"length", units.shown(text.length())}, {"runs", runs}});
}

} // namespace tolv::cli::doc
