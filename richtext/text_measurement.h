// text_measurement.h — the typeset width of attributed text, for the elastic tab stops.
//
//   TextMeasurer::widthOfRange(text, range)   the advance width in points of the range, each
//                                             run measured with its own font.
//   MonospaceMeasurer                          every character (code point) 0.6 of its font's
//                                             size wide: a stand-in that tests can compute by
//                                             hand.
//   FontMeasurer                               the advances of the fonts fontconfig finds for
//                                             each run's family and traits, read with FreeType;
//                                             a character the font has no glyph for counts as
//                                             the font's "?" advance.
//   standardTextMeasurer()                     the process-wide FontMeasurer.
#ifndef TOLV_RICHTEXT_TEXT_MEASUREMENT_H
#define TOLV_RICHTEXT_TEXT_MEASUREMENT_H

#include <memory>

#include "platform/text.h"
#include "richtext/attributed_string.h"

namespace tolv::richtext {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    double widthOfRange(const AttributedString &text, platform::Range range) const;

protected:
    // The width of one stretch of text in one font.
    virtual double widthOfText(platform::StringView text, const Font &font) const = 0;
};

class MonospaceMeasurer final : public TextMeasurer {
public:
    static constexpr double kAdvancePerEm = 0.6;

protected:
    double widthOfText(platform::StringView text, const Font &font) const override;
};

class FontMeasurer final : public TextMeasurer {
public:
    FontMeasurer();
    ~FontMeasurer() override;
    FontMeasurer(const FontMeasurer &) = delete;
    FontMeasurer &operator=(const FontMeasurer &) = delete;

protected:
    double widthOfText(platform::StringView text, const Font &font) const override;

private:
    struct Faces;
    std::unique_ptr<Faces> faces_;
};

const TextMeasurer &standardTextMeasurer();

} // namespace tolv::richtext

#endif
