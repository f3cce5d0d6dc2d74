// tolv_string.h — TolvString, one Tolv document: its source text and its converted forms.
//
// Made through the static initialisers (each starts from the defaults of init()):
//   init()                                   no text; extensions FLAG_SMART | FLAG_NOTES;
//                                            readonly; empty htmlmap
//   initWithString(text)                     a private copy of the text, editable
//   initWithMutableStringPointer(text)       shares the caller's text object, editable
//   initWithStringPointer(text)              shares the caller's text object, readonly
//   initWithOPML(text)                       initWithOPMLPathToStylesheet with the bundle's
//                                            "opml2tolv.xslt"
//   initWithOPMLPathToStylesheet(text, path) the text transformed by the style sheet, or the
//                                            text itself when the transformation gives
//                                            nothing (not XML, a failing sheet, no output)
//   initWithHTML(html)                       the HTML turned into Tolv text by the bundle's
//                                            "tolv.xslt" (the HTML itself when that fails)
//
// Conversions: updateConvertedStringForType(format) converts `string` with `extensions` plus
// the flags of the Critic mode and caches the result per format; convertedStringForType reads
// the cache; completeHTML and snippetHTML convert to HTML and wrap or unwrap the page.
//
// Critic modes (highlightCriticMarkup): 0 none, 1 highlight (accept + reject flags), 2 reject,
// 3 accept. Under highlighting, HTML shows the changes highlighted and so does RTF, which is
// made from that HTML page; the library's other formats show the text with the changes
// rejected.
//
// RTF: rtfForHTML() reads completeHTML() with the rich-text layer's HTML importer into
// attributed text; updateConvertedStringForType(RTF_FORMAT) stores it as rtfString(), and
// rtfData() writes it as RTF (tolv_string_rtf.cpp).
//
// The user default "addMathJax" puts a metadata line loading MathJax in front of the text
// (see mathjax.h for where the loader is taken from, and the "mathJaxURL" default).
//
// Object properties (texts, the mutable text and table-of-contents objects, the statistics
// numbers) are read and written atomically; scalar properties are plain fields. No method
// throws: failures are logged with one fixed line and answer nothing.
#ifndef TOLV_DOCUMENT_TOLV_STRING_H
#define TOLV_DOCUMENT_TOLV_STRING_H

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "document/guarded_property.h"
#include "document/heading_record.h"
#include "document/metadata_pair.h"
#include "platform/text.h"
#include "richtext/attributed_string.h"
#include "richtext/rtf_pictures.h"
#include "tolv/bounded_read.h"
#include "tolv/compat.h"

namespace tolv {

class TolvString : public std::enable_shared_from_this<TolvString> {
public:
    using String = platform::String;
    using MutableText = std::shared_ptr<String>;
    using Text = std::optional<String>;
    using StringView = platform::StringView;

    // The critic modes of highlightCriticMarkup.
    enum CriticMode : int32_t {
        CriticNone = 0,
        CriticHighlight = 1,
        CriticReject = 2,
        CriticAccept = 3,
    };

    static constexpr int32_t kDefaultExtensions = FLAG_SMART | FLAG_NOTES;

    // ---- Initialisers ----
    static std::shared_ptr<TolvString> init();
    static std::shared_ptr<TolvString> initWithString(const String &text);
    static std::shared_ptr<TolvString> initWithMutableStringPointer(MutableText text);
    static std::shared_ptr<TolvString> initWithStringPointer(MutableText text);
    static std::shared_ptr<TolvString> initWithOPML(const String &text);
    static std::shared_ptr<TolvString> initWithOPMLPathToStylesheet(const String &text,
                                                                    const String &styleSheetPath);
    static std::shared_ptr<TolvString> initWithHTML(const String &html);

    ~TolvString();
    TolvString(const TolvString &) = delete;
    TolvString &operator=(const TolvString &) = delete;

    // ---- Class methods ----
    static bool isStillParsing();
    static bool canBeginParse();

    // ---- Conversion and version ----
    void updateConvertedStringForType(int type);
    Text convertedStringForType(int type) const;
    String completeHTML();
    String snippetHTML();
    static Text tolvVersion();
    bool hasMetadata();

    // ---- Rich text (tolv_string_rtf.cpp) ----
    // Attributed text from completeHTML, or none when the page cannot be read.
    std::optional<richtext::AttributedString> rtfForHTML();
    // The document as RTF (rtfForHTML written by richtext/rtf_writer.h); none on failure.
    // Images are embedded as `pictures` gives them, and written as their alt text without it.
    std::optional<std::string> rtfData(richtext::RtfPictureFiles *pictures = nullptr);
    std::optional<richtext::AttributedString> rtfString() const { return rtfString_.get(); }
    void setRtfString(std::optional<richtext::AttributedString> value)
    {
        rtfString_.set(std::move(value));
    }

