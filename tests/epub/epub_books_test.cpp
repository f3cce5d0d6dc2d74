// The books of the shelf (epub_shelf.h): epubcheck's verdict, the archive's layout, the
// identifier, the navigation files and the manifest.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "epub_shelf.h"
#include "run_program.h"

namespace {

using namespace tolv::epubtest;

// An unknown name makes at() throw std::out_of_range, which fails the test that asked. A misspelt
// name therefore can't pass as an empty book.
const ShelvedBook &book(const std::string &name)
{
    return shelf().books.at(name);
}

// An archive that can't be read and an entry that isn't in it both give an empty string. Tests use
// this both ways: comparing with "" shows that a file is absent, and a search for expected text
// fails by itself when its file is missing.
std::string entry(const std::string &bookName, const std::string &entryName)
{
    // The archive is read again on each call. Tests that go through many entries of one book call
    // readArchive once and use entryBytes on the result instead.
    const auto entries = readArchive(book(bookName).bytes);
    if (!entries) return {};
    return entryBytes(*entries, entryName).value_or("");
}

// Gives one capture group of each match, in the order of the text and without overlaps, so results
// can be compared with ordered lists. No match gives an empty vector. The pattern needs at least
// one group for the default, which is why a plain count is written as "(<h1)".
std::vector<std::string> allMatches(const std::string &text, const std::string &pattern,
                                    size_t group = 1)
{
    std::vector<std::string> found;
    // The iterator keeps a pointer to the expression, so the expression has to be a named object
    // that outlives the loop.
    const std::regex expression(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), expression);
         it != std::sregex_iterator(); ++it)
        found.push_back((*it)[group].str());
    return found;
}

TEST(EpubBooks, EveryBookIsMadeAndSound)
{
    // The ASSERT lines in this loop leave the whole test, so books after the first one that fails
    // them aren't looked at. The trace adds the book's name to each failure.
    for (const auto &[name, shelved] : shelf().books) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(shelved.bytes.empty()) << shelved.error << shelved.commandErrors;
        // The faults come back as text, and comparing with "" rather than testing for emptiness
        // prints them when there are some.
        EXPECT_EQ(bookFaults(shelved.bytes), "");
        const auto entries = readArchive(shelved.bytes);
        ASSERT_TRUE(entries);
        for (const Entry &e : *entries) {
            // No entry can reach outside the folder a reader unpacks the book into.
            EXPECT_FALSE(e.name.starts_with("/") || e.name.find("..") != std::string::npos)
                << e.name;
            // The EPUB container format forbids an extra field on mimetype, so that its content
            // starts at a fixed offset. The test holds every entry to that.
            EXPECT_FALSE(e.hasExtraField) << e.name;
            // mimetype is the one entry that has to be stored uncompressed, so it is exempt here;
            // the unzip test below checks its method.
            if (e.name != "mimetype") {
                EXPECT_FALSE(e.stored) << e.name;
            }
        }
    }
}

TEST(EpubBooks, EpubcheckFindsNoErrorsAndNoWarnings)
{
    // Without a check result there is nothing to compare, and the test is skipped with the reason
    // rather than passed.
    const Verdict &verdict = shelfVerdict();
    if (!verdict.check) GTEST_SKIP() << verdict.skipReason;
    const auto &results = verdict.check->results;
    const std::string &messages = verdict.check->messages;
    size_t judged = 0;
    for (const auto &[name, shelved] : shelf().books) {
        if (!isJudged(name)) continue;
        SCOPED_TRACE(name);
        // Results are keyed by the path of the book's file, not by its name on the shelf. A judged
        // book with no result ends the test, so silence from epubcheck doesn't count as approval.
        const auto found = results.find(shelved.path);
        ASSERT_NE(found, results.end()) << "epubcheck gave no verdict:\n" << messages;
        EXPECT_EQ(found->second.fatals, 0) << messages;
        EXPECT_EQ(found->second.errors, 0) << messages;
        EXPECT_EQ(found->second.warnings, 0) << messages;
        ++judged;
    }
    // Guards against a loop that judged too little, for instance if isJudged turned books away.
    // The number has to change along with the set of judged books.
    EXPECT_EQ(judged, 10u);
    // The control is a broken book that epubcheck must object to. If it came out with no fatal and
    // no error, the zeros above would prove nothing. The two counts are added because either kind
    // will do.
    const auto control = results.find(shelf().brokenPath);
    ASSERT_NE(control, results.end()) << "no verdict on the control book";
    EXPECT_GT(control->second.fatals + control->second.errors, 0);
}

