#include "richtext/rtf_writer.h"

#include <unicode/normalizer2.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "platform/characters.h"

namespace tolv::richtext {

using platform::Range;

namespace {

// RTF measures in twips, twentieths of a point, and font sizes in half points.
constexpr double kTwipsPerPoint = 20;
// A line-height multiple is written as \slN\slmult1, N in 240ths of a single line.
constexpr double kLineSpacingUnit = 240;
// The width a table takes, in twips (a page of A4 with margins of an inch and a quarter).
constexpr int64_t kTableWidth = 9000;

int64_t twips(double points)
{
    return std::lround(points * kTwipsPerPoint);
}

// The fallback of a character for readers without Unicode: its base letter where it has one.
char asciiFallback(char32_t character)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *decomposition = icu::Normalizer2::getNFDInstance(status);
    if (U_SUCCESS(status) && decomposition) {
        icu::UnicodeString decomposed;
        if (decomposition->getDecomposition(static_cast<UChar32>(character), decomposed) &&
            decomposed.length() > 0) {
            const UChar first = decomposed.charAt(0);
            if (first >= 0x20 && first < 0x7F && first != u'\\' && first != u'{' && first != u'}')
                return static_cast<char>(first);
        }
    }
    return '?';
}

// Text in the escaped form; `field` text (link destinations) also loses its double quotes,
// which would end the destination.
void appendEscaped(std::string &out, platform::StringView text, bool field = false)
{
    for (size_t i = 0; i < text.size();) {
        size_t units = 1;
        const char32_t c = platform::codePointAt(text, i, &units);
        const platform::StringView unitsOf = text.substr(i, units);
        i += units;
        switch (c) {
        case U'\\':
            out += "\\\\";
            continue;
        case U'{':
            out += "\\{";
            continue;
        case U'}':
            out += "\\}";
            continue;
        case U'\t':
            out += "\\tab ";
            continue;
        case U'\u2028':
            out += "\\line ";
            continue;
        case U'"':
            if (field) {
                out += "%22";
                continue;
            }
            break;
        default:
            break;
        }
        if (c < 0x20 || c == 0x7F) continue; // control characters have no place in text
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        const char fallback = asciiFallback(c);
        for (const char16_t unit : unitsOf) {
            out += "\\u" + std::to_string(static_cast<int16_t>(unit)) + fallback;
        }
    }
}

template <typename Value> const Value *valueOf(const Attributes &attributes, AttributeKey key)
{
    auto found = attributes.find(key);
    return found == attributes.end() ? nullptr : std::get_if<Value>(&found->second);
}

class Writer {
public:
    explicit Writer(const AttributedString &text) : text_(text) {}

