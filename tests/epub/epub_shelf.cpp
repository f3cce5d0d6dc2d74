/*
 * Makes a set of sample books once per process and has them checked together, so that many tests
 * can share the slow work. Most samples start as Markdown text, become HTML in htmlOf, go through
 * makeEpub and are stored by shelve; two are made by running the command. The first call of shelf
 * builds everything in one scratch folder, and shelfVerdict asks for the shelf itself, so callers
 * may begin with either. A failed export is kept with its error and no bytes, and is then not
 * given to the checker.
 */
#include "epub_shelf.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <zip.h>

#include "document/tolv_string.h"
#include "run_program.h"

namespace tolv::epubtest {

namespace {

namespace fs = std::filesystem;

// Also the number of books named thread1 to thread8, of which isJudged picks two.
constexpr int kThreads = 8;

// Made at the first call and then shared, so the files written by one helper are found by the
// others.
const ScratchFolder &scratch()
{
    static const ScratchFolder folder("shelf");
    return folder;
}

// Each call has its own document, which lets the threads in makeShelf call it side by side. The
// extensions are set before the conversion because they decide how the text is read.
platform::String htmlOf(const std::string &text, int flags = FLAG_SMART | FLAG_NOTES)
{
    auto document = TolvString::initWithString(platform::fromUTF8(text));
    document->setExtensions(flags);
    return document->completeHTML();
}

// The book's entries again, without its first chapter (libzip keeps the order and the methods).
std::string withoutContentDocument(const ShelvedBook &book, const fs::path &path)
{
    const auto entries = readArchive(book.bytes);
    if (!entries) return {};
    int code = 0;
    // Truncating means that an old archive at this path adds no entries to the new one.
    zip_t *archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) return {};
    for (const Entry &entry : *entries) {
        if (entry.name == "chapter-1.xhtml") continue;
        // The zero tells libzip that it does not own the bytes. It reads them only when the
        // archive is closed, so the entries must stay alive and unchanged until then.
        zip_source_t *source =
            zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index =
            source ? zip_file_add(archive, entry.name.c_str(), source, 0) : -1;
        // A source belongs to the archive only once it has been added. After a failure it must be
        // freed here, and the archive is discarded so that nothing is written.
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return {};
        }
        // Left to itself, libzip may compress an entry. EPUB wants its mimetype entry stored, so
        // losing that would add a second defect beside the missing chapter.
        if (entry.stored)
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    // The file is written by the close, so only its success gives a path. An empty path tells
    // shelfVerdict that there is no broken book.
    return zip_close(archive) == 0 ? path.string() : std::string();
}

// Path, notes and error are filled in even when there is no book; empty bytes are the sign of
// failure. The file stream is a temporary and closes at the end of its statement, so the file is
// complete when the path is used.
ShelvedBook shelve(const std::string &name, const richtext::EpubResult &result)
{
    ShelvedBook book;
    book.path = (scratch().path() / (name + ".epub")).string();
    book.notes = result.notes;
    book.error = result.error;
    if (result.book) {
        book.bytes = *result.book;
        std::ofstream(book.path, std::ios::binary) << book.bytes;
    }
    return book;
}

// The images document: its folder "doc" inside the shelf's "pictures" folder, with files of
// every kind the export meets.
std::string makeImagesDocument(const fs::path &root)
{
    // The files are written by names relative to the scratch folder, but the links and absolute
    // paths below use root. So root must be the "pictures" folder of that same scratch folder.
    const ScratchFolder &s = scratch();
    const std::string png = fixtureImage("tiny.png");
    s.write("pictures/outside.png", png);
    s.write("pictures/doc/pic.png", png);
    s.write("pictures/doc/sub/pic.png", png);
    s.write("pictures/doc/photo.jpeg", fixtureImage("tiny.jpg"));
    s.write("pictures/doc/camera.jpg", fixtureImage("tiny.jpg"));
    s.write("pictures/doc/SHOUT.PNG", png);
    s.write("pictures/doc/my.holiday.photo.gif", fixtureImage("tiny.gif"));
    s.write("pictures/doc/drawing.svg", fixtureImage("tiny.svg"));
    s.write("pictures/doc/we'ird$name.png", png);
    s.write("pictures/doc/notes.txt", "not an image");
    // A folder with an image's extension, so the name alone would pass for a picture.
    fs::create_directories(root / "doc" / "folder.png");
    // The link itself lies inside the document's folder, but the file it leads to is outside.
    fs::create_symlink(root / "outside.png", root / "doc" / "link.png");
    const std::string outside = (root / "outside.png").string();
    const std::string inside = (root / "doc" / "pic.png").string();
    return "Title: Pictures\n\n"
           "# Pictures\n\n"
           "![relative](pic.png)\n\n"
           "![same name elsewhere](sub/pic.png)\n\n"
           "![parent folder](../outside.png)\n\n"
           "![absolute outside](" +
           outside +
           ")\n\n"
           "![absolute inside](" +
           inside +
           ")\n\n"
           "![file URL](file://" +
           inside +
           ")\n\n"
           "![remote](http://example.com/remote.png)\n\n"
           "![missing](missing.png)\n\n"
           "![jpeg](photo.jpeg)\n\n"
           "![jpg](camera.jpg)\n\n"
           "![upper case](SHOUT.PNG)\n\n"
           "![two dots](my.holiday.photo.gif)\n\n"
           "![drawing](drawing.svg)\n\n"
           "![odd name](we'ird$name.png)\n\n"
           "![link out](link.png)\n\n"
           "![a folder](folder.png)\n\n"
           "![not an image](notes.txt)\n\n"
           "Text with an inline ![icon](my.holiday.photo.gif) image and an inline "
           "![gone](gone.png) one.\n";
}

// Holds links to places a book cannot contain, such as a neighbouring file and a file URL, beside
// mail and web links that may stay. The broken book is made from this one too.
const char *const kPlain =
    "Just a paragraph of text, with no title and no heading.\n\n"
    "Links: [another file](other.md), [up](../up.html#x), [a file URL](file:///etc/hosts), "
    "[mail](mailto:a@example.com) and [the web](https://example.com/a?b=c).\n";

// Puts characters that matter to XML into the title, the authors and a heading, with the ends of a
// CDATA section and a comment among them. The literals are split after some escapes because a hex
// escape takes in every hex digit that follows: \xAF and then c would be read as one number.
const char *const kHostile =
    "Title: <Tom & \"Jerry\"> 'quoted' ]]> -- & more\n"
    "Author: A & B <ab@example.com>\n"
    "    Ben Okafor\n"
    "Keywords: x, y,z\n\n"
    "# a < b & c > d \"quoted\" 'single' ]]> -->\n\n"
    "Text with <, >, &, &amp;, &#x1F600;, `code <b> & </b>` and a note[^n].\n\n"
    "## \xC3\x9Cn\xC3\xAF"
    "c\xC3\xB6"
    "d\xC3\xA9 \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC \xE2\x80\x94 "
    "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA \xF0\x9F\x8E\x89\n\n"
    "Non-breaking\xC2\xA0space, a zero\xE2\x80\x8Bwidth space and a tab\there.\n\n"
    "## Colons: in: ids\n\n"
    "# 2024\n\n"
    "A heading of digits has no id of its own.\n\n"
    "[^n]: The note with \"quotes\" & a < b.\n";

// Raw HTML as writers use it, with scripts and remote content: the book must still be sound.
const char *const kRawHTML =
    "Title: Raw HTML\n\n"
    "# Everyday HTML\n\n"
    "A&nbsp;space, &copy; 2024, &hellip; line<br>break and <b>unclosed bold\n\n"
    "<hr>\n\n"
    "<img src=\"a.png\"> and <img alt=\"second\" src=\"a.png\" width=\"50%\" "
    "srcset=\"http://example.com/a.png 2x\">\n\n"
    "<p onclick=x onmouseover=\"y\">click</p>\n\n"
    "[l](javascript:alert(1)) [m](#nowhere) a<wbr>b\n\n"
    "<iframe src=http://example.com/></iframe> <iframe src=\"local.html\">fallback</iframe>\n\n"
    "<embed src=\"http://example.com/e.swf\"> <object data=\"http://example.com/o\"><param name=a "
    "value=b>object</object>\n\n"
    "<video src=\"http://example.com/v.mp4\" controls><source src=\"http://example.com/v.webm\">"
    "<track src=\"t.vtt\">video</video> <audio src=\"http://example.com/a.mp3\">audio</audio>\n\n"
    "<script>alert(1)</script><noscript>no script</noscript>\n\n"
    "<form action=\"http://example.com/\"><input name=q><button>Go</button></form>\n\n"
    "<font color=red>font</font> <center>centre</center> <a href=\"http://example.com\" "
    "target=_blank>web</a>\n\n"
    "<base href=\"http://example.com/\"> <link rel=stylesheet href=\"http://example.com/s.css\">"
    "<meta http-equiv=\"refresh\" content=\"0;url=http://example.com/\">\n\n"
    "<style>p { background: url(http://example.com/bg.png); }</style>\n<style>p { color: blue; "
    "}</style>\n\n"
    "<div style=\"background:url(http://example.com/b.png)\">bg</div>\n\n"
    "<svg viewBox=\"0 0 10 10\" onload=\"alert(1)\"><image "
    "href=\"http://example.com/i.png\"/></svg>\n\n"
    "<p id=\"twice\">one</p><p id=\"twice\">two</p>\n\n"
    "<table border=1><tr><td colspan=2 width=50>cell</td></tr></table>\n\n"
    "<p>Inline <div>block in a paragraph</div> after</p>\n\n"
    "<ul><li>item<li>item two</ul>\n";

// A book of chapters: text before the first, sections inside them, links and notes that reach
// across chapters, and the metadata of a title page with two authors.
const char *const kChapters =
    "Title: Three Chapters\n"
    "Subtitle: A Test\n"
    "Author: Ada Rivers\n"
    "    Ben Okafor\n"
    "Date: 2026-05-01\n"
    "Language: de-CH\n\n"
    "Before the first chapter.\n\n"
    "# One\n\n"
    "Chapter one, with a note[^n] and a link to [the third](#three).\n\n"
    "## One inside\n\n"
    "Text.\n\n"
    "# Two\n\n"
    "Back to [the first](#one) and [its section](#oneinside); [here](#two).\n\n"
    "# Three\n\n"
    "The end.\n\n"
    "[^n]: The note, in a file of its own.\n";

Shelf makeShelf()
{
    Shelf result;
    const ScratchFolder &s = scratch();

    // The every-feature example through the command, as users make a book.
    {
        ShelvedBook book;
        book.path = (s.path() / "everyFeature.epub").string();
        // The error output is kept whatever the status. A status other than zero leaves the bytes
        // empty and puts the number in the error.
        const auto run = tolv::testing::run_program(
            TOLV_CONVERTER, {"-t", "epub", "-o", book.path,
                             std::string(TOLV_SOURCE_DIR) + "/examples/every-feature.md"});
        book.commandErrors = run.err;
        if (run.status == 0)
            book.bytes = readFile(book.path);
        else
            book.error = "tolv exited with " + std::to_string(run.status);
        result.books["everyFeature"] = book;
    }
    // The same with a table of contents: a contents page.
    {
        ShelvedBook book;
        book.path = (s.path() / "contents.epub").string();
        const auto run = tolv::testing::run_program(
            TOLV_CONVERTER, {"--toc", "-t", "epub", "-o", book.path,
                             std::string(TOLV_SOURCE_DIR) + "/examples/every-feature.md"});
        book.commandErrors = run.err;
        if (run.status == 0)
            book.bytes = readFile(book.path);
        else
            book.error = "tolv exited with " + std::to_string(run.status);
        result.books["contents"] = book;
    }

    const fs::path root = s.path() / "pictures";
    result.imagesRoot = root.string();
    // Must run before the export below, which reads the picture files from the disk.
    const std::string images = makeImagesDocument(root);
    // The base is the inner folder and no other folder is allowed, so outside.png counts as
    // outside the document.
    result.books["images"] = shelve(
        "images", richtext::makeEpub(htmlOf(images), platform::fromUTF8((root / "doc").string())));
    result.books["plain"] = shelve("plain", richtext::makeEpub(htmlOf(kPlain), u"."));
    // Written first, since the raw HTML names a.png and the export looks for it in this folder.
    s.write("raw/a.png", fixtureImage("tiny.png"));
    result.books["rawHTML"] =
        shelve("rawHTML", richtext::makeEpub(htmlOf(kRawHTML),
                                             platform::fromUTF8((s.path() / "raw").string())));
    result.books["hostile"] = shelve("hostile", richtext::makeEpub(htmlOf(kHostile), u"."));
    result.books["chapters"] = shelve("chapters", richtext::makeEpub(htmlOf(kChapters), u"."));
    // The same text as the book before the last, but with FLAG_NO_LABELS added to the usual flags.
    result.books["unlabelled"] = shelve(
        "unlabelled",
        richtext::makeEpub(htmlOf(kHostile, FLAG_SMART | FLAG_NOTES | FLAG_NO_LABELS), u"."));

    // Needs the plain book on the shelf already: the map's brackets would otherwise add an empty
    // one under that name.
    result.brokenPath = withoutContentDocument(result.books["plain"], s.path() / "broken.epub");

    // Eight exports at once, each from its own conversion.
    const std::string everyFeature =
        readFile(fs::path(TOLV_SOURCE_DIR) / "examples" / "every-feature.md");
    // Full size before any thread starts. Each thread writes only its own element and the vector
    // never moves, so no lock is needed.
    std::vector<richtext::EpubResult> made(kThreads);
    {
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            // The index is captured by value because the loop goes on changing it. The references
            // hold because the threads are joined before their targets go.
            threads.emplace_back([&made, &everyFeature, i] {
                made[i] = richtext::makeEpub(
                    htmlOf(everyFeature),
                    platform::fromUTF8(std::string(TOLV_SOURCE_DIR) + "/examples"));
            });
        }
        // The results may be read only after this, and destroying a thread that was not joined
        // would end the program.
        for (auto &thread : threads) thread.join();
    }
    for (int i = 0; i < kThreads; ++i) {
        const std::string name = "thread" + std::to_string(i + 1);
        result.books[name] = shelve(name, made[i]);
    }

    return result;
}

} // namespace

// Two of the threads' books stand for all eight in the check; every other name is judged.
bool isJudged(const std::string &name)
{
    return !name.starts_with("thread") || name == "thread1" || name == "thread2";
}

const Verdict &shelfVerdict()
{
    // The checker gets all the paths in one call, and the result is kept, so later callers do not
    // run it again.
    static const Verdict verdict = [] {
        Verdict made;
        std::vector<std::string> judged;
        for (const auto &[name, book] : shelf().books) {
            if (!book.bytes.empty() && isJudged(name)) judged.push_back(book.path);
        }
        // The broken book goes along with the sound ones, as a sample in which the checker has
        // something to find.
        if (!shelf().brokenPath.empty()) judged.push_back(shelf().brokenPath);
        made.check = runEpubCheck(judged, made.skipReason);
        return made;
    }();
    return verdict;
}

const Shelf &shelf()
{
    // The first caller builds the shelf while others wait, and the reference stays valid until the
    // program ends. Nothing that makeShelf runs, in its threads either, may call this function, or
    // it would wait for itself.
    static const Shelf made = makeShelf();
    return made;
}

} // namespace tolv::epubtest
