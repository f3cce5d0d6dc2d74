// Making an ePub book: images, the files derived from the HTML, the archive.
#include "richtext/epub.h"

#include <ctime>
#include <exception>
#include <string_view>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/temporary_folder.h"
#include "platform/user_defaults.h"
#include "platform/uuid.h"
#include "richtext/epub_archive.h"
#include "richtext/epub_chapters.h"
#include "richtext/epub_html.h"
#include "richtext/epub_images.h"
#include "richtext/epub_style_sheets.h"
#include "xslt/xslt_handler.h"

namespace tolv::richtext {

namespace {

using platform::String;
using platform::StringView;

// Shared by three failures: preparing the HTML, turning it into XHTML, and splitting that into
// chapters.
constexpr std::string_view kInvalidHTML =
    "The HTML of this document is not valid for exporting to ePub";

// Also serves as a marker: spineItems recognises a title page by this name on the first document.
constexpr std::string_view kTitlePageName = "title.xhtml";
constexpr std::string_view kMimetype = "application/epub+zip";
// The full-path here must match the name under which build stores the package file, or a reader
// cannot find the book's contents.
constexpr std::string_view kContainer =
    "<?xml version=\"1.0\"?><container version=\"1.0\" "
    "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles><rootfile "
    "full-path=\"content.opf\" "
    "media-type=\"application/oebps-package+xml\"/></rootfiles></container>";

std::string lowerCase(std::string text)
{
    // Only ASCII letters change, whatever the locale; other bytes pass through untouched.
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The package's modification time, in the form EPUB 3 asks for (UTC, seconds, "Z").
std::string modifiedStamp(std::time_t now)
{
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The form takes 20 characters for a four-digit year, so 32 leaves room for the terminator;
    // strftime returns 0 when the text does not fit.
    char text[32];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return std::string(text, length);
}

// The manifest's items of the content documents and images, and the spine in reading order.
std::string documentItems(const std::vector<BookDocument> &documents)
{
    std::string items;
    for (size_t i = 0; i < documents.size(); ++i) {
        // The ids count from 1 by position, and spineItems builds the same ones, so both must be
        // given the same list in the same order.
        items += "      <item id=\"text" + std::to_string(i + 1) + "\" href=\"" +
                 documents[i].name + "\" media-type=\"application/xhtml+xml\"";
        // An empty attribute is left out altogether rather than written as properties="".
        if (!documents[i].properties.empty())
            items += " properties=\"" + documents[i].properties + "\"";
        items += "/>\n";
    }
    return items;
}

// The documents in their order; a contents page (the navigation document) follows the title
// page, or opens the book when it has none.
std::string spineItems(const std::vector<BookDocument> &documents, bool contentsPage)
{
    const std::string contents = contentsPage ? "      <itemref idref=\"nav\"/>\n" : "";
    const bool titled = !documents.empty() && documents.front().name == kTitlePageName;
    // With a contents page, a title page and two chapters give text1, nav, text2, text3; without
    // the title page the order is nav, text1, text2. An empty list still yields nav alone.
    std::string spine = titled ? "" : contents;
    for (size_t i = 0; i < documents.size(); ++i) {
        spine += "      <itemref idref=\"text" + std::to_string(i + 1) + "\"/>\n";
        if (i == 0 && titled) spine += contents;
    }
    return spine;
}

std::string imageItems(const std::vector<BookImage> &images)
{
    std::string items;
    for (size_t i = 0; i < images.size(); ++i) {
        // The href is the same entryName that build uses for the archive entry, which keeps
        // manifest and archive in step.
        items += "      <item id=\"image" + std::to_string(i + 1) + "\" href=\"" +
                 images[i].entryName + "\" media-type=\"" + images[i].mediaType + "\"/>\n";
    }
    return items;
}

// One transformation; nothing when it fails or gives an empty text.
std::optional<std::string> transform(const String &html, const std::string &sheet)
{
    XSLTHandler handler;
    auto result = handler.parseStringWithStyleSheet(html, platform::fromUTF8(sheet));
    if (!result || result->empty()) return std::nullopt;
    return platform::toUTF8(*result);
}

std::string bookCSS()
{
    auto css = platform::UserDefaults::standardUserDefaults().stringForKey("styleSheet.css");
    // An empty style sheet in the defaults counts as none, so the built-in one is used.
    return css && !css->empty() ? *css : std::string(builtInBookCSS());
}

// Takes the result by value so that notes gathered before the failure travel back with the error,
// while any book is dropped.
EpubResult fail(EpubResult result, std::string error)
{
    result.book.reset();
    result.error = std::move(error);
    return result;
}

// Runs the steps in order and stops at the first failure. Images are gathered first, and the HTML
// that comes out of that step feeds every later transformation. The package file is derived last,
// because its manifest and spine need the final list of documents and images.
EpubResult build(StringView html, StringView baseURL, const EpubOptions &options)
{
    EpubResult result;
    platform::TemporaryFolder folder("tolv-epub");
    if (!folder.valid())
        return fail(std::move(result), "cannot make a private folder for the book");

    const auto ready = bookReadyHTML(platform::toUTF8(html));
    if (!ready) return fail(std::move(result), std::string(kInvalidHTML));
    const std::string documentFolder = documentFolderForBaseURL(platform::toUTF8(baseURL));
    GatheredImages gathered =
        gatherBookImages(platform::fromUTF8(*ready), documentFolder, options.imageFolders);
    // Moved before the remaining steps, so a later failure still reports them.
    result.notes = std::move(gathered.notes);

    const auto uuid = platform::UUID::randomVersion4();
    if (!uuid) return fail(std::move(result), "no random source for the book's identifier");
    // The same identifier goes into the NCX and the package file, which EPUB requires to agree.
    const std::string bookId = "urn:uuid:" + lowerCase(uuid->toString());
    // Read once, so the package's modification stamp and the time handed to the archive writer are
    // the same.
    const std::time_t now = std::time(nullptr);

    std::vector<std::string> bookImages;
    for (const BookImage &image : gathered.images) bookImages.push_back(image.entryName);

    const auto xhtml = transform(gathered.html, xhtmlStyleSheet(bookImages));
    if (!xhtml) return fail(std::move(result), std::string(kInvalidHTML));
    auto chapters = splitIntoChapters(*xhtml);
    if (!chapters) return fail(std::move(result), std::string(kInvalidHTML));
    // The title page, when the metadata names a title or an author, comes first.
    XSLTHandler titleHandler;
    // Called directly instead of through transform, because an empty result is valid here and
    // means no title page, while transform would report it as a failure.
    const auto titlePage = titleHandler.parseStringWithStyleSheet(
        gathered.html, platform::fromUTF8(titlePageStyleSheet()));
    if (!titlePage) return fail(std::move(result), "cannot make the book's title page");
    const auto ncx = transform(gathered.html, ncxStyleSheet(bookId));
    const auto nav = transform(gathered.html, navStyleSheet());
    if (!ncx || !nav) return fail(std::move(result), "cannot derive the book's navigation files");
    // The navigation files are derived from the undivided HTML, so their links must be redirected
    // to the documents the split produced. This has to happen before the chapter documents are
    // moved out of chapters below.
    const std::string ncxText = pointIntoChapters(*ncx, *chapters);
    const std::string navText = pointIntoChapters(*nav, *chapters);
    std::vector<BookDocument> documents;
    // Pushed before the chapters, so the title page becomes text1 and spineItems finds it at the
    // front.
    if (!titlePage->empty())
        documents.push_back({std::string(kTitlePageName), platform::toUTF8(*titlePage), ""});
    for (BookDocument &document : chapters->documents) documents.push_back(std::move(document));
    std::string items = documentItems(documents) + imageItems(gathered.images);
    // The same condition decides below whether document.css is archived; the two must change
    // together, or the manifest and the archive would disagree.
    if (!chapters->documentCss.empty())
        items +=
            "      <item id=\"document-css\" href=\"document.css\" media-type=\"text/css\"/>\n";
    const auto package =
        transform(gathered.html, packageStyleSheet(bookId, modifiedStamp(now), items,
                                                   spineItems(documents, options.contentsPage)));
    if (!package) return fail(std::move(result), "cannot derive the book's package file");
    const std::string css = bookCSS();

    // The EPUB container format wants mimetype to be the first entry and stored uncompressed, so
    // nothing may be placed ahead of it. The navigation document is archived even when no contents
    // page is asked for; that option affects only the spine.
    std::vector<ArchiveEntry> entries = {
        {"mimetype", kMimetype, true},    {"META-INF/container.xml", kContainer, false},
        {"content.opf", *package, false}, {"nav.xhtml", navText, false},
        {"toc.ncx", ncxText, false},      {"stylesheet.css", css, false},
    };
    if (!chapters->documentCss.empty())
        entries.push_back({"document.css", chapters->documentCss, false});
    for (const BookDocument &document : documents)
        entries.push_back({document.name, document.xhtml, false});
    for (const BookImage &image : gathered.images)
        entries.push_back({image.entryName, image.bytes, false});

    const std::string archivePath = folder.path() + "/tolv.epub";
    std::string error;
    if (!writeBookArchive(archivePath, entries, now, error)) return fail(std::move(result), error);
    // Read while the temporary folder object is still in scope, as the archive lies inside it.
    result.book = platform::readFileBytes(archivePath);
    if (!result.book) return fail(std::move(result), "cannot read the archive back");
    return result;
}

} // namespace

EpubResult makeEpub(StringView html, StringView baseURL, const EpubOptions &options)
{
    try {
        return build(html, baseURL, options);
    } catch (const std::exception &exception) {
        // A fresh result: notes collected before the exception are lost with build's own, and only
        // the error is returned.
        EpubResult result;
        result.error = std::string("cannot make the book: ") + exception.what();
        return result;
    }
}

std::optional<std::string> ePubWithBaseURL(StringView html, StringView baseURL)
{
    EpubResult result = makeEpub(html, baseURL);
    // Notes are logged whether or not the book was made; on failure the error follows them and the
    // caller gets an empty optional.
    for (const std::string &note : result.notes) platform::log(note);
    if (!result.book) platform::log(result.error);
    // A member of a local is not moved implicitly on return, so without std::move the whole book
    // would be copied.
    return std::move(result.book);
}

} // namespace tolv::richtext
