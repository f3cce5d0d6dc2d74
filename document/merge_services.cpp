// Merging the files an index document names into one text.
#include <filesystem>
#include <system_error>

#include "document/merge_index.h"
#include "document/outline.h"
#include "document/tolv_string.h"
#include "platform/files.h"
#include "platform/log.h"
#include "text/text_lines.h"

namespace tolv {

namespace fs = std::filesystem;

namespace {

// Turns an index text into one merged text. mergeIndexEntries reads the index line by line, works
// out each file's heading shift and lets refusal resolve and check it; tolvMergeString then reads
// the accepted files in index order, moves their headings down with demoted and joins them. A file
// that cannot be taken does not stop the merge: it goes into the result's missing list with its
// reason. An index named by an index is merged as plain text, not expanded.
constexpr size_t kColumnsPerLevel = 4;

// Columns of the line's leading blanks, a tab reaching the next multiple of four.
size_t indentWidth(platform::StringView content)
{
    size_t width = 0;
    for (const char16_t unit : content) {
        if (unit == u' ') {
            ++width;
        } else if (unit == u'\t') {
            // From column 1 a tab adds 4 - 1 = 3 and reaches 4; from column 4 it adds a full 4.
            width += kColumnsPerLevel - width % kColumnsPerLevel;
        } else {
            break;
        }
    }
    return width;
}

platform::String trimmed(platform::StringView content)
{
    const size_t first = content.find_first_not_of(u" \t\r\n");
    if (first == platform::StringView::npos) return {};
    const size_t last = content.find_last_not_of(u" \t\r\n");
    return platform::String(content.substr(first, last + 1 - first));
}

// The file's headings moved `shift` levels down, to the deepest level at most.
platform::String demoted(const platform::String &text, int32_t shift)
{
    if (shift <= 0) return text;
    platform::String result = text;
    const auto headings = outline::scanHeadings(text);
    // Goes from the last heading to the first: a replacement may change the length, and this way
    // the offsets of the headings still to be done stay valid. headingAtLevel gets the untouched
    // text, to which the offsets refer.
    for (auto heading = headings.rbegin(); heading != headings.rend(); ++heading) {
        const int32_t level = std::min(heading->level + shift, outline::kDeepestLevel);
        result.replace(static_cast<size_t>(heading->location),
                       static_cast<size_t>(heading->matchLength),
                       outline::headingAtLevel(text, *heading, level));
    }
    return result;
}

// Compares whole path components, so /a/bc is not inside /a/b although the strings begin alike.
// Both paths must be resolved beforehand, as ".." and links are not interpreted here.
bool inside(const fs::path &path, const fs::path &folder)
{
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue; // a trailing separator
        if (p == path.end() || *p != *f) return false;
    }
    return true;
}

// Why the merge does not take the file, or nothing when it does.
std::string refusal(const fs::path &folder, const std::string &name, bool allowOutside,
                    fs::path &resolved)
{
    const fs::path given(name);
    std::error_code error;
    // Resolving links and ".." before the folder test lets it judge where the name really leads.
    // The weak form accepts a path that does not exist, which is reported further down.
    resolved = fs::weakly_canonical(given.is_absolute() ? given : folder / given, error);
    if (error) return "cannot be resolved";
    // An absolute name is refused here even when it points into the folder.
    if (!allowOutside && (given.is_absolute() || !inside(resolved, folder)))
        return "lies outside the index file's folder";
    const fs::file_status status = fs::status(resolved, error);
    if (error || !fs::exists(status)) return "not found";
    if (!fs::is_regular_file(status)) return "not a regular file";
    const uintmax_t size = fs::file_size(resolved, error);
    if (error || size > TolvString::kMergeFileSizeLimit) return "larger than the merge limit";
    return {};
}

} // namespace

std::vector<MergeEntry> mergeIndexEntries(platform::StringView index, const fs::path &folder,
                                          bool allowOutsideFolder)
{
    std::vector<MergeEntry> entries;
    for (size_t at = 0; at < index.size();) {
        const text::Line line = text::lineFrom(index, at);
        if (line.end <= at) break;
        at = line.end;
        const platform::StringView content = text::lineContent(index, line);
        const platform::String name = trimmed(content);
        if (name.empty() || name[0] == u'#') continue; // blank lines and comments
        // Measured on the untrimmed line, as the name has lost its indentation; 6 columns give 6 /
        // 4 = 1 level, 3 give none.
        const size_t width = indentWidth(content);
        MergeEntry entry;
        entry.shift =
            static_cast<int32_t>(width >= kColumnsPerLevel ? width / kColumnsPerLevel : 0);
        entry.name = platform::toUTF8(name);
        entry.reason = refusal(folder, entry.name, allowOutsideFolder, entry.resolved);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<TolvString::MergeResult> TolvString::tolvMergeString(bool allowOutsideFolder)
{
    const Text path = filePath();
    const MutableText source = string();
    if (!path || !source) {
        platform::log("attempted tolv_merge without a file location");
        return std::nullopt;
    }
    std::error_code error;
    fs::path folder = fs::weakly_canonical(
        fs::absolute(fs::path(platform::toUTF8(*path)), error).parent_path(), error);
    if (error) {
        platform::log("attempted tolv_merge without a file location");
        return std::nullopt;
    }
    MergeResult result;
    for (const MergeEntry &entry : mergeIndexEntries(*source, folder, allowOutsideFolder)) {
        std::optional<String> text;
        std::string reason = entry.reason;
        if (reason.empty()) {
            text = platform::readFileWithDetectedEncoding(entry.resolved.string());
            if (!text) reason = "cannot be read";
        }
        // Covers both a refused entry and one whose read failed after it passed the checks.
        if (!text) {
            platform::log("tolv_merge skipped a file: " + reason);
            result.missing.push_back(entry.name + ": " + reason);
            continue;
        }
        result.included.push_back(entry.resolved.string());
        result.text += demoted(*text, entry.shift);
        // Ends the file's last line and adds a blank one, so the next file's first line does not
        // run into it.
        result.text += u"\n\n";
    }
    return result;
}

} // namespace tolv
