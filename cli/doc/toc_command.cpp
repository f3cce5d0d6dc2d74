// tolv-doc toc | heading-at | move-section | delete-section: the outline of a document and the
// moves and deletes of its sections.
#include <charconv>

#include "cli/doc/doc_document.h"
#include "cli/doc/doc_output.h"
#include "cli/doc/doc_subcommands.h"
#include "cli/doc/edited_output.h"
#include "document/tolv_string.h"

namespace tolv::cli::doc {

namespace {

// Turns a heading and, by recursion, the headings below it into JSON. `units` must be built from
// the text the record's offsets refer to, or the shown locations would be wrong.
nlohmann::json recordJson(const HeadingRecord &record, const OffsetUnits &units)
{
    const auto [location, length] =
        units.shown(platform::makeRange(record.location, record.length));
    // A heading without children still gets an empty array, so a reader can walk the tree without
    // a test; "level" below is left out when the record has none.
    nlohmann::json children = nlohmann::json::array();
    if (record.children) {
        for (const auto &child : *record.children) children.push_back(recordJson(*child, units));
    }
    nlohmann::json json = {{"title", jsonString(record.title)},
                           {"titleonly", jsonString(record.titleonly)},
                           {"location", location},
                           {"length", length},
                           {"children", children}};
    if (record.level) json["level"] = *record.level;
    return json;
}

// One line per heading, two spaces of indent per depth; a title's line ends shown as "\n".
void appendOutline(const HeadingList &list, size_t depth, std::string &out)
{
    for (const auto &record : list) {
        std::string title = platform::toUTF8(record->title);
        // The replacement is a backslash and a letter, with no line end in it, so each pass
        // removes one and the search comes to an end. This keeps a heading on one line of output.
        for (size_t at; (at = title.find('\n')) != std::string::npos;) title.replace(at, 1, "\\n");
        for (size_t at; (at = title.find('\r')) != std::string::npos;) title.replace(at, 1, "\\r");
        out += std::string(2 * depth, ' ') + title + "\n";
        if (record->children) appendOutline(*record->children, depth + 1, out);
    }
}

// "0.1.2": the outline's root, then the position in the list of each level.
std::optional<std::vector<size_t>> parseIndexPath(const std::string &text)
{
    std::vector<size_t> path;
    size_t start = 0;
    // The comparison includes the end of the text so that an empty last part is seen. "0.1" gives
    // 0, then 1, and start becomes 4, past the size of 3. "0." comes round once more with start at
    // 2, finds an empty part and is refused; an empty text is refused the same way.
    while (start <= text.size()) {
        size_t dot = text.find('.', start);
        if (dot == std::string::npos) dot = text.size();
        size_t value = 0;
        const char *first = text.data() + start;
        const char *last = text.data() + dot;
        const auto [end, error] = std::from_chars(first, last, value);
        // Refuses an empty part, a number too large for size_t, and trailing characters as in
        // "1x". from_chars takes no sign or leading blank here, so "-1" and " 1" fail too.
        if (first == last || error != std::errc() || end != last) return std::nullopt;
        path.push_back(value);
        start = dot + 1;
    }
    return path;
}

// Null comes with `error` set, and the two messages keep a malformed path apart from a well-formed
// one that leads to no heading. The outline must be up to date by now, which loadForEdit sees to.
std::shared_ptr<HeadingRecord> headingForPath(TolvString &document, const std::string &text,
                                              std::string &error)
{
    const auto path = parseIndexPath(text);
    if (!path) {
        error = "'" + text + "' is no index path (positions joined by '.', the root first: 0.1)";
        return nullptr;
    }
    auto record = document.tocHeadingForIndexPath(*path);
    if (!record) error = "no heading at index path " + text;
    return record;
}

// The result of a move or delete: to standard output, to -o, or back into the file.
int writeResult(const Invocation &invocation, const Document &read, const platform::String &text)
{
    const std::string bytes = platform::toUTF8(text);
    // loadForEdit has already refused -o together with --in-place, so exactly one of them holds
    // here. `target` merely names the file in the JSON report; writeDocumentFile gets the
    // invocation itself.
    if (invocation.has(OptionOutput) || invocation.has(OptionInPlace)) {
        const std::string target =
            invocation.has(OptionInPlace) ? invocation.arguments[0] : *invocation.output;
        std::string error;
        if (!writeDocumentFile(invocation, read, bytes, error)) return fail(kExitInputError, error);
        if (invocation.has(OptionJson)) return printJson({{"written", target}});
        return kExitSuccess;
    }
    if (invocation.has(OptionJson)) return printJson({{"text", bytes}});
    return printDocumentText(read, bytes);
}

// Loads the document for a section edit, with the checks of -o and --in-place.
std::shared_ptr<TolvString> loadForEdit(const Invocation &invocation, Document &read, int &status)
{
    status = kExitSuccess;
    const std::string &name = invocation.arguments[0];
    // Both option checks come before loading, so conflicting options are reported without reading
    // a file or waiting for standard input.
    if (invocation.has(OptionOutput) && invocation.has(OptionInPlace)) {
        status = fail(kExitUsage, "-o and --in-place exclude each other");
        return nullptr;
    }
    if (invocation.has(OptionInPlace) && name == "-") {
        status = fail(kExitUsage, "--in-place needs a file, not standard input");
        return nullptr;
    }
    std::string error;
    const auto document = loadDocument(name, error);
    if (!document) {
        status = fail(kExitInputError, error);
        return nullptr;
    }
    // Zero or more is a refusal and the exit status in one; a negative value lets the edit go on.
    if (const int refused = checkEditTarget(invocation, *document); refused >= 0) {
        status = refused;
        return nullptr;
    }
    auto result = TolvString::initWithString(document->text);
    // Brings the outline up to date before headingForPath looks up index paths in it.
    result->updateToCArray();
    // What the result is written back over, without a second copy of the text.
    read = Document{document->name,         {},
                    document->storedAsUTF8, document->byteOrderMark,
                    document->holdsNul,     document->identity};
    return result;
}

} // namespace

int runToc(const Invocation &invocation)
{
    std::string error;
    const auto document = loadDocument(invocation.arguments[0], error);
    if (!document) return fail(kExitInputError, error);
    auto tolv = TolvString::initWithString(document->text);
    // --filter selects headings by regular expression; without it the outline comes from the
    // pruning call. Both give a HeadingList, so the output below does not depend on the choice.
    const HeadingList outline =
        invocation.filter ? tolv->tocArrayMatchingRegexp(platform::fromUTF8(*invocation.filter))
                          : tolv->prunedToCArrayForQuery(platform::String());
    if (invocation.has(OptionJson)) {
        const OffsetUnits units(document->text, invocation.has(OptionUtf8));
        nlohmann::json list = nlohmann::json::array();
        for (const auto &record : outline) list.push_back(recordJson(*record, units));
        return printJson(list);
    }
    std::string lines;
    appendOutline(outline, 0, lines);
    return printText(lines);
}

int runHeadingAt(const Invocation &invocation)
{
    std::string error;
    const auto document = loadDocument(invocation.arguments[0], error);
    if (!document) return fail(kExitInputError, error);
    const OffsetUnits units(document->text, invocation.has(OptionUtf8));
    const std::string &offset = invocation.arguments[1];
    const auto location = units.parse(offset);
    // An argument that is no number is a usage error; a number past the end is an input error,
    // tested before NotFound can be taken for a location.
    if (!location) return fail(kExitUsage, "'" + offset + "' is no offset");
    if (*location == platform::NotFound)
        return fail(kExitInputError, "offset " + offset + " lies past the end");
    const auto record =
        TolvString::initWithString(document->text)->tocHeadingForLocation(*location);
    if (!record) return fail(kExitInputError, "no heading's section holds offset " + offset);
    if (invocation.has(OptionJson)) return printJson(recordJson(*record, units));
    std::string line;
    // The single record is passed as a list of one, so the headings below it are printed too,
    // indented beneath it.
    appendOutline({record}, 0, line);
    return printText(line);
}

int runMoveSection(const Invocation &invocation)
{
    int status = kExitSuccess;
    Document read;
    const auto document = loadForEdit(invocation, read, status);
    if (!document) return status;
    std::string error;
    const auto from = headingForPath(*document, invocation.arguments[1], error);
    if (!from) return fail(kExitInputError, error);
    // A copy, because the prefix is cut off below while the error message still quotes the
    // argument as it was typed.
    std::string to = invocation.arguments[2];
    enum { Before, After, Onto } place = Before;
    // rfind with position 0 tests for a prefix, and the erased lengths are those of the prefixes:
    // "after:0.2" sets After and leaves "0.2". Without a prefix the section goes before the
    // target, so "before:" changes nothing but the text.
    if (to.rfind("after:", 0) == 0) {
        place = After;
        to.erase(0, 6);
    } else if (to.rfind("onto:", 0) == 0) {
        place = Onto;
        to.erase(0, 5);
    } else if (to.rfind("before:", 0) == 0) {
        to.erase(0, 7);
    }
    // Both paths are resolved before anything moves, so the target's position is counted in the
    // outline as it stood with the section still in its old place.
    const auto target = headingForPath(*document, to, error);
    if (!target) return fail(kExitInputError, error);
    // Exactly one of the three targets is set, in the order onto, before, after; the other two are
    // null.
    if (!document->moveToCSections({from}, place == Onto ? target : nullptr,
                                   place == Before ? target : nullptr,
                                   place == After ? target : nullptr)) {
        return fail(kExitInputError, "cannot move section " + invocation.arguments[1] + " to " +
                                         invocation.arguments[2] +
                                         " (into itself, or a heading would pass level 6)");
    }
    // The edit changed the document object in memory. The file or output is touched from here on,
    // so a refused move leaves it as it was.
    return writeResult(invocation, read, *document->string());
}

int runDeleteSection(const Invocation &invocation)
{
    int status = kExitSuccess;
    Document read;
    const auto document = loadForEdit(invocation, read, status);
    if (!document) return status;
    std::string error;
    const auto section = headingForPath(*document, invocation.arguments[1], error);
    if (!section) return fail(kExitInputError, error);
    // Takes a list, though the command deletes one section per call. On failure the command ends
    // before writeResult, with nothing written.
    if (!document->deleteToCSections({section})) {
        return fail(kExitInputError, "cannot delete section " + invocation.arguments[1]);
    }
    return writeResult(invocation, read, *document->string());
}

} // namespace tolv::cli::doc
