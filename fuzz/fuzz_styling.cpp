// Fuzz target: the editor's syntax styling over arbitrary text. The first byte chooses the
// options (bit 0 the Tolv grammar, bit 1 clickable links, bit 2 elastic tab stops), the next
// two a location for a second, partial restyle; the rest is the text as UTF-16 units read in
// pairs of bytes, so unpaired surrogates and characters outside the basic plane both occur.
// The runs must cover exactly the text, and every tab stop must be a finite number.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/log.h"
#include "richtext/syntax_styling.h"

namespace {

using namespace tolv::richtext;

const char *const kSheet = R"({
  "baseFont": {"family": "DejaVu Sans", "size": 12}, "foregroundColor": "#000",
  "heading1": {"base": {"font": {"size": 24}}, "markup": {"foregroundColor": "#999"}},
  "bold": {"fontTraits": 2}, "italic": {"fontTraits": 1},
  "link": {"base": {"underline": 1}, "markup": {"foregroundColor": "#999"}},
  "blockquote": {"leftIndent": 20}, "list": {"leftIndent": 10},
  "criticAddition": {"base": {"backgroundColor": "#0F0"}}, "table": {"base": {"backgroundColor": "#EEE"}}
})";

void checkRuns(const AttributedString &text)
{
    int64_t covered = 0;
    for (const auto &[range, attributes] : text.runs()) {
        if (range.location != covered || range.length <= 0) std::abort();
        covered += range.length;
        auto style = attributes.find(AttributeKey::ParagraphStyle);
        if (style == attributes.end()) continue;
        for (double stop : std::get<ParagraphStyle>(style->second).tabStops) {
            if (!std::isfinite(stop) || stop < 0) std::abort();
        }
    }
    if (covered != text.length()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3) return 0;
    static const StyleSheet sheet = *styleSheetFromJSON(kSheet).sheet;
    static const MonospaceMeasurer measurer;
    static const bool quiet = [] {
        tolv::platform::setLogSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;
    StylingOptions options;
    options.useTolv = data[0] & 1;
    options.makeLinksClickable = data[0] & 2;
    options.tabStops.useElasticTabstops = data[0] & 4;
    options.tabStops.measurer = &measurer;
    const int64_t location = data[1] | (data[2] << 8);
    tolv::platform::String units;
    for (size_t i = 3; i + 1 < size; i += 2)
        units += static_cast<char16_t>(data[i] | (data[i + 1] << 8));

    AttributedString text(units);
    rapidStyleRange4WithStyleSheet(text, tolv::platform::makeRange(0, text.length()), sheet,
                                   options);
    checkRuns(text);
    const int64_t at = text.length() ? location % (text.length() + 2) : location % 2;
    rapidStyleRange4WithStyleSheet(text, tolv::platform::makeRange(at, 3), sheet, options);
    checkRuns(text);
    return 0;
}
