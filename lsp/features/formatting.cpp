// textDocument/formatting: the tidies that keep what a document says: every table aligned and
// the metadata block cleaned. List renumbering is left to its code action: it gives every item
// of a depth the first item's kind of marker, so a bullet among numbered items (or a list line
// inside an item's code) would be rewritten, which a whole-document format must never do
// unasked.
//
// The client's FormattingOptions shape what is written. The work is done line by line: the
// lines a tidy touches are rewritten whole and then laid out, every other line only laid out.
//   - insertSpaces: a tab the metadata tidy writes ("key:\tvalue", a continuation line's
//     indent) becomes spaces up to the next stop of tabSize columns. The document's own tabs
//     are its text and stay.
//   - A tidied table row never ends in blanks (the table tidy ends every row in two spaces,
//     which in a table mean nothing).
//   - trimTrailingWhitespace: blanks at line ends go, except in code (they are its text) and
//     where two or more spaces before a line of text make a hard line break.
//   - trimFinalNewlines: the empty lines after the last line of text go.
//   - insertFinalNewline: a text whose last line has no line break gets one, of the kind the
//     text uses.
#include <algorithm>
#include <vector>

#include "lsp/features/feature_handlers.h"
#include "lsp/features/request_params.h"
#include "text/editing.h"
#include "text/editing_lines.h"
#include "text/metadata_block.h"

namespace tolv::cli::lsp {

namespace {

using platform::String;
using platform::StringView;

// The protocol's default editor tab width, taken when the client names none.
constexpr int64_t kDefaultTabSize = 4;
// A tab size past this is no layout a person asks for; it is clamped so that a tab never
// becomes a huge run of spaces.
constexpr int64_t kLargestTabSize = 64;

struct LayoutOptions {
    int64_t tabSize = kDefaultTabSize;
    bool insertSpaces = false;
    bool trimTrailingWhitespace = false;
    bool insertFinalNewline = false;
    bool trimFinalNewlines = false;
};

LayoutOptions layoutOptions(const Json &params)
{
    LayoutOptions options;
    if (!params.is_object() || !params.contains("options")) return options;
    const Json &given = params["options"];
    if (!given.is_object()) throw RequestError(kInvalidParams, "\"options\" must be an object");
    const auto flag = [&](const char *name, bool &value) {
        const auto found = given.find(name);
        if (found == given.end() || found->is_null()) return;
        if (!found->is_boolean())
            throw RequestError(kInvalidParams, std::string("\"") + name + "\" must be a boolean");
        value = found->get<bool>();
    };
    const auto size = given.find("tabSize");
    if (size != given.end() && !size->is_null()) {
        if (!size->is_number_integer() || size->get<int64_t>() < 1)
            throw RequestError(kInvalidParams, "\"tabSize\" must be a positive integer");
        options.tabSize = std::min(size->get<int64_t>(), kLargestTabSize);
    }
    flag("insertSpaces", options.insertSpaces);
    flag("trimTrailingWhitespace", options.trimTrailingWhitespace);
    flag("insertFinalNewline", options.insertFinalNewline);
    flag("trimFinalNewlines", options.trimFinalNewlines);
    return options;
}

bool isBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\t';
}

size_t contentWithoutTrailingBlanks(StringView line)
{
    size_t end = line.size();
    while (end > 0 && isBlank(line[end - 1])) --end;
    return end;
}

// Every tab as spaces up to the next stop (columns counted in UTF-16 units, as the editor's
// tab stops count them on a line of text).
String tabsAsSpaces(StringView line, int64_t tabSize)
{
    String out;
    for (const char16_t unit : line) {
        if (unit != u'\t') {
            out += unit;
            continue;
        }
        const int64_t column = static_cast<int64_t>(out.size());
        out.append(static_cast<size_t>(tabSize - column % tabSize), u' ');
    }
    return out;
}

// What a tidy made of some lines: their new text, and which tidy made it.
struct TidiedLines {
    size_t first, last; // indices of the original lines the edits touch
    std::vector<text::TextEdit> edits;
    bool table = false;
};

size_t lineIndexAt(const std::vector<text::Line> &lines, int64_t offset)
{
    const auto after =
        std::upper_bound(lines.begin(), lines.end(), static_cast<size_t>(offset),
                         [](size_t at, const text::Line &line) { return at < line.start; });
    return after == lines.begin() ? 0 : static_cast<size_t>(after - lines.begin()) - 1;
}

// The tidies' edits grouped by the lines they touch (groups that share a line merged).
std::vector<TidiedLines> tidiedLines(StringView text, const std::vector<text::Line> &lines)
{
    std::vector<std::pair<text::TextEdit, bool>> edits; // an edit, and whether a table's
    const size_t metadataEnd = text::metadataBlockEnd(text);
    if (!text::metadataPairs(text, metadataEnd).empty())
        for (text::TextEdit &edit : text::cleanMetaDataBlock(text, metadataEnd, false))
            edits.emplace_back(std::move(edit), false);
    // The table tidy's edits come after the metadata block's, and none may overlap one of them.
    for (text::TextEdit &edit : text::cleanTables(text)) {
        if (!edits.empty() && edit.range.location < platform::rangeMax(edits.back().first.range))
            continue;
        edits.emplace_back(std::move(edit), true);
    }
    std::vector<TidiedLines> groups;
    for (auto &[edit, table] : edits) {
        const size_t first = lineIndexAt(lines, edit.range.location);
        const size_t last = lineIndexAt(lines, platform::rangeMax(edit.range));
        if (!groups.empty() && first <= groups.back().last) {
            groups.back().last = std::max(groups.back().last, last);
            groups.back().table = groups.back().table || table;
        } else {
            groups.push_back({first, last, {}, table});
        }
        groups.back().edits.push_back(std::move(edit));
    }
    return groups;
}

class Layout {
public:
    Layout(StringView text, const LayoutOptions &options)
        : text_(text), options_(options), lines_(text::allLines(text)),
          code_(text::codeLines(text, lines_))
    {
    }

