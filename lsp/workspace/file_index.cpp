/*
 * Keeps a map from path to file summary that a background thread fills and requests read. Callers
 * queue walk and refresh jobs; run() takes them one at a time, and a file read by either goes
 * through readFile() to store(), which swaps the summary and keeps two reverse maps in step with
 * it. One mutex guards the queue, the flags and the maps, but is not held while a file is read or
 * parsed. Summaries are immutable and shared, so readers can keep them after the index has moved
 * on.
 */
#include "lsp/workspace/file_index.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "document/file_url.h"
#include "platform/files.h"

namespace tolv::cli::lsp::workspace {

namespace fs = std::filesystem;

namespace {

const char *const kMarkdownExtensions[] = {".md",   ".markdown", ".mdown", ".mkd",
                                           ".mkdn", ".txt",      ".text"};

std::string lowered(std::string text)
{
    // Passing a negative char to std::tolower is undefined, so the bytes of a non-ASCII name go
    // through unsigned char first.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

bool isMarkdownPath(const std::string &path)
{
    // The extension includes its dot: "notes/A.MD" gives ".md". A file named just ".md" has no
    // extension and is not taken.
    const std::string extension = lowered(fs::path(path).extension().string());
    return std::any_of(std::begin(kMarkdownExtensions), std::end(kMarkdownExtensions),
                       [&](const char *known) { return extension == known; });
}

FileIndex::~FileIndex()
{
    {
        // Set under the mutex, or the thread could test its condition, miss the change and sleep
        // through the notification.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // Joined after the lock is released, since the thread needs the mutex to see the flag. Jobs
    // still queued are dropped; a file being parsed is finished first.
    if (thread_.joinable()) thread_.join();
}

void FileIndex::start(std::vector<std::string> folders, Warn warn)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Copied before the loop below moves the names out of `folders`.
        folders_ = folders;
        warn_ = std::move(warn);
        for (std::string &folder : folders) jobs_.push_back({Job::Kind::Walk, std::move(folder)});
        // The thread is made with the first job and serves all later ones. It cannot take a job
        // before this scope ends, because run() begins by locking the mutex.
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    changed_.notify_all();
}

void FileIndex::refresh(const std::string &path)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back({Job::Kind::Refresh, path});
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    changed_.notify_all();
}

void FileIndex::forget(const std::string &path)
{
    store(path, nullptr);
}

void FileIndex::put(const std::string &path, OpenDocument &document)
{
    // Summarised on the caller's thread, before store() takes the lock.
    store(path,
          std::make_shared<const FileSummary>(summarizeText(fileURLForPath(path), path, document)));
}

FileIndex::Summaries FileIndex::snapshot() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The map is copied but the summaries are shared, so a later store() does not alter what the
    // caller holds.
    return summaries_;
}

std::shared_ptr<const FileSummary> FileIndex::find(const std::string &path) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = summaries_.find(path);
    return found == summaries_.end() ? nullptr : found->second;
}

bool FileIndex::busy() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return working_ || !jobs_.empty();
}

void FileIndex::waitUntilIdle() const
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Also wakes when the index is being stopped, so the return alone does not prove that the
    // queue was emptied.
    changed_.wait(lock, [this] { return stopping_ || (!working_ && jobs_.empty()); });
}

namespace {

// Adds (step 1) or takes away (step -1) what a summary puts into the reverse indexes.
void account(const std::string &path, const FileSummary &summary, int step,
             std::map<std::string, std::map<std::string, size_t>> &linkers,
             std::map<std::string, std::map<std::string, size_t>> &includedBy)
{
    // Counts links per source: two links from a.md to b.md make linkers[b.md][a.md] 2, and a.md
    // stays a linker until both are taken away. Step -1 must get the very summary that was added,
    // or the unsigned count would wrap below zero.
    const auto change = [&](auto &reverse, const std::string &target) {
        auto &sources = reverse[target];
        if (step > 0) {
            ++sources[path];
        } else if (--sources[path] == 0) {
            sources.erase(path);
            // Targets that nothing names any more are dropped, so the map does not grow with every
            // link once written.
            if (sources.empty()) reverse.erase(target);
        }
    };
    // A link within the same file does not make the file its own linker.
    for (const FileLink &link : summary.fileLinks)
        if (!link.path.empty() && link.path != path) change(linkers, link.path);
    for (const std::string &included : summary.includes) change(includedBy, included);
}

std::vector<std::string> keysOf(const std::map<std::string, std::map<std::string, size_t>> &map,
                                const std::string &key)
{
    std::vector<std::string> keys;
    const auto found = map.find(key);
    // Each source comes once, in path order, however many links it has; an unknown key gives an
    // empty list.
    if (found != map.end())
        for (const auto &[source, count] : found->second) keys.push_back(source);
    return keys;
}

} // namespace

