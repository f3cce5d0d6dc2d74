/*
 * Reads finished ePub files back through libzip and libxml2, and hands whole sets of them to
 * epubcheck in a single Java process. The structural checks and the text extraction both start
 * from readArchive, which copies the entries into memory, so nothing later depends on an open
 * archive. Failures come back as values: nullopt, an empty string or a sentence naming the fault.
 * The scratch folder ties files on disk to an object's lifetime.
 */
#include "epub_support.h"

#include <libxml/parser.h>
#include <unistd.h>
#include <zip.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

#include "run_program.h"
#include "xslt/xslt_handler.h"

namespace tolv::epubtest {

namespace fs = std::filesystem;

std::optional<std::vector<Entry>> readArchive(const std::string &bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: libzip reads straight from `bytes`, which must stay
    // unchanged until the archive is discarded.
    zip_source_t *source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) return std::nullopt;
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        // Only a successful open takes ownership of the source, so it is freed by hand here and by
        // zip_discard below.
        zip_source_free(source);
        return std::nullopt;
    }
    std::vector<Entry> entries;
    bool sound = true;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count && sound; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        if (zip_stat_index(archive, index, 0, &stat) != 0) {
            sound = false;
            break;
        }
        Entry entry;
        entry.name = stat.name;
        entry.stored = stat.comp_method == ZIP_CM_STORE;
        // Extra fields can stand in the local header, the central directory or both, so both are
        // counted.
        entry.hasExtraField =
            zip_file_extra_fields_count(archive, index, ZIP_FL_LOCAL | ZIP_FL_CENTRAL) > 0;
        entry.bytes.resize(stat.size);
        zip_file_t *file = zip_fopen_index(archive, index, 0);
        // A failed open, a read error (-1) and a short read all make the whole archive unreadable.
        sound = file && zip_fread(file, entry.bytes.data(), stat.size) ==
                            static_cast<zip_int64_t>(stat.size);
        if (file) zip_fclose(file);
        entries.push_back(std::move(entry));
    }
    zip_discard(archive);
    // Entries read before the failure are dropped, so a caller gets either the complete list or
    // none.
    if (!sound) return std::nullopt;
    return entries;
}

std::optional<std::string> entryBytes(const std::vector<Entry> &entries, std::string_view name)
{
    for (const Entry &entry : entries) {
        if (entry.name == name) return entry.bytes;
    }
    return std::nullopt;
}

bool isWellFormedXML(std::string_view text)
{
    // libxml2 work shares one mutex with the XSLT handler, so parsing here cannot overlap with
    // work done under that lock.
    std::lock_guard lock(XSLTHandler::libraryMutex());
    xmlDocPtr document = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlFreeDoc(document);
    return document != nullptr;
}

// Checks run from the container inward and the first fault ends them, so a later fault shows only
// once the earlier ones are gone.
std::string bookFaults(const std::string &bytes)
{
    const auto entries = readArchive(bytes);
    if (!entries) return "not a readable zip archive";
    if (entries->empty() || entries->front().name != "mimetype")
        return "mimetype is not the first entry";
    const Entry &mimetype = entries->front();
    if (!mimetype.stored || mimetype.hasExtraField || mimetype.bytes != "application/epub+zip")
        return "mimetype is compressed, has an extra field or the wrong text";
    for (const char *name :
         {"META-INF/container.xml", "content.opf", "chapter-1.xhtml", "nav.xhtml", "toc.ncx"}) {
        const auto text = entryBytes(*entries, name);
        if (!text) return std::string(name) + " is missing";
        if (!isWellFormedXML(*text)) return std::string(name) + " is not well-formed";
    }
    // The loop above covers the names a book must have; this one reaches further documents, such
    // as a second chapter.
    for (const Entry &entry : *entries) {
        if (entry.name.ends_with("/")) return "a folder entry " + entry.name;
        if (entry.name.ends_with(".xhtml") && !isWellFormedXML(entry.bytes))
            return entry.name + " is not well-formed";
    }
    return {};
}

std::string contentDocuments(const std::string &bytes)
{
    const auto entries = readArchive(bytes);
    std::string text;
    // An unreadable archive gives the same empty text as a book without content documents.
    if (!entries) return text;
    for (const Entry &entry : *entries) {
        if (entry.name.ends_with(".xhtml") && entry.name != "nav.xhtml") text += entry.bytes;
    }
    return text;
}

// A file that cannot be opened reads as empty, without an error.
std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string fixtureImage(const std::string &name)
{
    return readFile(fs::path(TOLV_TEST_DIR) / "images" / name);
}

std::optional<EpubCheckRun> runEpubCheck(const std::vector<std::string> &books, std::string &why)
{
    const std::string java = TOLV_JAVA;
    std::error_code error;
    // CMake's find commands leave a value ending in NOTFOUND when they find nothing. The
    // error_code overload of exists keeps a failing lookup from throwing.
    if (java.empty() || java.ends_with("NOTFOUND") || !fs::exists(java, error)) {
        why = "java is not installed";
        return std::nullopt;
    }
    if (!fs::exists(TOLV_EPUBCHECK_JAR, error)) {
        why = std::string("epubcheck is not installed (") + TOLV_EPUBCHECK_JAR + ")";
        return std::nullopt;
    }
    // Java compiles and runs the single source file itself, with the epubcheck jar on the class
    // path; the book paths follow as its arguments.
    std::vector<std::string> args = {"-Djava.awt.headless=true", "-cp", TOLV_EPUBCHECK_JAR,
                                     std::string(TOLV_TEST_DIR) + "/EpubCheckBatch.java"};
    args.insert(args.end(), books.begin(), books.end());
    const auto run = tolv::testing::run_program(java, args);
    EpubCheckRun result;
    result.messages = run.err;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        CheckResult check;
        char path[4096] = {};
        // "RESULT fatals=0 errors=1 warnings=2 /tmp/a b.epub" stores 0, 1, 2 under "/tmp/a
        // b.epub": the path runs to the line's end, spaces included, and 4095 leaves room for the
        // terminator. Other lines are skipped, so a book without a result line has no map entry.
        if (std::sscanf(line.c_str(), "RESULT fatals=%d errors=%d warnings=%d %4095[^\n]",
                        &check.fatals, &check.errors, &check.warnings, path) == 4) {
            result.results[path] = check;
        }
    }
    return result;
}

// The process id keeps tests running in parallel apart. Within one process names must differ,
// since a second folder of the same name empties the first.
ScratchFolder::ScratchFolder(const std::string &name)
    : path_(fs::temp_directory_path() / ("tolv-epub-test-" + std::to_string(getpid()) + "-" + name))
{
    fs::remove_all(path_);
    fs::create_directories(path_);
}

ScratchFolder::~ScratchFolder()
{
    // With an error_code a failed removal is ignored; an exception leaving a destructor would end
    // the test program.
    std::error_code error;
    fs::remove_all(path_, error);
}

std::string ScratchFolder::write(const std::string &relative, const std::string &bytes) const
{
    const fs::path file = path_ / relative;
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
}

} // namespace tolv::epubtest