    text::TextEdits edits()
    {
        text::TextEdits edits;
        const size_t kept = linesKept();
        const std::vector<TidiedLines> groups = tidiedLines(text_, lines_);
        auto group = groups.begin();
        for (size_t i = 0; i < kept;) {
            if (group != groups.end() && group->first == i) {
                text::appendEdits(edits, tidied(*group));
                i = group->last + 1;
                ++group;
                continue;
            }
            text::appendEdits(edits, laidOut(i));
            ++i;
        }
        appendEnd(edits, kept);
        return edits;
    }

private:
    // The lines that stay: all of them, or those up to the last line of text when empty lines
    // after it are to go.
    size_t linesKept() const
    {
        if (!options_.trimFinalNewlines) return lines_.size();
        size_t kept = lines_.size();
        while (kept > 0 && contentOf(kept - 1).empty()) --kept;
        // Blanks alone on a line are text unless they are trimmed too.
        if (options_.trimTrailingWhitespace)
            while (kept > 0 && !code_[kept - 1] &&
                   contentWithoutTrailingBlanks(contentOf(kept - 1)) == 0)
                --kept;
        return kept;
    }

    StringView contentOf(size_t line) const
    {
        return text_.substr(lines_[line].start, lines_[line].contentEnd - lines_[line].start);
    }

    bool startsText(size_t line) const
    {
        return line < lines_.size() && contentWithoutTrailingBlanks(contentOf(line)) > 0;
    }

    enum class Kind { Text, TidiedTable, TidiedMetadata };