    // ---- Export ----
    // The document as an EPUB 3 book (completeHTML packed by richtext/epub.h), relative image
    // sources resolved against `baseURL` (a file URL, or the document's folder); nothing on
    // failure (also when the document cannot be converted: kUnconvertedDocument), with the
    // reason and the images left out in the log. In tolv_string_epub.cpp.
    std::optional<std::string> ePubWithBaseURL(const String &baseURL);
    static constexpr const char *kUnconvertedDocument =
        "the document cannot be converted (its parse was abandoned or memory ran out)";

    // ---- Metadata (metadata_services.cpp) ----
    // The block runs from the start to the first blank line (a line of spaces and tabs, CRLF
    // included), as the grammar reads it. Keys come from the library in label form; a lookup
    // that fails (no block, no such key, an empty key, a parse the library abandoned) answers
    // none, and no list holds an empty entry.
    std::optional<std::vector<String>> metaKeys();
    Text metaForKey(const String &key);
    Text title();
    std::optional<std::vector<String>> tags();
    std::optional<std::vector<MetadataPair>> metaKeysAndValues();
    static String metaDataFromKeysAndValues(const std::vector<MetadataPair> &pairs);
    platform::Range rangeOfMetaData();
    // Adds the pair at the top, or replaces the value of a key of the same label in place. A
    // key the grammar would not read as one ("", ":::") is refused. Answers the edits made,
    // or none when nothing was changed (a read-only document, a refused key).
    std::optional<MetadataEdits> addMetadataForKey(const Text &value, const Text &key);
    // Every key line "key:\tvalue", every continuation line one tab and its text. None on a
    // read-only document or one without metadata.
    std::optional<MetadataEdits> cleanMetaData();

    // ---- Editing (text/editing.h computes the edits) ----
    // Makes an editing operation's edits on the text. A read-only document is left as it is:
    // the answer is false and the log says so.
    bool applyTextEdits(const text::TextEdits &edits);

    // ---- Table of contents (toc_services.cpp; headings as document/outline.h reads them) ----
    // The outline of the current text, stored in tocArray.
    void updateToCArray();
    // A copy of the outline, pruned to the records whose own section the expression matches
    // entirely (and their ancestors); the whole outline for an empty expression.
    HeadingList prunedToCArrayForQuery(const String &expression);
    // A copy of the outline, pruned to the sections that contain every word (split at single
    // spaces) as literal text, regardless of case. A search cut by the expression time limit
    // counts as no match.
    HeadingList tocArrayMatchingRegexp(const String &words);
    static void pruneToCArrayWithQuery(HeadingList &list, StringView text,
                                       const String &expression);
    // Removes the records whose own section does not hold the location (nor a descendant's).
    static void pruneToCArrayForLocation(HeadingList &list, int64_t location, int64_t textLength);
    // Position 0 is the outline's root; positions 1... index the lists downwards. Null for a
    // path shorter than two positions or one that leaves the outline.
    std::shared_ptr<HeadingRecord> tocHeadingForIndexPath(const std::vector<size_t> &path);
    // The heading whose own section holds the location; a heading's first character belongs
    // to it, and the end of the text to the last section.
    std::shared_ptr<HeadingRecord> tocHeadingForLocation(int64_t location);
    // Moves the sections (with their sub-sections) onto, before or after a heading (exactly
    // one given), shifting the levels of their heading lines only. False, with the text
    // unchanged, on a read-only document, when a record is not one of the current outline,
    // when the destination lies inside a moved section, or when a heading would pass level 6.
    bool moveToCSections(const HeadingList &sections, const std::shared_ptr<HeadingRecord> &onto,
                         const std::shared_ptr<HeadingRecord> &before,
                         const std::shared_ptr<HeadingRecord> &after);
    // Deletes the sections with their sub-sections; false as for a move.
    bool deleteToCSections(const HeadingList &sections);

