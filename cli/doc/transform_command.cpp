// tolv-doc NAME FILE [--range START:LENGTH] [-o OUT | --in-place]: one editing transformation
// (text/editing_transformations.h) of the whole text, or of the range where it has a range form.
#include <charconv>

#include "cli/doc/doc_output.h"
#include "cli/doc/doc_subcommands.h"
#include "cli/doc/edited_output.h"
#include "text/editing_transformations.h"

namespace tolv::cli::doc {

namespace {

// Accepts plain decimal digits only. from_chars stops at the first character it can't use, so
// comparing end with the text's end rejects "12x"; an empty text or a number too large for int64_t
// sets status, and a negative value is refused here.
std::optional<int64_t> number(std::string_view text)
{
    int64_t value = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (status != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

} // namespace

int runTransformation(const Invocation &invocation)
{
    const text::EditingTransformation *transformation =
        text::findEditingTransformation(invocation.subcommand);
    if (!transformation)
        return fail(kExitUsage, "unknown transformation '" + invocation.subcommand + "'");
    std::string error;
    const auto document = loadDocument(invocation.arguments[0], error);
    if (!document) return fail(kExitInputError, error);
    // A status of zero or more ends the command with that exit code; a negative one means go on.
    // This runs before any text is transformed.
    if (const int status = checkEditTarget(invocation, *document); status >= 0) return status;

    if (!invocation.has(OptionRange))
        return writeEdited(invocation, *document, transformation->whole(document->text));
    const std::string &given = *invocation.range;
    const size_t colon = given.find(':');
    const auto start = number(std::string_view(given).substr(0, colon));
    // Without a colon, npos + 1 would wrap to 0 and "5" would be read as both start and length, so
    // that case is decided first.
    const auto length = colon == std::string::npos
                            ? std::nullopt
                            : number(std::string_view(given).substr(colon + 1));
    // Subtracting keeps the test itself from overflowing, and makes the sum of start and length
    // below fit in int64_t.
    if (!start || !length || *length > INT64_MAX - *start) {
        return fail(kExitUsage, "--range needs START:LENGTH, not '" + given + "'");
    }
    const OffsetUnits units(document->text, invocation.has(OptionUtf8));
    const auto from = units.parse(std::to_string(*start));
    // Both ends are converted as offsets, and the length is their difference afterwards: 6:5
    // parses 6 and 11, then takes *to - *from.
    const auto to = units.parse(std::to_string(*start + *length));
    if (!from || !to || *from == platform::NotFound || *to == platform::NotFound) {
        return fail(kExitInputError, "range " + given + " lies past the end of " + document->name);
    }
    return writeEdited(
        invocation, *document,
        transformation->ranged(document->text, platform::makeRange(*from, *to - *from)));
}

} // namespace tolv::cli::doc
