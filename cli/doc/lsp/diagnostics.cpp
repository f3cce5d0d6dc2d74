/*
 * Turns the Critic marks that criticScan leaves unclosed into protocol diagnostics. One JSON array
 * is passed along and appended to in the order of the scan, so a document without such marks
 * answers an empty array, not null.
 */
#include "cli/doc/lsp/diagnostics.h"

#include <string>

#include "text/critic_marks.h"

namespace tolv::cli::lsp {

namespace {

// Every Critic opener and closer is three characters long.
constexpr int64_t kCriticMarkerLength = 3;

Json diagnostic(const OpenDocument& document, platform::Range range, int severity,
                const std::string& code, const std::string& message) {
    return Json{{"range", document.rangeOf(range)},
                {"severity", severity},
                {"source", "tolv"},
                {"code", code},
                {"message", message}};
}

const char* closerOf(text::CriticKind kind) {
    switch (kind) {
    case text::CriticKind::Addition: return "++}";
    case text::CriticKind::Deletion: return "--}";
    case text::CriticKind::Comment: return "<<}";
    // A substitution has a separator as well as a closer, so its message names both.
    case text::CriticKind::Substitution: return "~> and ~~}";
    case text::CriticKind::Highlight: return "==}";
    }
    // A kind without a case above gets the brace that ends each of those closers.
    return "}";
}

void addUnclosedCriticMarks(const OpenDocument& document, Json& diagnostics) {
    const auto scan = text::criticScan(document.text());
    for (const text::UnclosedCriticMark& mark : scan->unclosed) {
        // The range covers the opener alone: a mark at 10 is reported from 10 up to 13, whatever
        // follows it.
        diagnostics.push_back(diagnostic(
            document, platform::makeRange(mark.location, kCriticMarkerLength), kSeverityError,
            "unclosed-critic-mark",
            "this " + std::string(text::criticKindName(mark.kind)) +
                " mark is never closed (no " + closerOf(mark.kind) +
                " follows), so it shows as text"));
    }
}

}  // namespace

Json documentDiagnostics(OpenDocument& document) {
    Json diagnostics = Json::array();
    addUnclosedCriticMarks(document, diagnostics);
    return diagnostics;
}

}  // namespace tolv::cli::lsp
