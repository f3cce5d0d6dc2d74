/*
 * Turns JSON text into a StyleSheet through a chain of small readers, from the document down to
 * element styles, attributes, fonts, colours and numbers. Each reader takes a value and the dotted
 * path that leads to it, and throws a SheetError carrying that path when the value does not fit.
 * styleSheetFromJSON catches the error and hands it back as text, so a reading holds either a
 * complete sheet or a message. The first bad entry gives up the whole sheet. Later lookups go by
 * element name.
 */
#include "richtext/style_sheet.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "richtext/hex_color.h"

namespace tolv::richtext {

namespace {

using nlohmann::json;

// The names accepted as element styles. A name the styling looks up but that is absent here is
// skipped when a sheet is read, so its lookup gives null and the element goes unstyled.
constexpr std::string_view kElementNames[] = {"default",
                                              "heading1",
                                              "heading2",
                                              "heading3",
                                              "heading4",
                                              "heading5",
                                              "heading6",
                                              "metadata",
                                              "math",
                                              "bold",
                                              "italic",
                                              "link",
                                              "codeSpan",
                                              "comment",
                                              "blockquote",
                                              "codeBlock",
                                              "list",
                                              "table",
                                              "criticAddition",
                                              "criticDeletion",
                                              "criticSubstitution",
                                              "criticHighlight",
                                              "criticComment",
                                              "superscript",
                                              "subscript"};

// A reading error that names where it is.
struct SheetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

double number(const json &value, const std::string &where)
{
    // Whole numbers pass too, so 12 reads as 12.0. No range is checked here; a caller that needs
    // one, as font() does for the size, tests it itself.
    if (!value.is_number()) throw SheetError(where + " must be a number");
    return value.get<double>();
}

int64_t integer(const json &value, const std::string &where)
{
    // A number written with a fraction is refused even when it is whole: 1 passes, 1.0 does not.
    if (!value.is_number_integer()) throw SheetError(where + " must be an integer");
    return value.get<int64_t>();
}

uint32_t traitMask(const json &value, const std::string &where)
{
    // The type is tested first, which refuses -1 and 2.0. The limit is tested at 64 bits before
    // the narrowing below, since 4294967296 would otherwise wrap to 0 and read as no traits.
    if (!value.is_number_unsigned() || value.get<uint64_t>() > UINT32_MAX)
        throw SheetError(where + " must be an unsigned 32-bit number");
    return value.get<uint32_t>();
}

platform::Color colour(const json &value, const std::string &where)
{
    if (!value.is_string()) throw SheetError(where + " must be a hexadecimal colour text");
    // JSON strings are UTF-8 while the colour parser takes the platform's string, hence the
    // conversion. The message below quotes the text as the sheet wrote it.
    auto parsed = colorWithHexString(platform::fromUTF8(value.get<std::string>()));
    if (!parsed) throw SheetError(where + " is no colour: '" + value.get<std::string>() + "'");
    return *parsed;
}

Font font(const json &value, const std::string &where)
{
    if (!value.is_object()) throw SheetError(where + " must be an object");
    // Starts from the default font, so an entry left out keeps its default: {"size": 14} is the
    // default family at 14 points.
    Font read = defaultFont();
    if (value.contains("family")) {
        if (!value["family"].is_string() || value["family"].get<std::string>().empty())
            throw SheetError(where + ".family must be a font family name");
        read.family = value["family"].get<std::string>();
    }
    if (value.contains("size")) {
        read.size = number(value["size"], where + ".size");
        // A font needs a positive size; far past any screen's is a typing error.
        if (!(read.size > 0 && read.size <= 1000))
            throw SheetError(where + ".size must lie in (0, 1000]");
    }
    if (value.contains("traits")) read.traits = traitMask(value["traits"], where + ".traits");
    return read;
}

// Reads a "base" or "markup" object into an attribute map. Only the entries present get a key, so
// laying the map over text leaves its other attributes as they were.
Attributes attributes(const json &value, const std::string &where)
{
    if (!value.is_object()) throw SheetError(where + " must be an object");
    Attributes read;
    for (const auto &[name, entry] : value.items()) {
        // The path grows by one name per level, so a bad colour is reported as, say,
        // "link.base.foregroundColor".
        const std::string at = where + "." + name;
        if (name == "font")
            read[AttributeKey::Font] = font(entry, at);
        else if (name == "foregroundColor")
            read[AttributeKey::ForegroundColor] = colour(entry, at);
        else if (name == "backgroundColor")
            read[AttributeKey::BackgroundColor] = colour(entry, at);
        else if (name == "underline")
            read[AttributeKey::UnderlineStyle] = integer(entry, at);
        else if (name == "strikethrough")
            read[AttributeKey::Strikethrough] = integer(entry, at);
        else if (name == "superscript")
            read[AttributeKey::Superscript] = integer(entry, at);
        else if (name == "link") {
            if (!entry.is_string()) throw SheetError(at + " must be a text");
            read[AttributeKey::Link] = entry.get<std::string>();
        }
    }
    return read;
}

ElementStyle elementStyle(const json &value, const std::string &where)
{
    if (!value.is_object()) throw SheetError(where + " must be an object");
    ElementStyle style;
    if (value.contains("base")) style.base = attributes(value["base"], where + ".base");
    if (value.contains("markup")) style.markup = attributes(value["markup"], where + ".markup");
    // Stays empty when the entry is absent, which differs from 0: the styling skips an empty value
    // but applies a given 0.
    if (value.contains("fontTraits"))
        style.fontTraits = traitMask(value["fontTraits"], where + ".fontTraits");
    if (value.contains("leftIndent"))
        style.leftIndent = number(value["leftIndent"], where + ".leftIndent");
    if (value.contains("rightIndent"))
        style.rightIndent = number(value["rightIndent"], where + ".rightIndent");
    return style;
}

} // namespace

// Exact, case-sensitive comparison: "heading1" is known, "Heading1" is not.
bool isElementStyleName(std::string_view name)
{
    if (name.empty()) return false;
    for (std::string_view known : kElementNames) {
        if (known == name) return true;
    }
    return false;
}

const ElementStyle *StyleSheet::element(std::string_view name) const
{
    // The map compares with std::less<>, so the view is looked up without building a string. The
    // pointer returned points into the map and lasts as long as that entry does.
    auto found = elements.find(name);
    return found == elements.end() ? nullptr : &found->second;
}

StyleSheetReading styleSheetFromJSON(std::string_view text)
{
    StyleSheetReading reading;
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // test turns into an error.
    const json document = json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded()) {
        reading.error = "the style sheet is no JSON text";
        return reading;
    }
    if (!document.is_object()) {
        reading.error = "the style sheet must be a JSON object";
        return reading;
    }
    try {
        StyleSheet sheet;
        for (const auto &[name, entry] : document.items()) {
            if (name == "baseFont")
                sheet.baseFont = font(entry, name);
            else if (name == "foregroundColor")
                sheet.foregroundColor = colour(entry, name);
            else if (name == "lineHeight")
                sheet.lineHeight = number(entry, name);
            else if (isElementStyleName(name))
                sheet.elements[name] = elementStyle(entry, name);
        }
        // Reached once the whole loop has passed. A throw on the way drops the partly filled local
        // sheet, so the caller sees none of it.
        reading.sheet = std::move(sheet);
    } catch (const SheetError &error) {
        // Gives, for example, "style sheet: baseFont.size must lie in (0, 1000]".
        reading.error = std::string("style sheet: ") + error.what();
    }
    return reading;
}

} // namespace tolv::richtext