    // ---- Statistics and paragraphs (statistics_services.cpp) ----
    // Words (runs between white space), lines holding something other than white space, and
    // characters counted as code points (an emoji is one). A call while another count runs on
    // the document returns at once.
    void updateStatistics();
    // Joins the lines of every plain paragraph after the metadata: lists, code, tables,
    // headings, quotes, HTML and link definitions stay as they are (text/editing.h). False on a
    // read-only document.
    bool cleanParagraphs();
    // Joins the lines of the paragraphs and block quotes inside the range; false for a range
    // past the text or a read-only document.
    bool unwrapParagraphsInRange(platform::Range range);
    // The same over the body: after the metadata when there is some.
    bool unwrapParagraphs();

    // ---- Merge and custom HTML (merge_services.cpp, custom_html.cpp) ----
    // The text is an index: each line that is not blank and does not begin with "#" names a
    // file in the folder of filePath; each four columns of its indentation demote the file's
    // headings (all of them, the first line's too) by one level, to level 6 at most. A name
    // must stay inside that folder unless `allowOutsideFolder`; only regular files up to
    // kMergeFileSizeLimit are read. Names that cannot be read are listed in `missing` (and
    // logged). None when filePath is not set.
    struct MergeResult {
        String text;
        std::vector<std::string> missing;  // the names as written, with the reason
        std::vector<std::string> included; // the paths of the files merged, links resolved
    };
    std::optional<MergeResult> tolvMergeString(bool allowOutsideFolder = false);
    // A merged file larger than this is refused: an index names chapters, not data sets, and a
    // cap keeps a mistaken name from filling the editor's memory. The bound of every read whose
    // length is not known beforehand (tolv/bounded_read.h).
    static constexpr uintmax_t kMergeFileSizeLimit = kMaxStreamedBytes;

    // The output of the program named by the user default "customExportString", given the text
    // as UTF-8 on its standard input. A setting that as a whole is the path of an executable
    // file (it holds a "/") is that program, run without arguments, blanks and all; any other
    // setting is split into the program and its arguments at runs of spaces and tabs, where a
    // backslash makes the next character (a space, a tab or a backslash) part of the word. A
    // leading "~/" is the home folder. No shell runs. The program runs in a process group of
    // its own, which is ended when it ends, times out or prints more than the output limit.
    struct CustomHtmlResult {
        bool succeeded = false;
        String html;    // the program's output (UTF-8) when it succeeded
        String message; // what failed, when it did
        int exitStatus = -1;
        bool timedOut = false;
        std::string standardError;
    };
    // A custom program still running after this long is killed: a preview that takes longer
    // than half a minute is stuck, and the editor must not hang with it.
    static constexpr std::chrono::milliseconds kCustomHtmlTimeout{30000};
    // A program printing more than this is stopped and the run fails: four times the largest
    // file a merge takes, far beyond the HTML of any document, while the page, held twice
    // (as bytes and as text), still fits in memory.
    static constexpr size_t kCustomHtmlOutputLimit = size_t{256} << 20;
    CustomHtmlResult customHtmlForText(std::chrono::milliseconds timeout = kCustomHtmlTimeout,
                                       size_t outputLimit = kCustomHtmlOutputLimit);
    static std::vector<std::string> splitCommandLine(const std::string &setting);
    // The program and its arguments for a setting, as customHtmlForText runs them.
    static std::vector<std::string> commandForSetting(const std::string &setting);

    // ---- Sync map (sync_map.cpp) ----
    // Recomputes htmlmap and htmlString for the format. While a computation runs, a request
    // schedules one retry of that format 0.2 seconds later on the platform scheduler; further
    // requests while the retry is pending are dropped. The map, the HTML and the multibyte
    // flag are published together under objectLock().
    void updateSyncMapForFormat(int format);
    void updateSyncMapForHTML() { updateSyncMapForFormat(HTML_FORMAT); }
    void setTimedSyncMap(int format = HTML_FORMAT);
    void delayedUpdateSyncMapForFormat(int format);
    void delayedUpdateSyncMapForHTML() { delayedUpdateSyncMapForFormat(HTML_FORMAT); }
    static constexpr std::chrono::milliseconds kSyncMapRetryDelay{200};

