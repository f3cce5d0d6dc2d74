/*
 * Turns a cursor offset into the target it names, and a target into the places that name it.
 * symbolAt tries link fragments, then the innermost occurrence, and sends a reference through a
 * LabelResolver built over the file's label group. namingsOf builds the same sort of group,
 * resolves its references again, keeps those that land on the target, and adds fragment links when
 * the target is a heading. Both depend on the group's order, because the first file to claim a
 * label keeps it. A resolver holds raw pointers into the summaries, so the group must outlive it.
 */
#include "lsp/workspace/label_symbols.h"

#include <algorithm>

#include "text/labels.h"

namespace tolv::cli::lsp::workspace {

namespace {

using platform::Range;
using platform::String;
using platform::StringView;

// Half-open: a range at 4 of length 3 holds 4, 5 and 6 but not 7, so of two ranges that touch only
// the later one holds the shared offset.
bool holds(Range range, int64_t offset)
{
    return offset >= range.location && offset < platform::rangeMax(range);
}

int spaceIndex(LabelSpace space)
{
    return space == LabelSpace::Link ? 0 : 1;
}

// A heading is kept twice in a summary, as an entry and as an occurrence, and the start offset is
// what ties the two together. The pointer goes into `file`, so it lasts only as long as that
// summary.
const LabelOccurrence *headingOccurrence(const FileSummary &file, const HeadingEntry &heading)
{
    for (const LabelOccurrence &occurrence : file.occurrences)
        if (occurrence.role == Role::Heading && occurrence.whole.location == heading.range.location)
            return &occurrence;
    return nullptr;
}

// The heading a link's fragment names, in the file the link goes to.
SymbolAtPlace fragmentSymbol(Workspace &workspace, const std::shared_ptr<const FileSummary> &here,
                             const FileLink &link)
{
    SymbolAtPlace found;
    // Set before any lookup, so that a failed result still tells the caller which fragment was
    // meant.
    found.span = link.fragmentSpan;
    auto file = link.path.empty() ? here : workspace.fileAt(link.path);
    if (!file) {
        found.why = "the file this link names is not in the workspace";
        return found;
    }
    // A bare "#id" is searched through the whole label group, this file first, so its own heading
    // wins over a companion's with the same id. A link with a path looks in that one file only.
    for (const auto &member :
         link.path.empty() ? labelGroupOf(workspace, file) : std::vector{file}) {
        for (const HeadingEntry &heading : member->headings) {
            if (!fragmentNames(*link.fragment, heading)) continue;
            if (const LabelOccurrence *target = headingOccurrence(*member, heading)) {
                found.symbol = Symbol{member, *target, heading};
                return found;
            }
        }
    }
    found.why = "no heading of " + (link.path.empty() ? std::string("this document") : link.path) +
                " has the id \"" + *link.fragment + "\"";
    return found;
}

// Compares by file key and start offset, not by pointer: the symbol holds a copy of its target,
// and its file may be another summary object than the one the resolver was built from.
bool sameTarget(const LabelResolver::Found &found, const Symbol &symbol)
{
    return fileKey(*found.file) == fileKey(*symbol.file) &&
           found.target->whole.location == symbol.target.whole.location;
}

} // namespace

std::vector<std::shared_ptr<const FileSummary>>
labelGroupOf(Workspace &workspace, const std::shared_ptr<const FileSummary> &file)
{
    std::vector<std::shared_ptr<const FileSummary>> group{file};
    for (auto &companion : workspace.mergeCompanions(file->path))
        group.push_back(std::move(companion));
    return group;
}

LabelResolver::LabelResolver(const std::vector<std::shared_ptr<const FileSummary>> &group)
{
    for (const auto &file : group) {
        for (const LabelOccurrence &occurrence : file->occurrences) {
            if (occurrence.role == Role::Reference) continue;
            const int space = spaceIndex(occurrence.space);
            const int pass = occurrence.role == Role::Definition ? 0 : 1;
            const Found found{file.get(), &occurrence};
            // A heading can be reached by its label or by its title, so both are entered. emplace
            // leaves an existing key alone, which is what makes the first file, and within it the
            // first occurrence, win a repeated label.
            for (const String *label : {&occurrence.label, &occurrence.title}) {
                if (label->empty()) continue;
                texts_[space][pass].emplace(*label, found);
                const String form = text::convertedToLabel(*label);
                if (!form.empty()) forms_[space][pass].emplace(form, found);
            }
        }
    }
}

// Each pass tries the exact text and then the label form before the next pass begins. A definition
// that matches only by its form therefore still beats a heading whose text matches exactly.
std::optional<LabelResolver::Found> LabelResolver::resolve(LabelSpace space, StringView label) const
{
    if (label.empty()) return std::nullopt;
    const int at = spaceIndex(space);
    const String form = text::convertedToLabel(label);
    for (int pass = 0; pass < 2; ++pass) {
        if (const auto found = texts_[at][pass].find(String(label));
            found != texts_[at][pass].end())
            return found->second;
        // Without a form only this pass's form lookup is skipped; the exact text is still tried
        // against headings and tables.
        if (form.empty()) continue;
        if (const auto found = forms_[at][pass].find(form); found != forms_[at][pass].end())
            return found->second;
    }
    return std::nullopt;
}

SymbolAtPlace symbolAt(Workspace &workspace, OpenDocument &document, int64_t offset)
{
    const auto here = workspace.summaryOf(document);
    // Fragments come before occurrences, and the offset just past the end counts too: for a
    // fragment at 10 of length 4, a cursor at 14, right after its last character, still names the
    // heading.
    for (const FileLink &link : here->fileLinks)
        if (link.fragment &&
            (holds(link.fragmentRange, offset) || offset == platform::rangeMax(link.fragmentRange)))
            return fragmentSymbol(workspace, here, link);

    // The innermost occurrence: a reference inside a heading is the reference.
    const LabelOccurrence *at = nullptr;
    // The strict comparison keeps the earlier of two occurrences of equal length.
    for (const LabelOccurrence &occurrence : here->occurrences)
        if (holds(occurrence.whole, offset) && (!at || occurrence.whole.length < at->whole.length))
            at = &occurrence;
    SymbolAtPlace found;
    if (at) {
        found.span = at->nameSpan;
        if (at->role != Role::Reference) {
            found.symbol = Symbol{here, *at, std::nullopt};
            if (at->role == Role::Heading)
                for (const HeadingEntry &heading : here->headings)
                    if (heading.range.location == at->whole.location)
                        found.symbol->heading = heading;
            return found;
        }
        // The group owns the summaries the resolver points into (the index may replace its own).
        const auto group = labelGroupOf(workspace, here);
        const LabelResolver resolver(group);
        // Only the label is resolved, not the place, so a reference whose label is defined twice
        // goes to the winning definition even when the cursor is nearer the other.
        const auto target = resolver.resolve(at->space, at->label);
        if (!target) {
            found.why = "nothing defines the label \"" + platform::toUTF8(at->label) + "\"";
            return found;
        }
        auto file = target->file == here.get() ? here : workspace.fileAt(target->file->path);
        if (!file) file = here;
        // The occurrence is copied into the symbol, which can then be used after the resolver and
        // the group are gone.
        found.symbol = Symbol{file, *target->target, std::nullopt};
        if (target->target->role == Role::Heading)
            for (const HeadingEntry &heading : target->file->headings)
                if (heading.range.location == target->target->whole.location)
                    found.symbol->heading = heading;
        return found;
    }
    // Reached only when no occurrence holds the offset. The cursor is then on a link but outside
    // its fragment, for instance in its text, and a link with a fragment still leads to its
    // heading.
    for (const FileLink &link : here->fileLinks) {
        if (!holds(link.whole, offset)) continue;
        if (link.fragment) return fragmentSymbol(workspace, here, link);
        found.why = "a link to a file names no label (rename the file itself)";
        return found;
    }
    found.why = "nothing here has a label: put the cursor on a heading, a link definition, a "
                "note, a citation, a reference or a link to a heading";
    return found;
}

namespace {
void addHeadingLinks(Workspace &workspace, const Symbol &symbol,
                     const std::vector<std::shared_ptr<const FileSummary>> &group,
                     std::vector<Naming> &namings);
} // namespace

std::vector<Naming> namingsOf(Workspace &workspace, const Symbol &symbol)
{
    std::vector<Naming> namings;
    // The target goes in before anything else. The steps below rely on this: they work from
    // begin() + 1 and compare with namings[0].
    namings.push_back({symbol.file, symbol.target.name, symbol.target.nameSpan,
                       Naming::Kind::Target, symbol.target.label});
    const auto group = labelGroupOf(workspace, symbol.file);
    const LabelResolver resolver(group);
    for (const auto &file : group)
        for (const LabelOccurrence &occurrence : file->occurrences) {
            if (occurrence.role != Role::Reference || occurrence.space != symbol.target.space)
                continue;
            // Resolving each reference, instead of comparing labels, leaves out one that has the
            // same label but is won by another target, and takes in one written differently that
            // reaches this target.
            const auto target = resolver.resolve(occurrence.space, occurrence.label);
            if (target && sameTarget(*target, symbol))
                namings.push_back({file, occurrence.name, occurrence.nameSpan,
                                   Naming::Kind::Reference, occurrence.label});
        }
    if (symbol.heading) addHeadingLinks(workspace, symbol, group, namings);
    // One place once, the target's first: a file can be both in the group and among the
    // linkers, and a heading's own "[label]" is read as a reference to itself too.
    const auto samePlace = [](const Naming &a, const Naming &b) {
        return fileKey(*a.file) == fileKey(*b.file) && a.range.location == b.range.location;
    };
    // Sorting brings equal places together, which std::unique needs to drop them. Being stable, it
    // keeps the entry added first, so a Reference outlasts a Fragment at the same place.
    std::stable_sort(namings.begin() + 1, namings.end(), [](const Naming &a, const Naming &b) {
        return fileKey(*a.file) != fileKey(*b.file) ? fileKey(*a.file) < fileKey(*b.file)
                                                    : a.range.location < b.range.location;
    });
    namings.erase(std::unique(namings.begin() + 1, namings.end(), samePlace), namings.end());
    // The sort left the target out, so a naming at its own place may stand anywhere in the rest
    // and needs a pass of its own.
    namings.erase(
        std::remove_if(namings.begin() + 1, namings.end(),
                       [&](const Naming &naming) { return samePlace(naming, namings[0]); }),
        namings.end());
    return namings;
}

namespace {

// Runs twice over different links: local takes those without a path from the group, the other
// those whose path is the symbol's file. A file listed twice gives the same places twice, which
// namingsOf removes afterwards.
void addHeadingLinks(Workspace &workspace, const Symbol &symbol,
                     const std::vector<std::shared_ptr<const FileSummary>> &group,
                     std::vector<Naming> &namings)
{
    // Links to the heading: "#id" within its document (the merge's files are one), and
    // "file#id" from any file.
    const auto addFragments = [&](const std::shared_ptr<const FileSummary> &file, bool local) {
        for (const FileLink &link : file->fileLinks) {
            if (!link.fragment || !fragmentNames(*link.fragment, *symbol.heading)) continue;
            if (local ? !link.path.empty() : link.path != symbol.file->path) continue;
            namings.push_back({file, link.fragmentRange, link.fragmentSpan, Naming::Kind::Fragment,
                               platform::fromUTF8(*link.fragment)});
        }
    };
    for (const auto &file : group) addFragments(file, true);
    // For a document that is no file the path is empty, and comparing with it would take the "#id"
    // links a second time.
    if (!symbol.file->path.empty()) {
        // Starts from the group because linkersOf leaves out the file it is asked about.
        std::vector<std::shared_ptr<const FileSummary>> linkers = group;
        for (auto &linker : workspace.linkersOf(symbol.file->path)) linkers.push_back(linker);
        // A file's own "path#id" links to itself count too.
        for (const auto &file : linkers) addFragments(file, false);
    }
}

} // namespace

} // namespace tolv::cli::lsp::workspace
