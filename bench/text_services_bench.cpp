// The per-keystroke text services, timed at two sizes of the same shape in one run: a ratio
// near 2 for twice the text is linear, near 4 quadratic. Shapes: a mixed document and the
// hostile inputs that once made these services quadratic or worse.
//
//   tolv_bench_text_services [MEGABYTES]     (default 1: sizes of 1 and 2 MB)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "text/block_ranges.h"
#include "text/critic_changes.h"
#include "text/critic_marks.h"
#include "text/editing_transformations.h"
#include "text/html_positions.h"
#include "text/labels.h"
#include "text/list_ranges.h"
#include "text/table_ranges.h"
#include "text/utf8_offsets.h"
#include "text/words.h"

namespace {

using namespace tolv::text;
using tolv::platform::makeRange;

String repeatedTo(StringView piece, size_t size)
{
    String text;
    text.reserve(size + piece.size());
    while (text.size() < size) text += piece;
    return text;
}

String mixedDocument(size_t size)
{
    return repeatedTo(
        u"# Heading [h]\n\nA paragraph with *emphasis*, a {++change++} and a [link][ref].\n"
        u"It wraps to a second line.\n\n- item one\n- item two\n    - nested\n\n"
        u"| a | b |\n|---|---|\n| 1 | 2 |\n[Table][t]\n\n> quoted\n>> deeper\n\n"
        u"```\ncode | with pipes\n```\n\n[ref]: http://example.com\n\n",
        size);
}

struct Shape {
    const char *name;
    String (*make)(size_t size);
};

const Shape kShapes[] = {
    {"mixed document", mixedDocument},
    {"item then line feeds", [](size_t size) { return u"- a" + String(size, u'\n') + u"b"; }},
    {"one line of pipes", [](size_t size) { return String(size, u'|') + u"\n"; }},
    {"unclosed additions", [](size_t size) { return repeatedTo(u"{++ ", size); }},
    {"quote blocks", [](size_t size) { return repeatedTo(u"> q\n\n", size); }},
    {"tags", [](size_t size) { return repeatedTo(u"<b>", size) + u"x"; }},
    {"spaces", [](size_t size) { return String(size, u' ') + u"word"; }},
    // The editing transformations' old cliffs: items after a paragraph, many small tables.
    {"items after a paragraph", [](size_t size) { return u"p\n" + repeatedTo(u"- a\n", size); }},
    {"small tables",
     [](size_t size) { return repeatedTo(u"| a | b |\n|---|---|\n| c | d |\n\n", size); }},
};

struct Service {
    const char *name;
    std::function<void(StringView)> run;
};

int64_t middle(StringView text)
{
    return textLength(text) / 2;
}

const Service kServices[] = {
    {"blockRangeForLocation", [](StringView t) { (void)blockRangeForLocation(t, middle(t)); }},
    {"listRangeForLocation", [](StringView t) { (void)listRangeForLocation(t, 1); }},
    {"tableRangeForRange",
     [](StringView t) { (void)tableRangeForRange(t, makeRange(middle(t), 0)); }},
    {"paragraphRangesInRange",
     [](StringView t) { (void)paragraphRangesInRange(t, makeRange(0, textLength(t))); }},
    {"blockquoteRangesInRange",
     [](StringView t) { (void)blockquoteRangesInRange(t, makeRange(0, textLength(t))); }},
    // A keystroke changes the text, so each one pays a fresh scan of the Critic marks; the
    // lookups after it in the same text are binary searches.
    {"scanCriticMarks", [](StringView t) { (void)scanCriticMarks(t); }},
    {"stringAcceptingChanges", [](StringView t) { (void)stringAcceptingChanges(t); }},
    {"definedHeadersAndReferences", [](StringView t) { (void)definedHeadersAndReferences(t); }},
    {"rangeOfWordAtRange", [](StringView t) { (void)rangeOfWordAtRange(t, makeRange(0, 0)); }},
    {"locationInsideHTMLForLocation",
     [](StringView t) { (void)locationInsideHTMLForLocation(t, textLength(t) - 1); }},
    {"characterOffsetForByteOffset",
     [](StringView t) { (void)characterOffsetForByteOffset(t, textLength(t)); }},
};

double secondsFor(const Service &service, StringView text)
{
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        // Each round is a keystroke's first call: the thread's Critic scan is of another text.
        (void)criticScan(StringView());
        const auto start = std::chrono::steady_clock::now();
        service.run(text);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 1.0;
    const auto size = static_cast<size_t>(megabytes * 1024 * 1024 / 2); // UTF-16 units
    std::printf("%-22s %-30s %10s %10s %6s\n", "shape", "service", "1x (ms)", "2x (ms)", "ratio");
    for (const Shape &shape : kShapes) {
        const String small = shape.make(size);
        const String large = shape.make(size * 2);
        for (const Service &service : kServices) {
            const double one = secondsFor(service, small);
            const double two = secondsFor(service, large);
            std::printf("%-22s %-30s %10.2f %10.2f %6.2f\n", shape.name, service.name, one * 1e3,
                        two * 1e3, one > 0 ? two / one : 0.0);
        }
        // Every editing transformation of the whole text, from the transformations' table.
        for (const auto &transformation : tolv::text::editingTransformations()) {
            const Service service{transformation.name,
                                  [&](StringView t) { (void)transformation.whole(t); }};
            const double one = secondsFor(service, small);
            const double two = secondsFor(service, large);
            std::printf("%-22s %-30s %10.2f %10.2f %6.2f\n", shape.name, service.name, one * 1e3,
                        two * 1e3, one > 0 ? two / one : 0.0);
        }
    }
    return 0;
}
