/*
 * Turns attributed text into one RTF document. The text is split at its line feeds; lines outside
 * tables become paragraphs, and neighbouring lines of one table are gathered into rows and cells,
 * whose lines go through the same paragraph code. Each paragraph is written run by run, as escaped
 * text, pictures, annotations or link fields. Writing a run also registers its font and colours
 * and notes revisions, so the body has to be finished before the header that lists them can be put
 * in front of it.
 */
#include "richtext/rtf_writer.h"
#include "richtext/rtf_revisions.h"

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
// The page: A4 with margins of an inch, so the text block is 9026 by 13958 twips. Tables take
// its width, and no image is larger than it.
constexpr int64_t kPageWidth = 11906;
constexpr int64_t kPageHeight = 16838;
constexpr int64_t kMargin = 1440;
constexpr int64_t kTextWidth = kPageWidth - 2 * kMargin;
constexpr int64_t kTextHeight = kPageHeight - 2 * kMargin;
// An image's pixels are CSS pixels, 96 to the inch: 15 twips each.
constexpr double kTwipsPerPixel = 1440.0 / 96;
// Hexadecimal picture data is broken into lines of this many digits, as word processors
// write it (a reader takes any length; short lines keep the file easy to look at).
constexpr size_t kPictureLineDigits = 128;

// Rounds to the nearest twip: 12.5 points are 250.
int64_t twips(double points)
{
    return std::lround(points * kTwipsPerPoint);
}

