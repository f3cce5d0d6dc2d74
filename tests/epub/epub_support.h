// Helpers of the ePub tests: reading a book back, the fixture images, running epubcheck over
// several books at once, and a scratch folder per test.
#ifndef TOLV_TESTS_EPUB_SUPPORT_H
#define TOLV_TESTS_EPUB_SUPPORT_H

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolv::epubtest {

struct Entry {
    std::string name;
    bool stored = false;
    bool hasExtraField = false;
    std::string bytes;
};

// The archive's entries in their order (libzip); nullopt when it is no readable zip archive.
std::optional<std::vector<Entry>> readArchive(const std::string &bytes);
// The bytes of an entry, or nullopt.
std::optional<std::string> entryBytes(const std::vector<Entry> &entries, std::string_view name);

// A structurally sound book: a zip archive whose first entry is "mimetype", stored, without an
// extra field, holding "application/epub+zip"; the package, the first chapter, navigation and
// container files present, and they and every content document well-formed XML. Empty when
// sound, else what is wrong.
std::string bookFaults(const std::string &bytes);
// The text of the book's content documents (the title page, the chapters, the notes) one
// after the other, in the archive's order.
std::string contentDocuments(const std::string &bytes);

bool isWellFormedXML(std::string_view text);

// The bytes of tests/epub/images/NAME.
std::string fixtureImage(const std::string &name);

struct CheckResult {
    int fatals = -1;
    int errors = -1;
    int warnings = -1;
};
struct EpubCheckRun {
    std::map<std::string, CheckResult> results; // by book path
    std::string messages;                       // epubcheck's own report
};
// epubcheck over all the books in one run; nullopt with the reason in `why` when java or
// epubcheck is not installed.
std::optional<EpubCheckRun> runEpubCheck(const std::vector<std::string> &books, std::string &why);

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string &name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::filesystem::path &path() const { return path_; }
    // Writes a file (making its folders) and answers its path.
    std::string write(const std::string &relative, const std::string &bytes) const;

private:
    std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path &path);

} // namespace tolv::epubtest

#endif