TEST(EpubBooks, UnzipListsMimetypeFirstAndStored)
{
    // The path is set at build time. CMake's find_program leaves a value ending in NOTFOUND when
    // it finds nothing, and both that and an empty value skip the test.
    const std::string unzip = TOLV_UNZIP;
    if (unzip.empty() || unzip.ends_with("NOTFOUND")) GTEST_SKIP() << "unzip is not installed";
    const auto run = tolv::testing::run_program(unzip, {"-lv", book("everyFeature").path});
    ASSERT_EQ(run.status, 0) << run.err;
    // The listing's entry lines end with the name; the method is the second column.
    std::vector<std::pair<std::string, std::string>> listed;
    std::istringstream lines(run.out);
    // The columns are size, method, compressed size, ratio, date, time, an eight-digit hexadecimal
    // checksum and the name. Headings, rules and the totals line have no such checksum before a
    // last word, so they don't match. A name with a space in it wouldn't match either.
    const std::regex row(R"~(^\s*\d+\s+(\S+)\s+\d+\s+\S+\s+\S+\s+\S+\s+[0-9a-f]{8}\s+(\S+)\s*$)~");
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        // The groups are swapped on purpose: the method is group 1 and the name group 2, while the
        // pairs hold the name first.
        if (std::regex_match(line, m, row)) listed.emplace_back(m[2].str(), m[1].str());
    }
    // Makes sure the expression still fits unzip's output before listed[0] is read. With no rows
    // matched, the loop below would check nothing.
    ASSERT_GE(listed.size(), 7u) << run.out;
    EXPECT_EQ(listed[0], std::make_pair(std::string("mimetype"), std::string("Stored")));
    // Only the start is compared, because unzip adds the kind of deflation after a colon, as in
    // "Defl:N".
    for (size_t i = 1; i < listed.size(); ++i)
        EXPECT_TRUE(listed[i].second.starts_with("Defl")) << listed[i].first;
}

