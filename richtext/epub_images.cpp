// Finding, checking and copying the images a book holds, and pointing their tags at the copies.
#include "richtext/epub_images.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "platform/regex.h"

namespace tolv::richtext {

namespace {

using platform::String;
using platform::StringView;

// The pattern is compiled on the first call and shared by later ones. Group 1 is the src value as
// written, with its references still undecoded: `<img alt="x" src="a.png"/>` gives `a.png`. The
// `\s` required before src keeps an attribute such as data-src from matching.
const platform::Regex &imageTagPattern()
{
    // The book's HTML is serialised by libxml2: every value in double quotes, with quotes and
    // ">" inside it escaped, so no attribute can hold what looks like a tag's end or a src.
    static const platform::Regex pattern(u"<img\\s(?:[^>]*?\\s)?src=\"(.*?)\"",
                                         platform::RegexNoOptions);
    return pattern;
}

// Changes A-Z only, whatever the locale; bytes of multi-byte UTF-8 characters pass through
// untouched.
char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The value 0 to 15 of a hexadecimal digit in either case, or -1 for anything else, which
// percentDecode uses to leave a malformed sequence alone.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    c = lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Appends cp as one to four UTF-8 bytes. Zero, surrogates and values above 0x10FFFF append
// nothing, since they are not characters a text may hold. U+00E9, for example, takes the two-byte
// branch: 0xC0 | 3 and 0x80 | 0x29, so C3 A9.
void appendCodePoint(std::string &out, unsigned long cp)
{
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The attribute value as the URL it stands for: the writer escapes "&", "<", ">" and quotes,
// and a document's own HTML may use numeric references.
std::string decodeAttribute(std::string_view text)
{
    // The names include their semicolon, so "&amp" without one stays as plain text.
    static const std::pair<std::string_view, char> kNamed[] = {
        {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
    std::string out;
    // A single pass whose output is not read again, so "&amp;lt;" becomes "&lt;" and not "<".
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const std::string_view rest = text.substr(i + 1);
        bool decoded = false;
        for (const auto &[name, c] : kNamed) {
            if (rest.starts_with(name)) {
                out += c;
                // Leaves i on the semicolon; the loop's own increment then steps past it.
                i += name.size();
                decoded = true;
                break;
            }
        }
        if (!decoded && rest.starts_with("#")) {
            // For "&#x41;" rest starts at "#", end is 4, digits is "41" and the result is "A".
            // Without a semicolon digits stays empty and the "&" is kept literally.
            const size_t end = rest.find(';');
            const bool hex = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
            const std::string digits(
                rest.substr(hex ? 2 : 1, end == std::string_view::npos ? 0 : end - (hex ? 2 : 1)));
            char *stop = nullptr;
            // strtoul reports overflow only through errno, which it does not clear on success, so
            // an old value must be wiped first.
            errno = 0;
            const unsigned long cp =
                digits.empty() ? 0 : std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
            if (end != std::string_view::npos && !digits.empty() && stop && *stop == '\0' &&
                errno == 0) {
                // A well-formed reference to a code point that appendCodePoint refuses, such as
                // "&#0;", still counts as decoded and vanishes from the result.
                appendCodePoint(out, cp);
                i += end + 1;
                decoded = true;
            }
        }
        if (!decoded) out += '&';
    }
    return out;
}

// %XX sequences as bytes; a malformed one stays as it is. A NUL byte would cut the path short
// in every system call, so a source holding one names no file.
std::optional<std::string> percentDecode(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie within the text, so a "%" among the last two characters is copied
        // as it is.
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
            hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    // Checked on the decoded bytes, because "%00" turns into a NUL only here.
    if (out.find('\0') != std::string::npos) return std::nullopt;
    return out;
}

// The scheme of a URL ("http" of "http://x"), or empty when the text has none.
std::string schemeOf(std::string_view url)
{
    // All characters before the first colon must be allowed in a scheme, so "img/a:b.png" has none
    // because of its slash, while "photo:1.png" is read as having the scheme "photo". The result
    // is in lower case, so callers can compare it directly.
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAsciiLetter(url[0])) return {};
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        if (!isAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return {};
        scheme += lower(c);
    }
    return scheme;
}

// The local path an image's URL names, or nothing with the reason in `why`.
std::optional<std::string> localPathOfURL(std::string url, const std::string &folder,
                                          std::string &why)
{
    // The query and fragment go before percent-decoding, so that "%23" and "%3F" can still stand
    // for "#" and "?" in a file name.
    if (const size_t cut = url.find_first_of("?#"); cut != std::string::npos) url.resize(cut);
    const std::string scheme = schemeOf(url);
    // A view into url, which must not be changed from here on.
    std::string_view path = url;
    if (scheme == "file") {
        path.remove_prefix(5);
        if (path.starts_with("//")) {
            path.remove_prefix(2);
            const size_t slash = path.find('/');
            const std::string_view host = path.substr(0, slash);
            if (!host.empty() && host != "localhost") {
                why = "a file on another host";
                return std::nullopt;
            }
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
        }
        if (!path.starts_with("/")) {
            why = "not a file URL with an absolute path";
            return std::nullopt;
        }
    } else if (!scheme.empty() || url.starts_with("//")) {
        // Also covers "//host/x.png", which has no scheme but names a host, and would otherwise
        // pass for an absolute path.
        why = "not a local file";
        return std::nullopt;
    }
    auto decoded = percentDecode(path);
    if (!decoded || decoded->empty()) {
        why = "names no file";
        return std::nullopt;
    }
    // The result may still hold ".." steps or pass through links. It is only a candidate: callers
    // resolve it with canonicalPath and test it with isInside before they use the file.
    if (decoded->front() == '/') return *decoded;
    return folder + "/" + *decoded;
}

// The same for a source as the page's attribute holds it (references not yet decoded).
std::optional<std::string> localPathOfSource(std::string_view source, const std::string &folder,
                                             std::string &why)
{
    return localPathOfURL(decodeAttribute(source), folder, why);
}

std::string_view fileNameOf(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Both arguments must be canonical, since this compares text only. The slash test after the prefix
// keeps "/a/bc" from counting as inside "/a/b". A folder is not inside itself, except that "/"
// accepts everything.
bool isInside(const std::string &path, const std::string &folder)
{
    if (folder == "/") return true;
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// Resolves links, "." and ".." and needs the path to exist. On failure errno is still that of
// realpath, and callers build their "not found" message from it, so no other call that may set
// errno should come in between.
std::optional<std::string> canonicalPath(const std::string &path)
{
    // With a null buffer realpath allocates the result, which must be released with free.
    char *resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return std::nullopt;
    std::string result(resolved);
    std::free(resolved);
    return result;
}

// Reads a regular file of at most kMaxBookImageBytes; nothing with the reason otherwise. The
// path is canonical already, so O_NOFOLLOW refuses a link put in its place since.
std::optional<std::string> readImageFile(const std::string &path, std::string &why)
{
    // O_NONBLOCK keeps open from waiting for a writer when the path is a FIFO; the regular file
    // test below then refuses it.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        why = std::string("cannot be read: ") + std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    std::optional<std::string> bytes;
    // Type and size are asked of the open descriptor, so they describe the very file that is read.
    // The size is checked before it is used to allocate memory.
    if (fstat(fd, &info) != 0) {
        why = std::string("cannot be read: ") + std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        why = "not a regular file";
    } else if (static_cast<unsigned long long>(info.st_size) > kMaxBookImageBytes) {
        why = "larger than " + std::to_string(kMaxBookImageBytes >> 20) + " MB";
    } else {
        std::string data;
        data.resize(static_cast<size_t>(info.st_size));
        size_t filled = 0;
        bool failed = false;
        // read may return less than asked for, so it is repeated until the size seen by fstat is
        // reached. An interrupted call is retried; an end of file before that size means the file
        // shrank and counts as a failure. An empty file skips the loop and gives an empty string,
        // not nothing.
        while (filled < data.size()) {
            const ssize_t got = read(fd, data.data() + filled, data.size() - filled);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                failed = true;
                break;
            }
            filled += static_cast<size_t>(got);
        }
        if (failed)
            why = "cannot be read completely";
        else
            bytes = std::move(data);
    }
    // Every branch after a successful open comes through here, so the descriptor is closed on
    // failures too.
    close(fd);
    return bytes;
}

// A file name that is safe as an archive entry name on every reader: A-Z a-z 0-9 . _ - only
// (no "/", so no folder and no ".." step), never starting with a dot.
std::string safeFileName(std::string_view name)
{
    std::string safe;
    for (const char c : name) {
        const bool keep =
            isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        // Works byte by byte, so a character of two UTF-8 bytes becomes two underscores: "é.png"
        // gives "__.png".
        safe += keep ? c : '_';
    }
    const size_t first = safe.find_first_not_of('.');
    safe.erase(0, first == std::string::npos ? safe.size() : first);
    if (safe.empty() || safe.front() == '.') safe.insert(0, "image");
    return safe;
}

// Used to make a taken name free: "photo.png" becomes "photox.png", then "photoxx.png". The name
// grows each time, so repeating this leaves a finite set of used names behind, and the extension
// stays in place.
std::string withXBeforeExtension(const std::string &name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name + "x";
    return name.substr(0, dot) + "x" + name.substr(dot);
}

} // namespace

// Judges by the text after the last dot, in any case, and does not look at the file's bytes:
// "a.JPG" gives image/jpeg. A name without a dot has no type.
std::optional<std::string> imageMediaType(std::string_view name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::string extension;
    for (const char c : name.substr(dot + 1)) extension += lower(c);
    if (extension == "jpg" || extension == "jpeg") return "image/jpeg";
    if (extension == "png") return "image/png";
    if (extension == "gif") return "image/gif";
    if (extension == "svg") return "image/svg+xml";
    return std::nullopt;
}

std::string documentFolderForBaseURL(std::string_view baseURL)
{
    if (schemeOf(baseURL) == "file") {
        std::string why;
        auto path = localPathOfSource(std::string(baseURL), "", why);
        if (path) {
            const size_t slash = path->rfind('/');
            return slash == 0 ? "/" : path->substr(0, slash);
        }
    }
    std::string folder(baseURL);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder.empty() ? "." : folder;
}

// Works in three steps: collect the distinct sources, settle each one as a copied image or a note,
// then write the HTML with the new names. A source that fails keeps its tag unchanged and gives
// one note, however many tags use it.
GatheredImages gatherBookImages(StringView html, const std::string &folder,
                                const std::vector<std::string> &moreFolders)
{
    GatheredImages result;
    const auto matches = platform::allMatches(imageTagPattern(), html, platform::wholeRange(html));

    // The sources in order of first appearance.
    std::vector<std::string> sources;
    // Holds the sources as written, and is complete before names are chosen, so the naming below
    // can also take account of sources that come later in the page.
    std::set<std::string> seen;
    for (const auto &match : matches) {
        const platform::Range range = match.group(1);
        std::string source = platform::toUTF8(
            html.substr(static_cast<size_t>(range.location), static_cast<size_t>(range.length)));
        if (seen.insert(source).second) sources.push_back(std::move(source));
    }

    // The folders images may come from, as the files are compared: canonical, links followed.
    std::vector<std::string> allowedFolders;
    // A folder that cannot be resolved is left out and so allows nothing.
    if (auto canonical = canonicalPath(folder)) allowedFolders.push_back(std::move(*canonical));
    for (const std::string &more : moreFolders) {
        if (auto canonical = canonicalPath(more)) allowedFolders.push_back(std::move(*canonical));
    }
    auto allowed = [&](const std::string &file) {
        return std::any_of(
            allowedFolders.begin(), allowedFolders.end(),
            [&](const std::string &allowedFolder) { return isInside(file, allowedFolder); });
    };
    std::set<std::string> usedNames;
    std::map<std::string, std::string> entryForFile;   // canonical path -> entry name
    std::map<std::string, std::string> entryForSource; // source -> entry name
    for (const std::string &source : sources) {
        std::string why;
        std::optional<std::string> entry;
        auto path = localPathOfSource(source, folder, why);
        std::optional<std::string> canonical;
        std::optional<std::string> mediaType;
        if (path) {
            mediaType = imageMediaType(fileNameOf(*path));
            // Comes after imageMediaType and right before the tests, so that errno still belongs
            // to realpath when the message is built.
            canonical = canonicalPath(*path);
            if (!mediaType)
                why = "not an image of a type a book holds (jpg, jpeg, png, gif, svg)";
            else if (!canonical)
                why = std::string("not found: ") + std::strerror(errno);
            else if (!allowed(*canonical))
                why = moreFolders.empty() ? "outside the document's folder"
                                          : "outside the document's folder and the folders allowed";
        }
        // An empty reason here means that the folder test passed as well.
        if (path && mediaType && canonical && why.empty()) {
            // Different spellings such as "a.png" and "./a.png" reach the same canonical path and
            // share one copy, under the name and type of the spelling that came first.
            if (auto known = entryForFile.find(*canonical); known != entryForFile.end()) {
                entry = known->second;
            } else if (auto bytes = readImageFile(*canonical, why)) {
                std::string name = safeFileName(fileNameOf(*path));
                // Beyond names already used, this avoids some that the page itself mentions: with
                // both "images/a.png" and "pics/a.png" as sources, the second is stored as
                // "images/ax.png", whichever comes first.
                auto taken = [&](const std::string &candidate) {
                    return usedNames.count(candidate) > 0 ||
                           (source.size() >= 7 && !source.starts_with("images/") &&
                            seen.count("images/" + candidate) > 0);
                };
                while (taken(name)) name = withXBeforeExtension(name);
                // Reached only once the bytes are read, so a file that fails takes up no name.
                usedNames.insert(name);
                entry = "images/" + name;
                entryForFile[*canonical] = *entry;
                result.images.push_back({*entry, *mediaType, std::move(*bytes)});
            }
        }
        if (entry)
            entryForSource[source] = *entry;
        else
            result.notes.push_back("image \"" + source + "\" is not in the book: " + why);
    }

    // One pass over the tags, so that a new name never meets a later source.
    String &out = result.html;
    out.reserve(html.size());
    // Marks how much of the input is already in out. For `<img src="a b.png"/>` start is 10 and
    // length 7: ten characters are copied, "images/a_b.png" is added, and copied becomes 17. This
    // relies on the matches coming in page order.
    size_t copied = 0;
    for (const auto &match : matches) {
        const platform::Range range = match.group(1);
        const auto start = static_cast<size_t>(range.location);
        const auto length = static_cast<size_t>(range.length);
        const std::string source = platform::toUTF8(html.substr(start, length));
        auto entry = entryForSource.find(source);
        // copied stays where it is, so the old source goes out with the next stretch of text.
        if (entry == entryForSource.end()) continue;
        out.append(html.substr(copied, start - copied));
        // Needs no escaping, as safeFileName leaves only characters that are plain in an
        // attribute.
        out.append(platform::fromUTF8(entry->second));
        copied = start + length;
    }
    out.append(html.substr(copied));
    return result;
}

// Applies the type and folder rules of gatherBookImages to a single URL, without reading the file.
// The URL is taken as plain text, so "&amp;" in it is not decoded. On success why is left as the
// caller passed it.
std::optional<LocalImage> findLocalImage(std::string_view url, const std::string &folder,
                                         const std::vector<std::string> &moreFolders,
                                         std::string &why)
{
    auto path = localPathOfURL(std::string(url), folder, why);
    if (!path) return std::nullopt;
    auto mediaType = imageMediaType(fileNameOf(*path));
    if (!mediaType) {
        why = "not an image of a type a document holds (jpg, jpeg, png, gif, svg)";
        return std::nullopt;
    }
    auto canonical = canonicalPath(*path);
    if (!canonical) {
        why = std::string("not found: ") + std::strerror(errno);
        return std::nullopt;
    }
    std::vector<std::string> folders{folder};
    folders.insert(folders.end(), moreFolders.begin(), moreFolders.end());
    const bool inside = std::any_of(folders.begin(), folders.end(), [&](const std::string &one) {
        const auto canonicalFolder = canonicalPath(one);
        return canonicalFolder && isInside(*canonical, *canonicalFolder);
    });
    if (!inside) {
        why = moreFolders.empty() ? "outside the document's folder"
                                  : "outside the document's folder and the folders allowed";
        return std::nullopt;
    }
    // The path is the canonical one, while name and type come from the path as the URL gave it, so
    // a link keeps its own name.
    return LocalImage{std::move(*canonical), std::string(fileNameOf(*path)), std::move(*mediaType)};
}

// The file is opened only now, so it may have gone or grown since findLocalImage; the size and
// type of file are checked here and a failure is told in why.
std::optional<std::string> readLocalImage(const LocalImage &image, std::string &why)
{
    return readImageFile(image.path, why);
}

std::string safeImageFileName(std::string_view name)
{
    return safeFileName(name);
}

} // namespace tolv::richtext