void FileIndex::store(const std::string &path, std::shared_ptr<const FileSummary> summary)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto old = summaries_.find(path);
        // Forgetting a path that is not held changes nothing, so the generation does not grow
        // either.
        if (old == summaries_.end() && !summary) return;
        if (old != summaries_.end()) {
            // Undone from the old summary before it is erased, and in the same lock as the new
            // one's entry, so no reader sees the maps disagree.
            account(path, *old->second, -1, linkers_, includedBy_);
            summaries_.erase(old);
        }
        if (summary) {
            account(path, *summary, 1, linkers_, includedBy_);
            summaries_.emplace(path, std::move(summary));
        }
    }
    // Raised after the change is in place: whoever sees the new number finds the new summary.
    ++generation_;
}

std::vector<std::string> FileIndex::linkersOf(const std::string &path) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return keysOf(linkers_, path);
}

std::vector<std::string> FileIndex::indexesIncluding(const std::string &path) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return keysOf(includedBy_, path);
}

void FileIndex::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Reached after each job, failed ones included, so an exception cannot leave the index
            // busy for good. The notification is for waitUntilIdle().
            working_ = false;
            changed_.notify_all();
            changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Set in the same lock that takes the job off the queue; otherwise busy() could answer
            // false between the two.
            working_ = true;
        }
        try {
            if (job.kind == Job::Kind::Walk) {
                walk(job.path);
            } else {
                std::error_code error;
                const auto size = fs::file_size(job.path, error);
                if (error || !fs::is_regular_file(job.path, error))
                    forget(job.path);
                else if (size <= limits_.fileBytes)
                    readFile(job.path, size);
            }
        } catch (const std::exception &) {
            // A file that cannot be read or summarised is left out; the index goes on.
        }
    }
}

void FileIndex::walk(const std::string &folder)
{
    std::error_code error;
    fs::recursive_directory_iterator entry(folder, fs::directory_options::skip_permission_denied,
                                           error);
    size_t files = 0, entries = 0;
    std::string leftOut;
    // The error_code forms do not throw; the first error while moving on ends the walk with what
    // it has found.
    for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return;
        }
        // Every entry counts, folders and other files too: with the default limit the 200001st
        // ends the walk.
        if (++entries > limits_.entries) {
            leftOut = "the walk stopped after " + std::to_string(limits_.entries) + " entries of " +
                      folder;
            break;
        }
        const fs::path &path = entry->path();
        const std::string name = path.filename().string();
        std::error_code kind;
        if (entry->is_directory(kind)) {
            // Keeps the walk out of the folder. The starting folder is not tested, so a workspace
            // whose own name begins with "." is still walked.
            if (!name.empty() && name[0] == '.') entry.disable_recursion_pending();
            continue;
        }
        if (!entry->is_regular_file(kind) || !isMarkdownPath(path.string())) continue;
        const uintmax_t size = entry->file_size(kind);
        if (kind) continue;
        if (size > limits_.fileBytes) {
            // Only this file is skipped and the walk goes on. The shift turns bytes into MiB:
            // 8388608 becomes 8.
            leftOut = path.string() + " is larger than " + std::to_string(limits_.fileBytes >> 20) +
                      " MiB";
            continue;
        }
        // Tested with the size on disk before the file is read, so a file that would cross the
        // limit is not loaded. Only the index's thread touches bytesRead_, which therefore needs
        // no lock.
        if (files >= limits_.files || bytesRead_ + size > limits_.bytes) {
            leftOut = "the folder holds more than " + std::to_string(limits_.files) +
                      " Markdown files or " + std::to_string(limits_.bytes >> 20) + " MiB of them";
            break;
        }
        ++files;
        bytesRead_ += size;
        // Filed under its resolved path, so a symbolic link to a file is kept under the path of
        // its target.
        readFile(fs::weakly_canonical(path, kind).string(), size);
    }
    // `leftOut` holds the last reason met, which makes it one warning a walk however many files
    // were skipped.
    if (!leftOut.empty() && warn_)
        warn_("the workspace index leaves files out (" + leftOut +
              "): links to them are not checked and their headings are not offered");
}

void FileIndex::readFile(const std::string &path, uintmax_t)
{
    const auto text = platform::readFileWithDetectedEncoding(path);
    if (!text) {
        // An unreadable file loses its former summary too, rather than keep answering with stale
        // headings and labels.
        forget(path);
        return;
    }
    // A passing document of the same class as the editor's texts, so that places are worked out
    // alike for open files and files on disk.
    OpenDocument document(fileURLForPath(path), 0, *text);
    store(path,
          std::make_shared<const FileSummary>(summarizeText(fileURLForPath(path), path, document)));
}

} // namespace tolv::cli::lsp::workspace