// The fallback of a character for readers without Unicode: its base letter where it has one.
char asciiFallback(char32_t character)
{
    // The canonical decomposition puts the base letter first: U+00E9 becomes "e" and a combining
    // accent, so the fallback is "e". The caller appends the result unescaped, which is why a
    // backslash or brace is refused here. A character with no decomposition, or one that starts
    // outside printable ASCII, gets "?".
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
    // Steps by code point, so that a surrogate pair reaches asciiFallback as one character;
    // `units` is how many UTF-16 units it took.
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
        // The space ends the control word and is not shown; without it, letters that follow would
        // be read as part of the word.
        case U'\t':
            out += "\\tab ";
            continue;
        // A line separator breaks the line but stays in the paragraph, unlike a line feed, at
        // which paragraphs() splits the text.
        case U'\u2028':
            out += "\\line ";
            continue;
        case U'"':
            // Outside a field a quote falls through to the plain ASCII case below.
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

// The size an image is shown at, in twips: the size the page asked for (one dimension given
// keeps the picture's aspect), else the picture's own at 96 pixels to the inch, and never
// larger than the text block (scaled down whole).
std::pair<int64_t, int64_t> shownSize(const ImageAttachment &image, const RtfPicture &picture)
{
    // Height over width. RtfPictureFiles gives sizes of at least 1 by 1, so the divisions here
    // have no zero below. A 400 x 200 picture has 0.5: asked for at width 100 it becomes 100 x 50
    // pixels, or 1500 x 750 twips.
    const double aspect = static_cast<double>(picture.height) / static_cast<double>(picture.width);
    double width = static_cast<double>(picture.width);
    double height = static_cast<double>(picture.height);
    if (image.width > 0 && image.height > 0) {
        width = image.width;
        height = image.height;
    } else if (image.width > 0) {
        width = image.width;
        height = image.width * aspect;
    } else if (image.height > 0) {
        height = image.height;
        width = image.height / aspect;
    }
    width *= kTwipsPerPixel;
    height *= kTwipsPerPixel;
    // The 1.0 keeps a small picture from being enlarged. One of 1200 x 600 pixels is 18000 x 9000
    // twips, too wide for 9026, so both sides shrink by the same factor to 9026 x 4513.
    const double scale = std::min(
        {1.0, static_cast<double>(kTextWidth) / width, static_cast<double>(kTextHeight) / height});
    // A very thin picture could round to 0 on one side; it keeps at least one twip.
    return {std::max<int64_t>(1, std::lround(width * scale)),
            std::max<int64_t>(1, std::lround(height * scale))};
}

void appendPicture(std::string &out, const ImageAttachment &image, const RtfPicture &picture)
{
    const auto [width, height] = shownSize(image, picture);
    out += picture.kind == RtfPicture::Kind::PNG ? "{\\pict\\pngblip" : "{\\pict\\jpegblip";
    // \picw and \pich are the picture's own pixels, \picwgoal and \pichgoal the size to show it at
    // in twips. The line feed ends the last number; hexadecimal digits straight after it could be
    // read as more of it.
    out += "\\picw" + std::to_string(picture.width) + "\\pich" + std::to_string(picture.height) +
           "\\picwgoal" + std::to_string(width) + "\\pichgoal" + std::to_string(height) + "\n";
    static const char kDigits[] = "0123456789abcdef";
    out.reserve(out.size() + picture.bytes.size() * 2 + picture.bytes.size() / kPictureLineDigits);
    size_t onLine = 0;
    for (const char byte : picture.bytes) {
        // A plain char may be negative, and shifting it would then give an index outside kDigits.
        // As unsigned, 0x89 gives "8" and "9".
        const auto value = static_cast<unsigned char>(byte);
        out += kDigits[value >> 4];
        out += kDigits[value & 0xF];
        onLine += 2;
        // Digits come in pairs and the line length is even, so the count meets it exactly, after
        // 64 bytes.
        if (onLine == kPictureLineDigits) {
            out += '\n';
            onLine = 0;
        }
    }
    out += "}";
}

// Null for a missing key as well as for a value of another type. The pointer is into `attributes`
// and lasts no longer than that map does.
template <typename Value> const Value *valueOf(const Attributes &attributes, AttributeKey key)
{
    auto found = attributes.find(key);
    return found == attributes.end() ? nullptr : std::get_if<Value>(&found->second);
}

// Serves one document: the font and colour tables and the revision flag fill up while it writes
// and are not reset. It keeps a reference to the text and a bare pointer to the pictures, so both
// must outlive it.
class Writer {
public:
    Writer(const AttributedString &text, RtfPictureFiles *pictures)
        : text_(text), pictures_(pictures)
    {
    }

    std::string write()
    {
        // The body is made first because \f, \cf and \highlight numbers are handed out while runs
        // are written; the tables below are complete only after this loop.
        std::string body;
        const auto lines = paragraphs();
        for (size_t i = 0; i < lines.size();) {
            const Attributes first = text_.attributesAtIndex(lines[i].location);
            if (const TableCell *cell = valueOf<TableCell>(first, AttributeKey::TableCell)) {
                // The whole table is consumed at once, and the index moves to the line after it.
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
            // A family name is text like any other: a brace or backslash in it would break the
            // table's groups.
            appendEscaped(out, platform::fromUTF8(fonts_[f]));
            out += ";}";
        }
        // The semicolon closes an empty entry 0, the reader's automatic colour. The colours
        // written here so start at 1, as colourIndex counts them.
        out += "}\n{\\colortbl;";
        for (const platform::Color &colour : colours_) {
            // Values outside 0 to 1 are clamped first; 0.5 becomes 128.
            auto channel = [](double value) {
                return std::to_string(std::lround(std::clamp(value, 0.0, 1.0) * 255));
            };
            out += "\\red" + channel(colour.red) + "\\green" + channel(colour.green) + "\\blue" +
                   channel(colour.blue) + ";";
        }
        out += "}\n";
        // The flag was set by the runs of the body; the table gives \revauth0 its author.
        if (hasRevisions_) out += kRevisionTable;
        out += "{\\stylesheet{\\s0 Normal;}";
        // Style numbers equal heading levels, which paragraphProperties relies on for its \s;
        // outline levels count from 0, so heading 1 has \outlinelevel0.
        for (int level = 1; level <= 6; ++level) {
            out += "{\\s" + std::to_string(level) + "\\outlinelevel" + std::to_string(level - 1) +
                   "\\sbasedon0\\snext0 heading " + std::to_string(level) + ";}";
        }
        // The last brace closes the group that {\rtf1 opened.
        out += "}\n\\paperw" + std::to_string(kPageWidth) + "\\paperh" +
               std::to_string(kPageHeight) + "\\margl" + std::to_string(kMargin) + "\\margr" +
               std::to_string(kMargin) + "\\margt" + std::to_string(kMargin) + "\\margb" +
               std::to_string(kMargin) + "\n" + body + "}\n";
        return out;
    }

private:
    // The lines of the text, each with its line feed, as ranges without it.
    std::vector<Range> paragraphs() const
    {
        // "a\n\nb" gives the ranges (0,1), (2,0) and (3,1). A line feed at the very end opens no
        // further line, and empty text gives none, so each range starts at a character that
        // exists.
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
        // Fonts are matched by family alone, since size, bold and italic are written with the run.
        // The fixed pitch recorded is that of the first font seen with the family.
        for (size_t i = 0; i < fonts_.size(); ++i) {
            if (fonts_[i] == font.family) return static_cast<int>(i);
        }
        // fonts_ and fixed_ grow together: write() reads both by the same index.
        fonts_.push_back(font.family);
        fixed_.push_back(font.fixedPitch());
        return static_cast<int>(fonts_.size() - 1);
    }

    // Answers a number from 1 up, leaving 0 to the automatic colour: the first colour stored is
    // \cf1.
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
        // With no style the paragraph keeps the defaults that \pard has just restored.
        if (!style) return;
        // The outline level is written beside the style number, as in the stylesheet; levels
        // outside 1 to 6 have no style there and are left as normal text.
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
        // \fi is measured from \li, not from the margin: a head indent of 36 points with a first
        // line at 18 gives \li720\fi-360, a hanging indent.
        if (style->firstLineHeadIndent != style->headIndent)
            out += "\\fi" + std::to_string(twips(style->firstLineHeadIndent - style->headIndent));
        // Only a negative tail indent becomes a right indent, with its sign turned: -36 gives
        // \ri720.
        if (style->tailIndent < 0) out += "\\ri" + std::to_string(twips(-style->tailIndent));
        if (style->paragraphSpacingBefore > 0)
            out += "\\sb" + std::to_string(twips(style->paragraphSpacingBefore));
        if (style->paragraphSpacing > 0)
            out += "\\sa" + std::to_string(twips(style->paragraphSpacing));
        // A multiple of 1.5 gives \sl360\slmult1.
        if (style->lineHeightMultiple > 0)
            out += "\\sl" +
                   std::to_string(std::lround(style->lineHeightMultiple * kLineSpacingUnit)) +
                   "\\slmult1";
        for (const double stop : style->tabStops) out += "\\tx" + std::to_string(twips(stop));
    }

    void characterProperties(std::string &out, const Attributes &attributes)
    {
        // A run without a font takes the default one, so \f and \fs are written for each run.
        const Font font = [&] {
            const Font *given = valueOf<Font>(attributes, AttributeKey::Font);
            return given ? *given : defaultFont();
        }();
        // In half points: a size of 10.5 is \fs21.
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
        // Remembered for write(), which adds the revision table after the body is done.
        if (appendRevisionProperties(out, attributes)) hasRevisions_ = true;
        if (const int64_t *shift = valueOf<int64_t>(attributes, AttributeKey::Superscript);
            shift && *shift)
            out += *shift > 0 ? "\\super" : "\\sub";
        if (const auto *colour =
                valueOf<platform::Color>(attributes, AttributeKey::ForegroundColor))
            out += "\\cf" + std::to_string(colourIndex(*colour));
        if (const auto *colour =
                valueOf<platform::Color>(attributes, AttributeKey::BackgroundColor)) {
            // The same colour number goes to character shading and to highlighting, so a reader
            // that follows just one of them still shows the background.
            const std::string index = std::to_string(colourIndex(*colour));
            out += "\\chcbpat" + index + "\\highlight" + index;
        }
    }

    // The runs of one line, links as fields.
    void writeParagraph(std::string &out, Range line, bool inTable)
    {
        // The paragraph's style is read at its first character. For an empty line that is its line
        // feed, so a blank paragraph keeps its own alignment and spacing.
        const Attributes first =
            line.length > 0 || line.location < text_.length()
                ? text_.attributesAtIndex(std::min(line.location, text_.length() - 1))
                : Attributes{};
        // Paragraph and character settings carry over in RTF until they are reset. \pard also
        // clears \intbl, so it has to be given again for each paragraph of a cell.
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
            // A run of equal attributes can go on past the line feed into later lines; it is cut
            // at this line's end.
            const int64_t runEnd = std::min(end, platform::rangeMax(run));
            const std::string *link = valueOf<std::string>(attributes, AttributeKey::Link);
            // A field stays open over neighbouring runs with the same destination, so a link that
            // is partly bold is still one link. A change of destination closes it before the next
            // one opens.
            if (openLink && (!link || *link != *openLink)) {
                out += "}}}";
                openLink.reset();
            }
            if (link && !openLink) {
                // Three groups are left open after this: the field, its result and the group
                // inside the result. The "}}}" elsewhere closes them.
                out += "{\\field{\\*\\fldinst{HYPERLINK \"";
                appendEscaped(out, platform::fromUTF8(*link), true);
                out += "\"}}{\\fldrslt{";
                // A copy, because `link` points into this pass's attributes, which are gone when
                // the next run is compared.
                openLink = *link;
            }
            const platform::StringView runText =
                platform::StringView(text_.string())
                    .substr(static_cast<size_t>(at), static_cast<size_t>(runEnd - at));
            // The group confines the run's settings: bold or a colour ends at its brace and needs
            // no control word to turn it off.
            out += "{";
            characterProperties(out, attributes);
            out += " ";
            // Attachments are tested first, so a run with both an image and a comment mark is
            // written as an image.
            if (const auto *image =
                    valueOf<ImageAttachment>(attributes, AttributeKey::Attachment)) {
                appendImages(out, runText, *image);
            } else if (isComment(attributes)) {
                out += kAnnotationOpening;
                appendEscaped(out, runText);
                out += kAnnotationClosing;
            } else {
                appendEscaped(out, runText);
            }
            out += "}";
            at = runEnd;
        }
        // A field may not reach past its paragraph's group of runs: a link over two lines becomes
        // two fields.
        if (openLink) out += "}}}";
    }

    // The image characters of one run: each its picture, or its alt text when the picture
    // cannot be had.
    void appendImages(std::string &out, platform::StringView run, const ImageAttachment &image)
    {
        for (const char16_t unit : run) {
            // Only object replacement characters stand for the image; anything else in the run is
            // dropped. Two of them in one run write the picture twice.
            if (unit != u'\uFFFC') continue;
            const RtfPicture *picture = pictures_ ? pictures_->picture(image) : nullptr;
            if (picture)
                appendPicture(out, image, *picture);
            else
                appendEscaped(out, platform::fromUTF8(image.alt));
        }
    }

    // One cell of a row: its column, the columns it spans, and its lines (none for the empty
    // cells that stand in for a gap of the row).
    struct RowCell {
        int64_t column = 0;
        int64_t span = 1;
        // A half-open range of lines; when both ends are equal the cell is a gap and has no text.
        size_t firstLine = 0;
        size_t endLine = 0;
    };

    // The rows of one table, from line `first` on; answers the line after the table. Each
    // cell's right edge is where its last spanned column ends, so a span is as wide as the
    // columns it covers; a gap in a row (a row shorter than the table) is one empty cell.
    size_t writeTable(std::string &out, const std::vector<Range> &lines, size_t first,
                      int64_t table)
    {
        size_t i = first;
        bool headerRows = true; // the rows of header cells at the top repeat on every page
        while (i < lines.size()) {
            const TableCell *cell = cellOf(lines[i]);
            if (!cell || cell->table != table) break;
            // Lines belong together by table, then row, then column. They are compared only with
            // their neighbours, so the lines of a cell must be consecutive.
            const int32_t row = cell->row;
            // At least 1, since the cell edges are divided by it.
            const int64_t columns = std::max(cell->columns, 1);
            std::vector<RowCell> cells;
            bool allHeaders = true;
            // The first column that no cell of this row covers yet.
            int64_t filled = 0;
            while (i < lines.size()) {
                const TableCell *current = cellOf(lines[i]);
                if (!current || current->table != table || current->row != row) break;
                const int32_t column = current->column;
                const int64_t start = std::clamp<int64_t>(column, filled, columns);
                // In a row of four columns with cells at 0 and 2, the second cell finds `filled`
                // at 1 and start at 2, so an empty cell of span 1 goes in for column 1.
                if (start > filled) cells.push_back({filled, start - filled, i, i});
                RowCell here{
                    start, std::max<int64_t>(1, std::min<int64_t>(current->span, columns - start)),
                    i, i};
                allHeaders = allHeaders && current->header;
                // The cell's paragraphs.
                while (i < lines.size()) {
                    // Compared with the column the cell states, not with `start`, which may have
                    // been moved.
                    const TableCell *next = cellOf(lines[i]);
                    if (!next || next->table != table || next->row != row || next->column != column)
                        break;
                    ++i;
                }
                here.endLine = i;
                filled = here.column + here.span;
                cells.push_back(here);
            }
            // In the same example the cell at 2 leaves `filled` at 3, and column 3 gets an empty
            // cell.
            if (filled < columns) cells.push_back({filled, columns - filled, i, i});
            // Once a row has an ordinary cell this stays false: header cells further down are not
            // repeated on each page.
            headerRows = headerRows && allHeaders;
            out += "\\trowd\\trgaph108";
            if (headerRows) out += "\\trhdr";
            // All right edges come before the first cell's text. Both loops run over `cells`, gaps
            // included, so there are as many \cellx as \cell.
            for (const RowCell &c : cells) {
                // Multiplied before dividing, so the last edge is exactly the text width. Four
                // columns end at 2256, 4513, 6769 and 9026; dividing first would end at 9024.
                out += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" +
                       std::to_string(kTextWidth * std::min(c.column + c.span, columns) / columns);
            }
            out += "\n";
            for (const RowCell &c : cells) {
                if (c.firstLine == c.endLine) out += "\\pard\\plain\\intbl ";
                for (size_t line = c.firstLine; line < c.endLine; ++line) {
                    // \par stands between paragraphs only. \cell ends the last one, and a \par
                    // before it would add an empty line to the cell.
                    if (line > c.firstLine) out += "\\par\n";
                    writeParagraph(out, lines[line], true);
                }
                out += "\\cell\n";
            }
            out += "\\row\n";
        }
        // Clears \intbl, so that what follows is outside the table.
        out += "\\pard\\plain\n";
        return i;
    }

    // The first character decides for the whole line. An empty cell's line starts at its line
    // feed, which can carry the cell too.
    const TableCell *cellOf(Range line) const
    {
        if (line.location >= text_.length()) return nullptr;
        const AttributeValue *value =
            text_.attributeAtIndex(AttributeKey::TableCell, line.location);
        return value ? std::get_if<TableCell>(value) : nullptr;
    }

    const AttributedString &text_;
    RtfPictureFiles *pictures_;
    // The position here is the number after \f; for colours_ it is one less than the number after
    // \cf.
    std::vector<std::string> fonts_;
    std::vector<bool> fixed_;
    std::vector<platform::Color> colours_;
    bool hasRevisions_ = false; // a run is a tracked change: the document gets a revision table
};

} // namespace

// A new Writer each time keeps the tables of one document out of the next. `pictures` may be null,
// and images are then written as their alt text; otherwise it collects the notes on images left
// out, for the caller to read afterwards.
std::string rtfFromAttributedString(const AttributedString &text, RtfPictureFiles *pictures)
{
    Writer writer(text, pictures);
    return writer.write();
}

} // namespace tolv::richtext
