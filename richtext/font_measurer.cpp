// FontMeasurer: fontconfig picks the font file for a family and traits, FreeType reads the
// advances. Faces are opened once per (family, bold, italic, fixed pitch) and kept; FreeType
// faces are not safe to share between threads, so every measurement holds the lock.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <mutex>
#include <tuple>

#include "platform/characters.h"
#include "platform/log.h"
#include "platform/regex.h"
#include "richtext/text_measurement.h"

namespace tolv::richtext {

namespace {

// FreeType counts advances in 26.6 fixed point.
constexpr double kUnitsPerPoint = 64.0;
// Sizes are set in whole 26.6 units at 72 dots per inch, so one pixel is one point.
constexpr FT_UInt kDotsPerInch = 72;

using FaceKey = std::tuple<std::string, bool, bool, bool>;

} // namespace

struct FontMeasurer::Faces {
    std::mutex mutex;
    FT_Library library = nullptr;
    std::map<FaceKey, FT_Face> faces; // a null face: no font file was found

    FT_Face faceFor(const Font &font)
    {
        const FaceKey key{font.family, font.bold(), font.italic(), font.fixedPitch()};
        auto found = faces.find(key);
        if (found != faces.end()) return found->second;
        FT_Face face = nullptr;
        if (library) face = open(font);
        faces.emplace(key, face);
        return face;
    }

    FT_Face open(const Font &font)
    {
        FcPattern *pattern = FcPatternCreate();
        if (!pattern) return nullptr;
        FcPatternAddString(pattern, FC_FAMILY,
                           reinterpret_cast<const FcChar8 *>(font.family.c_str()));
        if (font.fixedPitch())
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>("monospace"));
        FcPatternAddInteger(pattern, FC_WEIGHT, font.bold() ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, font.italic() ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern *match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        if (!match) return nullptr;
        FcChar8 *file = nullptr;
        int index = 0;
        FT_Face face = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            if (FT_New_Face(library, reinterpret_cast<const char *>(file), index, &face) != 0)
                face = nullptr;
        }
        FcPatternDestroy(match);
        if (!face) platform::log("no font file for the family " + font.family);
        return face;
    }
};

FontMeasurer::FontMeasurer() : faces_(std::make_unique<Faces>())
{
    if (!FcInit() || FT_Init_FreeType(&faces_->library) != 0) {
        faces_->library = nullptr;
        platform::log("text measurement: FreeType or fontconfig did not start");
    }
}

FontMeasurer::~FontMeasurer()
{
    for (auto &[key, face] : faces_->faces) {
        if (face) FT_Done_Face(face);
    }
    if (faces_->library) FT_Done_FreeType(faces_->library);
    // fontconfig keeps its configuration and caches until told to let them go.
    FcFini();
}

double FontMeasurer::widthOfText(platform::StringView text, const Font &font) const
{
    std::lock_guard lock(faces_->mutex);
    FT_Face face = faces_->faceFor(font);
    if (!face || FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(font.size * kUnitsPerPoint), 0,
                                  kDotsPerInch, kDotsPerInch) != 0) {
        // Without a font the width is guessed as a monospace font's.
        MonospaceMeasurer guess;
        AttributedString stretch{platform::String(text), {{AttributeKey::Font, font}}};
        return guess.widthOfRange(stretch, platform::wholeRange(stretch.string()));
    }
    const FT_UInt fallback = FT_Get_Char_Index(face, '?');
    double width = 0;
    for (size_t i = 0; i < text.size();) {
        size_t units = 1;
        const char32_t character = platform::codePointAt(text, i, &units);
        i += units;
        FT_UInt glyph = FT_Get_Char_Index(face, character);
        if (glyph == 0) glyph = fallback;
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) continue;
        width += static_cast<double>(face->glyph->advance.x) / kUnitsPerPoint;
    }
    return width;
}

const TextMeasurer &standardTextMeasurer()
{
    static const FontMeasurer measurer;
    return measurer;
}

} // namespace tolv::richtext
