// The rich-text roads, timed at two sizes of the same document in one run: a ratio near 2
// for twice the text is linear, near 4 quadratic. The document is rich_document.py's shape
// (headings, emphasis, links, code, lists, quotes).
//
//   tolv_bench_richtext [KILOBYTES]     (default 300: sizes of 300 and 600 KB)
//
// Rows: the RTF export of the document's HTML page (import into attributed text, then the
// RTF writer; the conversion to HTML is outside the timing) and the styling of the whole
// document in one restyle.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "document/tolv_string.h"
#include "richtext/html_import.h"
#include "richtext/rtf_writer.h"
#include "richtext/syntax_styling.h"
#include "richtext/text_measurement.h"
#include "tests/support/styling_sheet.h"

namespace {

using namespace tolv;
using platform::String;

const char *const kSheet = tolv::testing::kStylingSheet;

String document(size_t bytes)
{
    String text;
    for (int n = 0; text.size() < bytes; ++n) {
        const String number = platform::fromUTF8(std::to_string(n));
        text +=
            u"# Heading " + number +
            u"\n\nA paragraph with *emphasis*, **strong text**, `inline code` and a "
            u"[link](http://example.com/" +
            number +
            u").\nIt runs on to a second line with _more_ "
            u"emphasis and a ~~strike~~.\n\n- item one with *style*\n- item two with [another link]"
            u"(https://example.org/" +
            number + u")\n    - nested `code` item\n\n    indented code block " + number +
            u"\n    second code line\n\n## Subheading " + number +
            u"\n\n> A quote with **bold** words.\n\n";
    }
    return text;
}

double bestSeconds(const std::function<void()> &run)
{
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

struct Sized {
    String source;
    std::string page; // the complete HTML page, UTF-8
};

Sized prepare(size_t bytes)
{
    Sized sized{document(bytes), {}};
    auto string = TolvString::initWithString(sized.source);
    sized.page = platform::toUTF8(string->completeHTML());
    return sized;
}

} // namespace

int main(int argc, char **argv)
{
    const double kilobytes = argc > 1 ? std::atof(argv[1]) : 300.0;
    const auto bytes = static_cast<size_t>(kilobytes * 1000);
    const Sized small = prepare(bytes);
    const Sized large = prepare(bytes * 2);

    auto reading = richtext::styleSheetFromJSON(kSheet);
    if (!reading.sheet) {
        std::fprintf(stderr, "style sheet: %s\n", reading.error.c_str());
        return 1;
    }
    const richtext::MonospaceMeasurer measurer;
    richtext::StylingOptions options;
    options.useTolv = true;
    options.makeLinksClickable = true;
    options.tabStops.useElasticTabstops = false;
    options.tabStops.measurer = &measurer;

    struct Row {
        const char *name;
        std::function<void(const Sized &)> run;
    };
    const Row rows[] = {
        {"RTF export of the page",
         [](const Sized &s) {
             auto text = richtext::attributedStringFromHTML(s.page);
             if (text) (void)richtext::rtfFromAttributedString(*text);
         }},
        {"whole-document styling",
         [&](const Sized &s) {
             richtext::AttributedString text(s.source);
             richtext::rapidStyleRange4WithStyleSheet(text, platform::makeRange(0, text.length()),
                                                      *reading.sheet, options);
         }},
    };
    std::printf("%-26s %10s %10s %6s   (%.0f and %.0f KB)\n", "road", "1x (ms)", "2x (ms)", "ratio",
                kilobytes, kilobytes * 2);
    for (const Row &row : rows) {
        const double one = bestSeconds([&] { row.run(small); });
        const double two = bestSeconds([&] { row.run(large); });
        std::printf("%-26s %10.2f %10.2f %6.2f\n", row.name, one * 1e3, two * 1e3,
                    one > 0 ? two / one : 0.0);
    }
    return 0;
}