    std::string write()
    {
        std::string body;
        const auto lines = paragraphs();
        for (size_t i = 0; i < lines.size();) {
            const Attributes first = text_.attributesAtIndex(lines[i].location);
            if (const TableCell *cell = valueOf<TableCell>(first, AttributeKey::TableCell)) {
                i = writeTable(body, lines, i, cell->table);
            } else {
                writeParagraph(body, lines[i], false);
                body += "\\par\n";
                ++i;
            }
        }
        std::string out = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\n{\\fonttbl";
        for (size_t f = 0; f < fonts_.size(); ++f) {
            out += "{\\f" + std::to_string(f) + (fixed_[f] ? "\\fmodern" : "\\fswiss") +
                   "\\fcharset0 ";
            appendEscaped(out, platform::fromUTF8(fonts_[f]));
            out += ";}";
        }
        out += "}\n{\\colortbl;";
        for (const platform::Color &colour : colours_) {
            auto channel = [](double value) {
                return std::to_string(std::lround(std::clamp(value, 0.0, 1.0) * 255));
            };
            out += "\\red" + channel(colour.red) + "\\green" + channel(colour.green) + "\\blue" +
                   channel(colour.blue) + ";";
        }
        out += "}\n{\\stylesheet{\\s0 Normal;}";
        for (int level = 1; level <= 6; ++level) {
            out += "{\\s" + std::to_string(level) + "\\outlinelevel" + std::to_string(level - 1) +
                   "\\sbasedon0\\snext0 heading " + std::to_string(level) + ";}";
        }
        out += "}\n" + body + "}\n";
        return out;
    }

private:
    // The lines of the text, each with its line feed, as ranges without it.
    std::vector<Range> paragraphs() const
    {
        std::vector<Range> lines;
        const platform::StringView string = text_.string();
        size_t start = 0;
        while (start < string.size()) {
            size_t end = string.find(u'\n', start);
            if (end == platform::StringView::npos) end = string.size();
            lines.push_back(platform::makeRange(static_cast<int64_t>(start),
                                                static_cast<int64_t>(end - start)));
            start = end + 1;
        }
        return lines;
    }

    int fontIndex(const Font &font)
    {
        for (size_t i = 0; i < fonts_.size(); ++i) {
            if (fonts_[i] == font.family) return static_cast<int>(i);
        }
        fonts_.push_back(font.family);
        fixed_.push_back(font.fixedPitch());
        return static_cast<int>(fonts_.size() - 1);
    }

    int colourIndex(const platform::Color &colour)
    {
        for (size_t i = 0; i < colours_.size(); ++i) {
            if (colours_[i] == colour) return static_cast<int>(i + 1);
        }
        colours_.push_back(colour);
        return static_cast<int>(colours_.size());
    }

    void paragraphProperties(std::string &out, const Attributes &attributes)
    {
        const ParagraphStyle *style =
            valueOf<ParagraphStyle>(attributes, AttributeKey::ParagraphStyle);
        if (!style) return;
        if (style->headerLevel >= 1 && style->headerLevel <= 6) {
            out += "\\s" + std::to_string(style->headerLevel) + "\\outlinelevel" +
                   std::to_string(style->headerLevel - 1);
        }
        switch (style->alignment) {
        case TextAlignment::Justified:
            out += "\\qj";
            break;
        case TextAlignment::Right:
            out += "\\qr";
            break;
        case TextAlignment::Center:
            out += "\\qc";
            break;
        default:
            out += "\\ql";
            break;
        }
        if (style->headIndent != 0) out += "\\li" + std::to_string(twips(style->headIndent));
        if (style->firstLineHeadIndent != style->headIndent)
            out += "\\fi" + std::to_string(twips(style->firstLineHeadIndent - style->headIndent));
        if (style->tailIndent < 0) out += "\\ri" + std::to_string(twips(-style->tailIndent));
        if (style->lineHeightMultiple > 0)
            out += "\\sl" +
                   std::to_string(std::lround(style->lineHeightMultiple * kLineSpacingUnit)) +
                   "\\slmult1";
        for (const double stop : style->tabStops) out += "\\tx" + std::to_string(twips(stop));
    }

    void characterProperties(std::string &out, const Attributes &attributes)
    {
        const Font font = [&] {
            const Font *given = valueOf<Font>(attributes, AttributeKey::Font);
            return given ? *given : defaultFont();
        }();
        out += "\\f" + std::to_string(fontIndex(font)) + "\\fs" +
               std::to_string(std::lround(font.size * 2));
        if (font.bold()) out += "\\b";
        if (font.italic()) out += "\\i";
        if (const int64_t *underline = valueOf<int64_t>(attributes, AttributeKey::UnderlineStyle);
            underline && *underline)
            out += "\\ul";
        if (const int64_t *strike = valueOf<int64_t>(attributes, AttributeKey::Strikethrough);
            strike && *strike)
            out += "\\strike";
        if (const int64_t *shift = valueOf<int64_t>(attributes, AttributeKey::Superscript);
            shift && *shift)
            out += *shift > 0 ? "\\super" : "\\sub";
        if (const auto *colour =
                valueOf<platform::Color>(attributes, AttributeKey::ForegroundColor))
            out += "\\cf" + std::to_string(colourIndex(*colour));
        if (const auto *colour =
                valueOf<platform::Color>(attributes, AttributeKey::BackgroundColor)) {
            const std::string index = std::to_string(colourIndex(*colour));
            out += "\\chcbpat" + index + "\\highlight" + index;
        }
    }

    // The runs of one line, links as fields.
    void writeParagraph(std::string &out, Range line, bool inTable)
    {
        const Attributes first =
            line.length > 0 || line.location < text_.length()
                ? text_.attributesAtIndex(std::min(line.location, text_.length() - 1))
                : Attributes{};
        out += "\\pard\\plain";
        if (inTable) out += "\\intbl";
        paragraphProperties(out, first);
        out += " ";
        const int64_t end = platform::rangeMax(line);
        int64_t at = line.location;
        std::optional<std::string> openLink;
        while (at < end) {
            Range run;
            const Attributes attributes = text_.attributesAtIndex(at, &run);
            const int64_t runEnd = std::min(end, platform::rangeMax(run));
            const std::string *link = valueOf<std::string>(attributes, AttributeKey::Link);
            if (openLink && (!link || *link != *openLink)) {
                out += "}}}";
                openLink.reset();
            }
            if (link && !openLink) {
                out += "{\\field{\\*\\fldinst{HYPERLINK \"";
                appendEscaped(out, platform::fromUTF8(*link), true);
                out += "\"}}{\\fldrslt{";
                openLink = *link;
            }
            out += "{";
            characterProperties(out, attributes);
            out += " ";
            appendEscaped(out,
                          platform::StringView(text_.string())
                              .substr(static_cast<size_t>(at), static_cast<size_t>(runEnd - at)));
            out += "}";
            at = runEnd;
        }
        if (openLink) out += "}}}";
    }

    // The rows of one table, from line `first` on; answers the line after the table.
    size_t writeTable(std::string &out, const std::vector<Range> &lines, size_t first,
                      int64_t table)
    {
        size_t i = first;
        while (i < lines.size()) {
            const TableCell *cell = cellOf(lines[i]);
            if (!cell || cell->table != table) break;
            const int32_t row = cell->row;
            const int32_t columns = std::max(cell->columns, 1);
            out += "\\trowd\\trgaph108";
            for (int32_t c = 1; c <= columns; ++c) {
                out += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" +
                       std::to_string(kTableWidth * c / columns);
            }
            out += "\n";
            int32_t written = 0;
            while (i < lines.size()) {
                const TableCell *current = cellOf(lines[i]);
                if (!current || current->table != table || current->row != row) break;
                const int32_t column = current->column;
                writeParagraph(out, lines[i], true);
                ++i;
                // Further paragraphs of the same cell.
                while (i < lines.size()) {
                    const TableCell *next = cellOf(lines[i]);
                    if (!next || next->table != table || next->row != row || next->column != column)
                        break;
                    out += "\\par\n";
                    writeParagraph(out, lines[i], true);
                    ++i;
                }
                out += "\\cell\n";
                ++written;
            }
            for (; written < columns; ++written) out += "\\pard\\plain\\intbl \\cell\n";
            out += "\\row\n";
        }
        out += "\\pard\\plain\n";
        return i;
    }

    const TableCell *cellOf(Range line) const
    {
        if (line.location >= text_.length()) return nullptr;
        const AttributeValue *value =
            text_.attributeAtIndex(AttributeKey::TableCell, line.location);
        return value ? std::get_if<TableCell>(value) : nullptr;
    }

    const AttributedString &text_;
    std::vector<std::string> fonts_;
    std::vector<bool> fixed_;
    std::vector<platform::Color> colours_;
};

} // namespace

std::string rtfFromAttributedString(const AttributedString &text)
{
    Writer writer(text);
    return writer.write();
}

} // namespace tolv::richtext