    // ---- Properties ----
    MutableText string() const { return string_.get(); }
    void setString(MutableText value) { string_.set(std::move(value)); }
    // The cached conversions, one per format of the library's format list; the named
    // properties are the formats a host asks for by name.
    Text htmlString() const { return convertedStringForType(HTML_FORMAT); }
    void setHtmlString(Text value) { setConvertedString(HTML_FORMAT, std::move(value)); }
    Text latexString() const { return convertedStringForType(LATEX_FORMAT); }
    void setLatexString(Text value) { setConvertedString(LATEX_FORMAT, std::move(value)); }
    Text odfString() const { return convertedStringForType(ODF_FORMAT); }
    void setOdfString(Text value) { setConvertedString(ODF_FORMAT, std::move(value)); }
    Text opmlString() const { return convertedStringForType(OPML_FORMAT); }
    void setOpmlString(Text value) { setConvertedString(OPML_FORMAT, std::move(value)); }
    Text tocString() const { return tocString_.get(); }
    void setTocString(Text value) { tocString_.set(std::move(value)); }
    std::shared_ptr<HeadingList> tocArray() const { return tocArray_.get(); }
    void setTocArray(std::shared_ptr<HeadingList> value) { tocArray_.set(std::move(value)); }
    Text filePath() const { return filePath_.get(); }
    void setFilePath(Text value) { filePath_.set(std::move(value)); }

    int32_t extensions() const { return extensions_; }
    void setExtensions(int32_t value) { extensions_ = value; }
    bool readonly() const { return readonly_; }
    void setReadonly(bool value) { readonly_ = value; }
    int32_t highlightCriticMarkup() const { return highlightCriticMarkup_; }
    void setHighlightCriticMarkup(int32_t value) { highlightCriticMarkup_ = value; }
    bool statsAreComplete() const { return statsAreComplete_.load(); }
    void setStatsAreComplete(bool value) { statsAreComplete_.store(value); }

    std::optional<int64_t> wordCount() const { return wordCount_.get(); }
    void setWordCount(std::optional<int64_t> value) { wordCount_.set(value); }
    std::optional<int64_t> lineCount() const { return lineCount_.get(); }
    void setLineCount(std::optional<int64_t> value) { lineCount_.set(value); }
    std::optional<int64_t> characterCount() const { return characterCount_.get(); }
    void setCharacterCount(std::optional<int64_t> value) { characterCount_.set(value); }

    // The output-position map, owned by the document. The setter takes over the record and
    // releases the previous one (free_syncmap). Callers that swap it from another thread hold
    // objectLock().
    syncmap *htmlmap() const { return htmlmap_.get(); }
    void setHtmlmap(syncmap *value) { htmlmap_.reset(value); }

    // Booleans that the sync-map computation sets from other threads, hence atomic.
    bool htmlmapInProgress() const { return htmlmapInProgress_.load(); }
    void setHtmlmapInProgress(bool value) { htmlmapInProgress_.store(value); }
    bool delayedHtmlMapSet() const { return delayedHtmlMapSet_.load(); }
    void setDelayedHtmlMapSet(bool value) { delayedHtmlMapSet_.store(value); }
    bool hasMultibyteCharacters() const { return hasMultibyteCharacters_.load(); }
    void setHasMultibyteCharacters(bool value) { hasMultibyteCharacters_.store(value); }

    // The lock "on the document object" for services that must not overlap on one instance.
    std::recursive_mutex &objectLock() const { return objectLock_; }

    // The Critic mode's extension flags (0 for an unknown mode).
    static int32_t criticFlagsForMode(int32_t mode);

private:
    TolvString();

    // The process-wide indicator of a running library call (isStillParsing).
    static void setParseInProgress(bool value);

    struct SyncmapDeleter {
        void operator()(syncmap *map) const { free_syncmap(map); }
    };

    GuardedProperty<MutableText> string_;
    // One slot per code of the library's format list, made when the object is; the map itself
    // never changes after that, so only each slot needs its lock.
    std::map<int, GuardedProperty<Text>> converted_;
    void setConvertedString(int format, Text value);
    GuardedProperty<std::optional<richtext::AttributedString>> rtfString_;
    GuardedProperty<Text> tocString_;
    GuardedProperty<std::shared_ptr<HeadingList>> tocArray_;
    GuardedProperty<Text> filePath_;
    int32_t extensions_ = kDefaultExtensions;
    bool readonly_ = true;
    int32_t highlightCriticMarkup_ = CriticNone;
    // The statistics guard: a count starts only by swapping it from true to false.
    std::atomic<bool> statsAreComplete_{true};
    GuardedProperty<std::optional<int64_t>> wordCount_;
    GuardedProperty<std::optional<int64_t>> lineCount_;
    GuardedProperty<std::optional<int64_t>> characterCount_;
    std::unique_ptr<syncmap, SyncmapDeleter> htmlmap_;
    std::atomic<bool> htmlmapInProgress_{false};
    std::atomic<bool> delayedHtmlMapSet_{false};
    std::atomic<bool> hasMultibyteCharacters_{false};
    mutable std::recursive_mutex objectLock_;
};

} // namespace tolv

#endif
