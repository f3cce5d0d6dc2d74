// Merging the files an index document names into one text.
#include <filesystem>
#include <system_error>

#include "document/outline.h"
#include "document/tolv_string.h"
#include "platform/files.h"
#include "platform/log.h"
#include "text/text_lines.h"

namespace tolv {

namespace fs = std::filesystem;

namespace {

constexpr size_t kColumnsPerLevel = 4;

// Columns of the line's leading blanks, a tab reaching the next multiple of four.
size_t indentWidth(platform::StringView content)
{
    size_t width = 0;
    for (const char16_t unit : content) {
        if (unit == u' ') {
            ++width;
        } else if (unit == u'\t') {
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
    for (auto heading = headings.rbegin(); heading != headings.rend(); ++heading) {
        const int32_t level = std::min(heading->level + shift, outline::kDeepestLevel);
        result.replace(static_cast<size_t>(heading->location),
                       static_cast<size_t>(heading->matchLength),
                       outline::headingAtLevel(text, *heading, level));
    }
    return result;
}

bool inside(const fs::path &path, const fs::path &folder)
{
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue; // a trailing separator
        if (p == path.end() || *p != *f) return false;
    }
    return true;
}

// The file's text, or the reason it cannot be merged.
std::optional<platform::String> readIncluded(const fs::path &folder, const std::string &name,
                                             bool allowOutside, std::string &reason,
                                             fs::path &resolved)
{
    const fs::path given(name);
    std::error_code error;
    resolved = fs::weakly_canonical(given.is_absolute() ? given : folder / given, error);
    if (error) {
        reason = "cannot be resolved";
        return std::nullopt;
    }
    if (!allowOutside && (given.is_absolute() || !inside(resolved, folder))) {
        reason = "lies outside the index file's folder";
        return std::nullopt;
    }
    const fs::file_status status = fs::status(resolved, error);
    if (error || !fs::exists(status)) {
        reason = "not found";
        return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
        reason = "not a regular file";
        return std::nullopt;
    }
    const uintmax_t size = fs::file_size(resolved, error);
    if (error || size > TolvString::kMergeFileSizeLimit) {
        reason = "larger than the merge limit";
        return std::nullopt;
    }
    auto text = platform::readFileWithDetectedEncoding(resolved.string());
    if (!text) reason = "cannot be read";
    return text;
}

} // namespace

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
    const String index = *source;
    MergeResult result;
    for (size_t at = 0; at < index.size();) {
        const text::Line line = text::lineFrom(index, at);
        if (line.end <= at) break;
        at = line.end;
        const StringView content = text::lineContent(index, line);
        const String name = trimmed(content);
        if (name.empty() || name[0] == u'#') continue; // blank lines and comments
        const size_t width = indentWidth(content);
        const auto shift =
            static_cast<int32_t>(width >= kColumnsPerLevel ? width / kColumnsPerLevel : 0);
        const std::string fileName = platform::toUTF8(name);
        std::string reason;
        fs::path resolved;
        const auto text = readIncluded(folder, fileName, allowOutsideFolder, reason, resolved);
        if (!text) {
            platform::log("tolv_merge skipped a file: " + reason);
            result.missing.push_back(fileName + ": " + reason);
            continue;
        }
        result.included.push_back(resolved.string());
        result.text += demoted(*text, shift);
        result.text += u"\n\n";
    }
    return result;
}

} // namespace tolv
