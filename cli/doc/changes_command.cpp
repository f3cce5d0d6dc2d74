// tolv-doc changes FILE: every Critic change and every unclosed opener.
#include "cli/doc/doc_document.h"
#include "cli/doc/doc_output.h"
#include "cli/doc/doc_subcommands.h"
#include "text/critic_marks.h"

namespace tolv::cli::doc {

namespace {

using platform::Range;
using platform::StringView;

// A not-found range gives an empty view, so a part that is absent and one that is empty look the
// same to the caller.
StringView part(StringView text, Range range)
{
    if (platform::rangeIsNotFound(range)) return {};
    return text.substr(static_cast<size_t>(range.location), static_cast<size_t>(range.length));
}

struct ChangeTexts {
    StringView oldText;
    StringView newText;
    // Optional, so that a change without a comment (null in the JSON, nothing in the text line)
    // differs from one whose comment is empty ("").
    std::optional<StringView> comment;
};

// Fills only the sides the kind has: an addition leaves the old text empty, a deletion leaves the
// new text empty.
ChangeTexts textsOf(StringView text, const text::CriticScan &scan, const text::CriticChange &change)
{
    const text::CriticMark &mark = scan.marks[change.mark];
    ChangeTexts texts;
    switch (mark.kind) {
    case text::CriticKind::Addition:
        texts.newText = part(text, mark.inner);
        break;
    case text::CriticKind::Deletion:
        texts.oldText = part(text, mark.inner);
        break;
    case text::CriticKind::Substitution:
        texts.oldText = part(text, mark.oldText);
        texts.newText = part(text, mark.newText);
        break;
    // A highlight replaces nothing, so both sides show the same text.
    case text::CriticKind::Highlight:
        texts.oldText = texts.newText = part(text, mark.inner);
        break;
    case text::CriticKind::Comment:
        texts.comment = part(text, mark.inner);
        break;
    }
    // `change.comment` is an index into `scan.marks`, as `change.mark` is. It is read after the
    // switch, so that a comment attached to a change of another kind, such as an addition, is
    // reported with that change.
    if (change.comment) texts.comment = part(text, scan.marks[*change.comment].inner);
    return texts;
}

} // namespace

// Reads arguments[0] without a test, so the caller must have made sure of one positional argument
// first.
int runChanges(const Invocation &invocation)
{
    std::string error;
    const auto document = loadDocument(invocation.arguments[0], error);
    if (!document) return fail(kExitInputError, error);
    // Keeps a reference to `document->text`, and the views in `texts` point into it too: the
    // document must stay alive and unaltered until the last line is built.
    const OffsetUnits units(document->text, invocation.has(OptionUtf8));
    const auto scan = text::scanCriticMarks(document->text);

    nlohmann::json changes = nlohmann::json::array();
    std::string lines;
    for (const text::CriticChange &change : scan.changes) {
        const auto kind = std::string(text::criticKindName(scan.marks[change.mark].kind));
        const auto [location, length] = units.shown(change.range);
        const ChangeTexts texts = textsOf(document->text, scan, change);
        changes.push_back(
            {{"kind", kind},
             {"location", location},
             {"length", length},
             {"old", jsonString(texts.oldText)},
             {"new", jsonString(texts.newText)},
             {"comment", texts.comment ? jsonString(*texts.comment) : nlohmann::json()}});
        // quoted() writes a JSON string, so a line break inside a change comes out as an escape
        // and each change stays on one line of the listing.
        lines += kind + " at " + std::to_string(location) + ", length " + std::to_string(length) +
                 ": old " + quoted(texts.oldText) + " new " + quoted(texts.newText);
        if (texts.comment) lines += " comment " + quoted(*texts.comment);
        lines += "\n";
    }
    nlohmann::json unclosed = nlohmann::json::array();
    // An opener that nothing closes has a location but no length. In the text listing these lines
    // come after those of the changes.
    for (const text::UnclosedCriticMark &mark : scan.unclosed) {
        const auto kind = std::string(text::criticKindName(mark.kind));
        const int64_t location = units.shown(mark.location);
        unclosed.push_back({{"kind", kind}, {"location", location}});
        lines += "unclosed " + kind + " at " + std::to_string(location) + "\n";
    }
    if (invocation.has(OptionJson)) {
        return printJson({{"changes", changes}, {"unclosed", unclosed}});
    }
    return printText(lines);
}

} // namespace tolv::cli::doc