TEST(EpubBooks, OneRandomUuidIdentifiesTheBookInPackageAndNcx)
{
    // The fixed 4 is the version digit of a random UUID, and the digit limited to 8, 9, a or b
    // carries its variant. An identifier of the right shape but another version fails.
    const std::regex uuid(
        "urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> identifiers;
    for (const char *name : {"everyFeature", "plain", "hostile", "thread1", "thread2"}) {
        SCOPED_TRACE(name);
        const auto packageIds = allMatches(
            entry(name, "content.opf"), R"~(<dc:identifier id="BookId">([^<]*)</dc:identifier>)~");
        const auto ncxIds =
            allMatches(entry(name, "toc.ncx"), R"~(<meta name="dtb:uid" content="([^"]*)")~");
        // Exactly one match is required before index 0 is used; a second identifier in the package
        // would fail here too.
        ASSERT_EQ(packageIds.size(), 1u);
        ASSERT_EQ(ncxIds.size(), 1u);
        EXPECT_TRUE(std::regex_match(packageIds[0], uuid)) << packageIds[0];
        EXPECT_EQ(packageIds[0], ncxIds[0]);
        identifiers.insert(packageIds[0]);
    }
    // Five books must give five different values. thread1 and thread2 have the same content, so an
    // identifier computed from the content would leave at most four.
    EXPECT_EQ(identifiers.size(), 5u);
}

TEST(EpubBooks, PackageIsEpub3WithNavigationDocumentAndNcx)
{
    // The checks below search for literal markup, so the order of attributes and the spacing
    // between them are part of what is tested.
    const std::string package = entry("plain", "content.opf");
    EXPECT_NE(package.find("version=\"3.0\""), std::string::npos);
    EXPECT_NE(
        package.find("href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\""),
        std::string::npos);
    EXPECT_NE(package.find("<spine toc=\"ncx\">"), std::string::npos);
    EXPECT_NE(entry("plain", "nav.xhtml").find("epub:type=\"toc\""), std::string::npos);
    // A document without a title still has one, so that every book names itself.
    EXPECT_NE(package.find("<dc:title>Untitled</dc:title>"), std::string::npos);
}

// --toc: the navigation document is a page of the book, after the title page, and the text
// holds no list of its own; without it the spine holds the book's own documents only.
TEST(EpubBooks, ATableOfContentsIsTheNavigationMadeAPageAfterTheTitlePage)
{
    // The line breaks and indentation in the searched text make the three spine items direct
    // neighbours: text1, then nav, then text2. Anything placed between them fails the test, and so
    // does a change of the package's indentation.
    const std::string package = entry("contents", "content.opf");
    EXPECT_NE(package.find("<spine toc=\"ncx\">\n    <itemref idref=\"text1\"/>\n    <itemref "
                           "idref=\"nav\"/>\n    <itemref idref=\"text2\"/>"),
              std::string::npos)
        << package;
    EXPECT_NE(package.find("href=\"title.xhtml\""), std::string::npos);
    // The search stops at the '#', so the link has to point to a place inside the chapter while
    // the id itself stays open.
    EXPECT_NE(entry("contents", "nav.xhtml").find("<a href=\"chapter-1.xhtml#"), std::string::npos);
    for (const char *document : {"title.xhtml", "chapter-1.xhtml", "chapter-2.xhtml"})
        EXPECT_EQ(entry("contents", document).find("<nav"), std::string::npos) << document;
    EXPECT_EQ(entry("everyFeature", "content.opf").find("<itemref idref=\"nav\"/>"),
              std::string::npos);
}

TEST(EpubBooks, NcxTextIsEscapedNotUnescaped)
{
    const std::string ncx = entry("hostile", "toc.ncx");
    // Checked first because the searches below could succeed in a broken file. The quotation marks
    // around Jerry stay as they are, since XML needs them escaped only inside attribute values.
    ASSERT_TRUE(isWellFormedXML(ncx));
    EXPECT_NE(ncx.find("<text>a &lt; b &amp; c &gt; d"), std::string::npos) << ncx;
    EXPECT_NE(ncx.find("<text>&lt;Tom &amp; \"Jerry\"&gt;"), std::string::npos) << ncx;
    EXPECT_EQ(ncx.find("<!DOCTYPE"), std::string::npos);
}

TEST(EpubBooks, HeadingsOfBothLevelsAreListedAndPointAtIds)
{
    const std::string ncx = entry("hostile", "toc.ncx");
    const auto targets = allMatches(ncx, R"~(<content src="([^"]*)")~");
    // Two h1 (one without an id of its own), two h2 inside the first.
    ASSERT_EQ(targets.size(), 4u) << ncx;
    // The number is the heading's place among all headings of the book, not among those without an
    // id or those of its file. The fourth heading gets 4 although it is in the second chapter,
    // which keeps generated ids distinct across files.
    EXPECT_EQ(targets[3], "chapter-2.xhtml#tolv-heading-4");
    for (const std::string &target : targets) {
        // Splits "chapter-2.xhtml#tolv-heading-4" into the file and the id. A target without '#'
        // would give the whole string for both, and the search for the id would then fail.
        const std::string file = target.substr(0, target.find('#'));
        const std::string id = target.substr(target.find('#') + 1);
        EXPECT_NE(entry("hostile", file).find("id=\"" + id + "\""), std::string::npos) << target;
        // An id in XML may not contain a colon, so ids that have one in the source must have been
        // changed both here and in the document.
        EXPECT_EQ(id.find(':'), std::string::npos) << id;
    }
    // Without heading ids, every heading is still a target.
    const auto unlabelled =
        allMatches(entry("unlabelled", "toc.ncx"), R"~(<content src="([^"]*)")~");
    EXPECT_EQ(unlabelled, (std::vector<std::string>{
                              "chapter-1.xhtml#tolv-heading-1", "chapter-1.xhtml#tolv-heading-2",
                              "chapter-1.xhtml#tolv-heading-3", "chapter-2.xhtml#tolv-heading-4"}));
}

// One content document per top-level section, in the spine after a title page made from the
// metadata; links, notes and the navigation reach the file that holds their target.
TEST(EpubBooks, EachChapterIsAFileOfItsOwnAfterATitlePage)
{
    const std::string package = entry("chapters", "content.opf");
    std::vector<std::string> spine;
    // Both calls use the same pattern on the same text and differ only in the group, so index i
    // means the same manifest item in hrefs and ids.
    const auto hrefs = allMatches(package, R"~(<item id="(text\d+)" href="([^"]*)")~", 2);
    const auto ids = allMatches(package, R"~(<item id="(text\d+)" href="([^"]*)")~", 1);
    // The reading order comes from the itemrefs, and each is looked up in the manifest to get its
    // file. A reference that isn't a text item, such as nav, adds nothing to the list.
    for (const std::string &ref : allMatches(package, R"~(<itemref idref="([^"]*)")~")) {
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == ref) spine.push_back(hrefs[i]);
    }
    EXPECT_EQ(spine,
              (std::vector<std::string>{"title.xhtml", "chapter-1.xhtml", "chapter-2.xhtml",
                                        "chapter-3.xhtml", "chapter-4.xhtml", "notes.xhtml"}));
    // A null heading means the file must have no h1, and its head then carries the book's title.
    // Text before the first h1 takes chapter-1.xhtml, so the chapter "One" is in chapter-2.xhtml.
    // Links are listed as they must appear: chapter-3.xhtml reaches its own heading as "#two" and
    // a heading elsewhere as "chapter-2.xhtml#one".
    const struct {
        const char *file;
        const char *heading; // the chapter's one h1
        const char *title;   // its head's
        std::vector<std::string> links;
    } chapters[] = {
        {"chapter-1.xhtml", nullptr, "<title>Three Chapters</title>", {}},
        {"chapter-2.xhtml",
         ">One</h1>",
         "<title>One</title>",
         {"notes.xhtml#fn-1", "chapter-4.xhtml#three"}},
        {"chapter-3.xhtml",
         ">Two</h1>",
         "<title>Two</title>",
         {"chapter-2.xhtml#one", "chapter-2.xhtml#oneinside", "#two"}},
        {"chapter-4.xhtml", ">Three</h1>", "<title>Three</title>", {}},
        {"notes.xhtml", nullptr, "<title>Three Chapters</title>", {"chapter-2.xhtml#fnref-1"}},
    };
    for (const auto &chapter : chapters) {
        SCOPED_TRACE(chapter.file);
        const std::string xhtml = entry("chapters", chapter.file);
        ASSERT_FALSE(xhtml.empty());
        EXPECT_EQ(allMatches(xhtml, "(<h1)").size(), chapter.heading ? 1u : 0u) << xhtml;
        if (chapter.heading) {
            EXPECT_NE(xhtml.find(chapter.heading), std::string::npos);
        }
        EXPECT_NE(xhtml.find(chapter.title), std::string::npos) << xhtml;
        // The whole list is compared in order, so an extra link fails as well as a missing one,
        // and an empty list demands that the file has no links.
        EXPECT_EQ(allMatches(xhtml, R"~(<a href="([^"]*)")~"), chapter.links) << xhtml;
    }
    EXPECT_NE(entry("chapters", "chapter-1.xhtml").find("Before the first chapter."),
              std::string::npos);
    EXPECT_NE(entry("chapters", "notes.xhtml").find("The note, in a file of its own."),
              std::string::npos);
    // One list serves both navigation files, which keeps the EPUB 3 document and the NCX in step.
    // It includes the nested heading "oneinside", which has an entry but no file of its own.
    const std::vector<std::string> targets{"chapter-2.xhtml#one", "chapter-2.xhtml#oneinside",
                                           "chapter-3.xhtml#two", "chapter-4.xhtml#three"};
    EXPECT_EQ(allMatches(entry("chapters", "nav.xhtml"), R"~(<a href="([^"]*)")~"), targets);
    EXPECT_EQ(allMatches(entry("chapters", "toc.ncx"), R"~(<content src="([^"]*)")~"), targets);

    const std::string title = entry("chapters", "title.xhtml");
    for (const char *shown :
         {"<h1 class=\"title\">Three Chapters</h1>", "<p class=\"subtitle\">A Test</p>",
          "<p class=\"author\">Ada Rivers</p>", "<p class=\"author\">Ben Okafor</p>",
          "<p class=\"date\">2026-05-01</p>", "epub:type=\"titlepage\""})
        EXPECT_NE(title.find(shown), std::string::npos) << shown << "\n" << title;
    // Without a title or an author in the metadata there is no title page.
    EXPECT_EQ(entry("plain", "title.xhtml"), "");
    // The title page has to be missing from the package too, since a manifest item without its
    // file would make the book invalid.
    EXPECT_EQ(entry("plain", "content.opf").find("title.xhtml"), std::string::npos);
}

// Every link to a fragment, within a document or across documents, names an id that the
// document it points at holds.
TEST(EpubBooks, EveryFragmentLinkReachesItsTarget)
{
    for (const char *name : {"chapters", "everyFeature", "hostile", "images"}) {
        SCOPED_TRACE(name);
        const auto entries = readArchive(book(name).bytes);
        ASSERT_TRUE(entries);
        size_t links = 0;
        for (const Entry &e : *entries) {
            if (!e.name.ends_with(".xhtml")) continue;
            // The pattern takes every href with a '#', including those of web addresses, which
            // have no entry in the archive and would fail. The books named above must therefore
            // have no web links with fragments.
            for (const std::string &href : allMatches(e.bytes, R"~(href="([^"]*#[^"]*)")~")) {
                const size_t hash = href.find('#');
                // A link that starts with '#' points into its own document: "#two" in
                // chapter-3.xhtml is looked up there, while "notes.xhtml#fn-1" is looked up in
                // notes.xhtml.
                const std::string file = hash == 0 ? e.name : href.substr(0, hash);
                const std::string id = href.substr(hash + 1);
                // A file that isn't in the archive becomes an empty text, so a link to it fails in
                // the same way as one to a missing id.
                EXPECT_NE(entryBytes(*entries, file).value_or("").find("id=\"" + id + "\""),
                          std::string::npos)
                    << e.name << ": " << href;
                ++links;
            }
        }
        // Shows that the pattern found something in this book; with no links the loop would pass
        // without a check.
        EXPECT_GT(links, 0u);
    }
}

TEST(EpubBooks, ADocumentWithoutHeadingsHasOneEntryForTheWholeText)
{
    // With no heading to point at, the one entry names the file alone, without a fragment, in the
    // NCX and the navigation document alike.
    const std::string ncx = entry("plain", "toc.ncx");
    EXPECT_EQ(allMatches(ncx, R"~(<content src="([^"]*)")~"),
              std::vector<std::string>{"chapter-1.xhtml"});
    EXPECT_EQ(allMatches(entry("plain", "nav.xhtml"), R"~(<a href="([^"]*)")~"),
              std::vector<std::string>{"chapter-1.xhtml"});
}

// A book holds no local files but its own: links to them keep their text and lose their
// target; links to the web and mail stay.
TEST(EpubBooks, LinksToLocalFilesKeepOnlyTheirText)
{
    const std::string xhtml = contentDocuments(book("plain").bytes);
    // The anchor element stays but has no href, so the text can't be followed.
    EXPECT_NE(xhtml.find("<a>another file</a>"), std::string::npos) << xhtml;
    EXPECT_NE(xhtml.find("<a>up</a>"), std::string::npos);
    EXPECT_NE(xhtml.find("<a>a file URL</a>"), std::string::npos);
    EXPECT_NE(xhtml.find("href=\"mailto:a@example.com\""), std::string::npos);
    EXPECT_NE(xhtml.find("href=\"https://example.com/a?b=c\""), std::string::npos);
}

// Everyday HTML keeps its text and its image; what would run or load from outside is gone.
TEST(EpubBooks, RawHTMLKeepsItsTextAndLosesWhatRunsOrLoads)
{
    const std::string xhtml = contentDocuments(book("rawHTML").bytes);
    for (const char *kept : {"A\xC2\xA0space, \xC2\xA9 2024", "<b>unclosed bold", "<hr/>",
                             "<img src=\"images/a.png\"/>", "fallback", "object", "video", "audio",
                             "<div>block in a paragraph</div>"})
        EXPECT_NE(xhtml.find(kept), std::string::npos) << kept;
    // These are searched for in the whole markup, visible text included, so the source document
    // can't use the words in its prose.
    for (const char *gone :
         {"onclick", "onload", "javascript", "iframe", "embed", "<script", "example.com/", "url("})
        EXPECT_EQ(xhtml.find(gone), std::string::npos) << gone;
    EXPECT_NE(entry("rawHTML", "content.opf").find("href=\"images/a.png\""), std::string::npos);
    // The document's own style elements are one style sheet that every chapter links.
    EXPECT_NE(entry("rawHTML", "document.css").find("color: blue"), std::string::npos);
    EXPECT_NE(entry("rawHTML", "chapter-1.xhtml").find("href=\"document.css\""), std::string::npos);
    // A document without style elements gets no such sheet, not even an empty one.
    EXPECT_EQ(entry("plain", "document.css"), "");
}

TEST(EpubBooks, KeywordsAndAuthorsBecomeOneSubjectAndOneCreatorEach)
{
    // The exact list shows that keywords are split into single subjects, without spaces around
    // them and in their order.
    EXPECT_EQ(allMatches(entry("hostile", "content.opf"), R"~(<dc:subject>([^<]*)</dc:subject>)~"),
              (std::vector<std::string>{"x", "y", "z"}));
    // Authors on continuation lines are creators of their own.
    EXPECT_EQ(allMatches(entry("hostile", "content.opf"),
                         R"~(<dc:creator id="creator\d">([^<]*)</dc:creator>)~"),
              (std::vector<std::string>{"A &amp; B &lt;ab@example.com&gt;", "Ben Okafor"}));
}

TEST(EpubBooks, TheBooksLanguageIsTheDocumentsOrEnglish)
{
    const struct {
        const char *book;
        const char *language;
    } cases[] = {{"chapters", "de-CH"}, {"plain", "en"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.book);
        EXPECT_EQ(
            allMatches(entry(c.book, "content.opf"), R"~(<dc:language>([^<]*)</dc:language>)~"),
            (std::vector<std::string>{c.language}));
    }
    // The content documents say the same language as the package.
    for (const char *file : {"chapter-1.xhtml", "chapter-2.xhtml"})
        EXPECT_NE(entry("chapters", file).find("lang=\"de-CH\""), std::string::npos) << file;
}

// A chapter starts a file of its own, which readers start on a new page: its heading stays on
// the page of its text.
TEST(EpubBooks, AChapterHeadingStaysWithItsText)
{
    const std::string css = entry("chapters", "stylesheet.css");
    // Proves that the sheet was found and has a rule for h1. On an empty text, the two checks for
    // absence below would pass for nothing.
    ASSERT_NE(css.find("h1 {"), std::string::npos) << css;
    // The older and the newer property are both looked for, since either could part a heading from
    // its text.
    EXPECT_EQ(css.find("page-break-after: always"), std::string::npos) << css;
    EXPECT_EQ(css.find("break-after: page"), std::string::npos) << css;
}

TEST(EpubBooks, ManifestListsEveryCopiedImageByItsLastExtensionAndNothingElse)
{
    const auto entries = readArchive(book("images").bytes);
    ASSERT_TRUE(entries);
    std::set<std::string> archived;
    for (const Entry &e : *entries) {
        if (e.name.starts_with("images/")) archived.insert(e.name);
    }
    // Covers the cases that decide a type or a name: capitals in the extension, several dots, and
    // a name with underscores. The archive is compared with this set and the manifest with the map
    // below, so a file missing from either side shows.
    const std::set<std::string> expected = {"images/pic.png",     "images/picx.png",
                                            "images/photo.jpeg",  "images/camera.jpg",
                                            "images/SHOUT.PNG",   "images/my.holiday.photo.gif",
                                            "images/drawing.svg", "images/we_ird_name.png"};
    EXPECT_EQ(archived, expected);

    const std::string package = entry("images", "content.opf");
    std::map<std::string, std::string> items;
    // Only items with an id of "image" and a number are collected. An image listed under another
    // kind of id would be missing from the map and fail the comparison.
    const std::regex item(R"~(<item id="image\d+" href="([^"]*)" media-type="([^"]*)"/>)~");
    for (auto it = std::sregex_iterator(package.begin(), package.end(), item);
         it != std::sregex_iterator(); ++it)
        items[(*it)[1].str()] = (*it)[2].str();
    const std::map<std::string, std::string> typed = {
        {"images/pic.png", "image/png"},         {"images/picx.png", "image/png"},
        {"images/photo.jpeg", "image/jpeg"},     {"images/camera.jpg", "image/jpeg"},
        {"images/SHOUT.PNG", "image/png"},       {"images/my.holiday.photo.gif", "image/gif"},
        {"images/drawing.svg", "image/svg+xml"}, {"images/we_ird_name.png", "image/png"}};
    EXPECT_EQ(items, typed);
}

TEST(EpubBooks, ImagesNotCopiedAreReportedAndShownAsText)
{
    const auto &notes = book("images").notes;
    const std::string root = shelf().imagesRoot;
    // Each source is written as the note must quote it, the absolute path under the root included,
    // and is paired with a part of the reason.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"../outside.png", "outside the document's folder"},
        {root + "/outside.png", "outside the document's folder"},
        {"http://example.com/remote.png", "not a local file"},
        {"missing.png", "not found"},
        {"link.png", "outside the document's folder"},
        {"folder.png", "not a regular file"},
        {"notes.txt", "not an image"},
        {"gone.png", "not found"},
    };
    // The equal count, together with the search for each pair below, leaves no room for a note
    // about an image that was copied.
    EXPECT_EQ(notes.size(), expected.size()) << ::testing::PrintToString(notes);
    for (const auto &[source, reason] : expected) {
        bool found = false;
        // Source and reason have to be in the same note, so another image's reason can't stand in.
        // The quotation marks keep a source from matching inside a longer path.
        for (const std::string &note : notes)
            found = found || (note.find("\"" + source + "\"") != std::string::npos &&
                              note.find(reason) != std::string::npos);
        EXPECT_TRUE(found) << source << ": " << reason << " in " << ::testing::PrintToString(notes);
    }
    const std::string xhtml = contentDocuments(book("images").bytes);
    EXPECT_NE(xhtml.find("<span class=\"image-not-in-book\">missing</span>"), std::string::npos);
    EXPECT_NE(xhtml.find("src=\"images/my.holiday.photo.gif\""), std::string::npos);
    // The refused path must be gone from the text altogether, not just from a src attribute.
    EXPECT_EQ(xhtml.find("outside.png"), std::string::npos);
    EXPECT_EQ(xhtml.find("example.com"), std::string::npos);
}

TEST(EpubBooks, CommandReportsTheImagesItLeftOut)
{
    const ScratchFolder folder("epub-left-out");
    const std::string document =
        folder.write("pictured.md", "Title: Pictured\n\n![A picture](lighthouse.jpg)\n");
    const std::string out = (folder.path() / "pictured.epub").string();
    const auto run =
        tolv::testing::run_program(TOLV_CONVERTER, {"-t", "epub", "-o", out, document});
    // A missing picture is reported on standard error but isn't a failure: the command still ends
    // with 0.
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("tolv: image \"lighthouse.jpg\" is not in the book: not found"),
              std::string::npos)
        << run.err;
}

// The example ships its picture: the command leaves nothing out and the book holds it.
TEST(EpubBooks, CommandPutsTheExamplesPictureInTheBook)
{
    // The check for a missing note comes with a check of the manifest below, because silence alone
    // wouldn't show that the picture was included.
    EXPECT_EQ(book("everyFeature").commandErrors.find("is not in the book"), std::string::npos)
        << book("everyFeature").commandErrors;
    EXPECT_NE(entry("everyFeature", "content.opf")
                  .find("href=\"images/lighthouse.svg\" media-type=\"image/svg+xml\""),
              std::string::npos);
}

TEST(EpubBooks, EightExportsOnEightThreadsEachGiveABookOfTheirOwn)
{
    std::set<std::string> identifiers;
    for (int i = 1; i <= 8; ++i) {
        const std::string name = "thread" + std::to_string(i);
        SCOPED_TRACE(name);
        ASSERT_FALSE(book(name).bytes.empty()) << book(name).error;
        EXPECT_EQ(bookFaults(book(name).bytes), "");
        // Every export must have the same text as the first, so content mixed up between threads
        // would show here. The identifiers, compared separately, are what must differ.
        EXPECT_EQ(contentDocuments(book(name).bytes), contentDocuments(book("thread1").bytes));
        // at(0) throws if the package has no identifier, which fails the test instead of reading
        // past the end of an empty vector.
        identifiers.insert(
            allMatches(entry(name, "content.opf"), R"~(<dc:identifier id="BookId">([^<]*)<)~")
                .at(0));
    }
    // The set drops duplicates, so eight values mean that no two threads produced the same
    // identifier.
    EXPECT_EQ(identifiers.size(), 8u);
}

} // namespace
