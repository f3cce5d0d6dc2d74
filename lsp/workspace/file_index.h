// file_index.h — the Markdown files of the workspace's folders, read and summarised
// (file_summary.h) on a thread of the index's own, so that no request waits for it: a request
// takes what the index holds at that moment (a snapshot), and the index tells by its
// generation when it has learnt more.
//
// The walk takes the files whose extension is a Markdown one (kMarkdownExtensions), follows
// no symbolic link to a folder (a link back up would loop) and leaves out folders whose name
// begins with "." (version control and tool state). It stops at the limits below; what was
// left out is said once, through the warning callback.
#ifndef TOLV_LSP_WORKSPACE_FILE_INDEX_H
#define TOLV_LSP_WORKSPACE_FILE_INDEX_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lsp/workspace/file_summary.h"

namespace tolv::cli::lsp::workspace {

// A notes folder or a book has hundreds of files; past ten thousand the folder is a source
// tree or a mirror, whose summaries would hold memory the editor needs for no gain.
inline constexpr size_t kMaxIndexedFiles = 10000;
// All the files read, together: the walk reads (and parses) at some tens of MB a second, so
// this bounds the time the index takes to some seconds and its reading of the disk.
inline constexpr uintmax_t kMaxIndexedBytes = uintmax_t{256} << 20;
// One file: a chapter is some hundred KiB; a larger ".md" or ".txt" is data or a log, whose
// parse would hold every other file back.
inline constexpr uintmax_t kMaxIndexedFileBytes = uintmax_t{8} << 20;
// The folder entries the walk looks at, Markdown or not: a client that opens a home folder or
// "/" would otherwise have the whole disk walked for a handful of notes.
inline constexpr size_t kMaxWalkedEntries = 200000;

// The extensions taken as Markdown (compared without regard to case); ".txt" because a merge
// index and its chapters are often plain text files.
bool isMarkdownPath(const std::string &path);

struct IndexLimits {
    size_t files = kMaxIndexedFiles;
    uintmax_t bytes = kMaxIndexedBytes;
    uintmax_t fileBytes = kMaxIndexedFileBytes;
    size_t entries = kMaxWalkedEntries;
};

class FileIndex {
public:
    using Summaries = std::map<std::string, std::shared_ptr<const FileSummary>>; // by path
    using Warn = std::function<void(const std::string &)>;

    explicit FileIndex(IndexLimits limits = IndexLimits()) : limits_(limits) {}
    ~FileIndex();
    FileIndex(const FileIndex &) = delete;
    FileIndex &operator=(const FileIndex &) = delete;

    // Walks the folders (absolute paths) in the background. `warn` is called from the index's
    // thread, at most once a walk, when a limit left files out.
    void start(std::vector<std::string> folders, Warn warn = {});
    // Reads the file again (or forgets it when it is gone), in the background.
    void refresh(const std::string &path);
    void forget(const std::string &path);
    // Summarises a text at once, as the thread does a file's (tests; files the walk left out).
    void put(const std::string &path, OpenDocument &document);

    Summaries snapshot() const;
    // The files whose links reach `path`, and the merge indexes that include it: reverse
    // indexes kept as summaries come and go, so that no request scans every file for them.
    std::vector<std::string> linkersOf(const std::string &path) const;
    std::vector<std::string> indexesIncluding(const std::string &path) const;
    std::shared_ptr<const FileSummary> find(const std::string &path) const;
    // Grows each time a summary is added, changed or removed.
    uint64_t generation() const { return generation_.load(); }
    // Whether the thread has work queued or under way.
    bool busy() const;
    // Waits until the thread is idle (tests).
    void waitUntilIdle() const;
    const std::vector<std::string> &folders() const { return folders_; }

private:
    struct Job {
        enum class Kind { Walk, Refresh } kind;
        std::string path;
    };
    void run();
    void walk(const std::string &folder);
    void readFile(const std::string &path, uintmax_t size);
    void store(const std::string &path, std::shared_ptr<const FileSummary> summary);

    IndexLimits limits_;
    std::vector<std::string> folders_;
    Warn warn_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<Job> jobs_;
    bool working_ = false;
    bool stopping_ = false;
    Summaries summaries_;
    std::map<std::string, std::map<std::string, size_t>> linkers_;    // target -> source -> links
    std::map<std::string, std::map<std::string, size_t>> includedBy_; // file -> index -> entries
    uintmax_t bytesRead_ = 0;                                         // by the walk, for the limit
    std::atomic<uint64_t> generation_{0};
    std::thread thread_;
};

} // namespace tolv::cli::lsp::workspace

#endif
