// The books every ePub test looks at, made once per test run, and one epubcheck run over them
// (a run of epubcheck costs seconds of JVM start, so all books share one).
//
//   everyFeature   examples/every-feature.md through `tolv -t epub -o` (its image is missing)
//   contents       the same through `tolv --toc -t epub -o`: with a contents page
//   images         a document naming images of every kind (see imageSources in the test)
//   plain          a document without title or headings
//   hostile        markup characters, quotes, non-ASCII and colons in the title, metadata,
//                  headings and notes
//   unlabelled     the hostile document converted without heading ids
//   chapters       text before the first chapter, three chapters with sections, links and a
//                  note across chapters, and the metadata of a title page (two authors)
//   rawHTML        raw HTML as writers use it (named references, void and unclosed elements),
//                  with event handlers, script URLs, scripts and remote embedded content
//   threads        eight books of the every-feature page made on eight threads at once (the
//                  first two are also judged by epubcheck)
// ctest runs each test in a process of its own, so the verdict is asked for only by the test
// that needs it: one epubcheck run per test run.
#ifndef TOLV_TESTS_EPUB_SHELF_H
#define TOLV_TESTS_EPUB_SHELF_H

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "epub_support.h"
#include "richtext/epub.h"

namespace tolv::epubtest {

struct ShelvedBook {
    std::string path;               // the book's file
    std::string bytes;              // empty when no book was made
    std::vector<std::string> notes; // the export's notes (images left out)
    std::string error;
    std::string commandErrors; // standard error of the command, for everyFeature
};

struct Shelf {
    std::map<std::string, ShelvedBook> books; // by the names above ("thread1" ... "thread8")
    std::string imagesRoot;                   // the folder around the images document's folder
    // A control judged with the books: the plain book without its content document, which
    // epubcheck must refuse (a judge that passes everything proves nothing).
    std::string brokenPath;
};

// The books judged by epubcheck: all but the thread books beyond the first two.
bool isJudged(const std::string &name);

// Made on first use.
const Shelf &shelf();

struct Verdict {
    std::optional<EpubCheckRun> check; // nullopt when epubcheck is absent
    std::string skipReason;
};
// epubcheck over the judged books, run on first use.
const Verdict &shelfVerdict();

} // namespace tolv::epubtest

#endif
