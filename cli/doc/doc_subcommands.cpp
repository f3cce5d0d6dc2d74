/*
 * Holds the table that ties a subcommand's name to its help text, accepted options, argument
 * counts and handler. The fixed rows are joined, on first use, with rows generated from the text
 * layer's editing transformations, so a transformation added there becomes a subcommand without a
 * change here. Lookups by name and walks over the whole list go through the same joined table,
 * which is not altered once built.
 */
#include "cli/doc/doc_subcommands.h"

#include <iterator>
#include <string>
#include <vector>

#include "text/editing_transformations.h"

namespace tolv::cli::doc {

namespace {

// These masks are built from the Option bits and say which options a row admits. They cannot say
// that options exclude or need each other: a row with kEdits admits --at and --all one by one, and
// the choice between them has to be tested elsewhere.
constexpr uint32_t kOffsets = OptionJson | OptionUtf8;
constexpr uint32_t kEdits = kOffsets | OptionOutput | OptionInPlace | OptionAt | OptionAll;
// Subcommands that rewrite the document and, with --json, list their edits.
constexpr uint32_t kRewrites = kOffsets | OptionOutput | OptionInPlace;
// No OptionUtf8 here: sections are named by index paths such as "0.1.2", not by offsets, so there
// are no units to choose.
constexpr uint32_t kSectionEdits = OptionJson | OptionOutput | OptionInPlace;

// The two numbers after the mask are the arguments a row needs and those it may have besides: meta
// has 1, 1 for "FILE [KEY]", range has 3, 0 for "KIND FILE OFFSET". Usage text, mask and numbers
// are written separately, so a new option or argument must be entered in each of them.
constexpr Subcommand kSubcommands[] = {
    {"changes", "FILE", "list every Critic change: kind, range, old and new text, comment",
     kOffsets, 1, 0, runChanges},
    {"accept", "FILE (--at OFFSET | --all) [-o OUT | --in-place]",
     "accept the change at OFFSET, or all changes", kEdits, 1, 0, runAccept},
    {"reject", "FILE (--at OFFSET | --all) [-o OUT | --in-place]",
     "reject the change at OFFSET, or all changes", kEdits, 1, 0, runReject},
    {"range", "KIND FILE OFFSET",
     "the range around OFFSET; KIND is block, paragraph, list, item, marker, table, caption, "
     "quote or critic",
     kOffsets, 3, 0, runRange},
    {"labels", "FILE", "the heading and reference labels the document defines", kOffsets, 1, 0,
     runLabels},
    {"meta", "FILE [KEY]", "the metadata keys (in label form), or the value of KEY", OptionJson, 1,
     1, runMeta},
    {"meta-set", "FILE KEY VALUE [-o OUT | --in-place]",
     "set KEY to VALUE: the pair of that key replaced, or a new pair at the top", kRewrites, 3, 0,
     runMetaSet},
    {"meta-clean", "FILE [-o OUT | --in-place]",
     "tidy the metadata block: \"key:<tab>value\", continuation lines one tab in", kRewrites, 1, 0,
     runMetaClean},
    {"toc", "FILE [--filter WORDS]",
     "the outline of headings, indented by level; --filter keeps the sections holding every "
     "word (literally, in any case)",
     kOffsets | OptionFilter, 1, 0, runToc},
    {"heading-at", "FILE OFFSET", "the heading whose section holds OFFSET", kOffsets, 2, 0,
     runHeadingAt},
    {"move-section", "FILE FROM TO [-o OUT | --in-place]",
     "move the section at index path FROM (\"0.1.2\": the root, then the position at each "
     "level) before the heading at TO; \"after:PATH\" or \"onto:PATH\" places it after that "
     "heading's own text or as its sub-section",
     kSectionEdits, 3, 0, runMoveSection},
    {"delete-section", "FILE INDEX [-o OUT | --in-place]",
     "delete the section at index path INDEX with its sub-sections", kSectionEdits, 2, 0,
     runDeleteSection},
    {"stats", "FILE",
     "words, lines holding more than white space, and characters counted as code points",
     OptionJson, 1, 0, runStats},
    {"style", "FILE [--sheet SHEET.json | --sheet light | --sheet dark] (--json | --html)",
     "the editor's styling of the whole text: its attribute runs, or an HTML page of them; "
     "the shipped light sheet unless --sheet names another",
     kOffsets | OptionSheet | OptionHtml, 1, 0, runStyle},
    {"merge", "INDEX-FILE [-o OUT] [--allow-outside]",
     "the files the index names, one per line (\"#\" lines are comments), merged; four columns "
     "of indent demote a file's headings one level; names must stay in the index's folder "
     "unless --allow-outside; files that cannot be merged are listed on standard error",
     OptionJson | OptionOutput | OptionAllowOutside, 1, 0, runMerge},
    {"custom-html", "FILE",
     "the output of the program the user default \"customExportString\" names (program and "
     "arguments split at blanks, \"\\\\ \" for a blank inside a word; no shell), given the text",
     OptionJson, 1, 0, runCustomHtml},
    {"lsp", "",
     "the language server: the Language Server Protocol over standard input and output until "
     "\"exit\" (diagnostics, symbols, completion, previews; see the README for editors)",
     0, 0, 0, runLsp},
};

} // namespace

// The rows above, then one row per editing transformation of the text layer's own table.
std::span<const Subcommand> subcommands()
{
    // Built by the first call and kept until the program ends, so the span returned here and the
    // pointers findSubcommand gives out stay valid. Building it inside the function also avoids
    // relying on the order in which the static data of different source files is set up.
    static const std::vector<Subcommand> all = [] {
        std::vector<Subcommand> rows(std::begin(kSubcommands), std::end(kSubcommands));
        for (const text::EditingTransformation &transformation : text::editingTransformations()) {
            // A transformation with a `ranged` function can work on part of the text, and only
            // such a one gets --range, in its usage text and in its mask alike: kRewrites is 1 + 2
            // + 4 + 8 = 15, and with OptionRange (64) it is 79.
            const bool ranged = transformation.ranged != nullptr;
            // All these rows share one handler, so the row alone does not tell it which
            // transformation to run; the subcommand name kept in the Invocation does.
            rows.push_back({transformation.name,
                            ranged ? "FILE [--range START:LENGTH] [-o OUT | --in-place]"
                                   : "FILE [-o OUT | --in-place]",
                            transformation.summary, ranged ? kRewrites | OptionRange : kRewrites, 1,
                            0, runTransformation});
        }
        return rows;
    }();
    return all;
}

// Answers null for an unknown name. The match is exact, case included, and the first row wins: a
// transformation named like a fixed row would be listed but never found here.
const Subcommand *findSubcommand(const std::string &name)
{
    for (const Subcommand &subcommand : subcommands()) {
        if (name == subcommand.name) return &subcommand;
    }
    return nullptr;
}

} // namespace tolv::cli::doc