    // The line's content with its trailing blanks as the options want them. `index` is the
    // line's own (for text lines: whether it is code, what follows it).
    String trimmedLine(StringView content, size_t index, Kind kind) const
    {
        const size_t end = contentWithoutTrailingBlanks(content);
        if (kind == Kind::TidiedTable) return String(content.substr(0, end));
        if (!options_.trimTrailingWhitespace) return String(content);
        if (kind == Kind::TidiedMetadata) return String(content.substr(0, end));
        if (code_[index]) return String(content);
        const StringView trailing = content.substr(end);
        const bool hardBreak = end > 0 && trailing.size() >= 2 &&
                               trailing.find(u'\t') == StringView::npos && startsText(index + 1);
        return String(hardBreak ? content : content.substr(0, end));
    }

    text::TextEdits laidOut(size_t index) const
    {
        const StringView content = contentOf(index);
        return text::replacementEdits(text_, text::lineRange(lines_[index]),
                                      trimmedLine(content, index, Kind::Text));
    }

    // The group's lines with the tidy's edits made, then laid out line by line.
    text::TextEdits tidied(const TidiedLines &group) const
    {
        const size_t start = lines_[group.first].start;
        const size_t end =
            std::max(lines_[group.last].contentEnd,
                     static_cast<size_t>(platform::rangeMax(group.edits.back().range)));
        String written;
        size_t at = start;
        for (const text::TextEdit &edit : group.edits) {
            written.append(text_.substr(at, static_cast<size_t>(edit.range.location) - at));
            written += edit.replacement;
            at = static_cast<size_t>(platform::rangeMax(edit.range));
        }
        written.append(text_.substr(at, end - at));
        String out;
        size_t lineStart = 0;
        for (;;) {
            const size_t feed = written.find(u'\n', lineStart);
            size_t contentEnd = feed == String::npos ? written.size() : feed;
            if (contentEnd > lineStart && written[contentEnd - 1] == u'\r') --contentEnd;
            StringView content = StringView(written).substr(lineStart, contentEnd - lineStart);
            String line = options_.insertSpaces && !group.table
                              ? tabsAsSpaces(content, options_.tabSize)
                              : String(content);
            out += trimmedLine(line, group.first,
                               group.table ? Kind::TidiedTable : Kind::TidiedMetadata);
            if (feed == String::npos) break;
            out.append(StringView(written).substr(contentEnd, feed + 1 - contentEnd));
            lineStart = feed + 1;
        }
        return text::replacementEdits(
            text_,
            platform::makeRange(static_cast<int64_t>(start), static_cast<int64_t>(end - start)),
            out);
    }

    // The text after the kept lines goes; a last line without its break gets one.
    void appendEnd(text::TextEdits &edits, size_t kept) const
    {
        if (kept == 0) return; // a text of nothing but empty lines keeps them
        const text::Line &last = lines_[kept - 1];
        // A tidy's edit may have taken the kept lines' last break already.
        const size_t from = std::max(
            last.end, edits.empty() ? size_t{0}
                                    : static_cast<size_t>(platform::rangeMax(edits.back().range)));
        if (from < text_.size()) {
            text::appendEdits(edits,
                              text::replacementEdits(
                                  text_,
                                  platform::makeRange(static_cast<int64_t>(from),
                                                      static_cast<int64_t>(text_.size() - from)),
                                  u""));
        }
        if (options_.insertFinalNewline && !last.terminated() && last.contentEnd > last.start) {
            const bool crlf = text_.find(u"\r\n") != StringView::npos;
            edits.push_back({platform::makeRange(static_cast<int64_t>(text_.size()), 0),
                             crlf ? u"\r\n" : u"\n"});
        }
    }

    StringView text_;
    LayoutOptions options_;
    std::vector<text::Line> lines_;
    std::vector<bool> code_;
};

} // namespace

Json formatting(OpenDocument &document, const Json &params)
{
    const LayoutOptions options = layoutOptions(params);
    return textEditsJson(document, Layout(document.text(), options).edits());
}

} // namespace tolv::cli::lsp
