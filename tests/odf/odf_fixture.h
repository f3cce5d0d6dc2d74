/*
 * odf_fixture.h — converting to ODF for the tests, picking pieces out of the document, and the
 * outside judges of a document: xmllint (well-formed XML), jing with the ODF 1.2 schema, and
 * LibreOffice (soffice) converting it to text or PDF.
 *
 * A judge that is not installed makes its tests skip with a message. The schema is looked for
 * in $TOLV_ODF_SCHEMA, else in ../shared/schemas/ beside the source tree (where CI puts it).
 */
#ifndef TOLV_TESTS_ODF_FIXTURE_H
#define TOLV_TESTS_ODF_FIXTURE_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "library/nodes.h"
#include "library/parse_utilities.h"
#include "library/records.h"
#include "platform/process.h"
#include "platform/temporary_folder.h"
#include "tolv/compat.h"
#include "writers/writers.h"

namespace odf_test {

namespace fs = std::filesystem;

inline constexpr int kDefaultFlags = FLAG_SMART | FLAG_NOTES;

inline std::string convert(const std::string &text, int flags = kDefaultFlags)
{
    char *out = markdown_to_string(text.c_str(), flags, ODF_FORMAT);
    if (out == nullptr) return "<null>";
    std::string result = out;
    std::free(out);
    return result;
}

/* What the document's nodes printed: the text between the body's declarations and its end. */
inline std::string body_of(const std::string &document)
{
    const std::string opening = "</text:sequence-decls>\n";
    const size_t start = document.find(opening);
    const size_t end = document.rfind("</office:text>");
    if (start == std::string::npos || end == std::string::npos || end < start) return "<no body>";
    std::string body = document.substr(start + opening.size(), end - start - opening.size());
    while (!body.empty() && body.back() == '\n') body.pop_back();
    return body;
}

inline std::string body(const std::string &text, int flags = kDefaultFlags)
{
    return body_of(convert(text, flags));
}

inline bool contains(const std::string &text, const std::string &piece)
{
    return text.find(piece) != std::string::npos;
}

inline size_t count_of(const std::string &text, const std::string &piece)
{
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

/* The tags of an XML text, in order: enough of a reader for the tests' questions about the
 * writer's own output (which element holds which, what an attribute says). */
struct Tag {
    std::string name;
    bool closing = false; /* </name> */
    bool empty = false;   /* <name/> */
    std::vector<std::pair<std::string, std::string>> attributes;
    size_t begin = 0, end = 0; /* the tag's bytes */

    std::string attribute(const std::string &key) const
    {
        for (const auto &[k, v] : attributes)
            if (k == key) return v;
        return {};
    }
};

inline std::vector<Tag> tags_of(const std::string &xml)
{
    std::vector<Tag> tags;
    for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
        const size_t end = xml.find('>', at);
        if (end == std::string::npos) break;
        if (xml[at + 1] == '?' || xml[at + 1] == '!') continue;
        Tag tag;
        tag.begin = at;
        tag.end = end + 1;
        size_t i = at + 1;
        if (xml[i] == '/') tag.closing = true, ++i;
        const size_t name_end = xml.find_first_of(" \n\t/>", i);
        tag.name = xml.substr(i, name_end - i);
        tag.empty = xml[end - 1] == '/';
        for (i = name_end; i < end;) {
            const size_t key_start = xml.find_first_not_of(" \n\t/", i);
            if (key_start == std::string::npos || key_start >= end) break;
            const size_t equals = xml.find('=', key_start);
            if (equals == std::string::npos || equals >= end) break;
            const size_t value_end = xml.find('"', equals + 2);
            tag.attributes.emplace_back(xml.substr(key_start, equals - key_start),
                                        xml.substr(equals + 2, value_end - equals - 2));
            i = value_end + 1;
        }
        tags.push_back(tag);
        at = end;
    }
    return tags;
}

/* The text with every element of that name (and all it holds) replaced by a space. */
inline std::string without_elements(const std::string &xml, const std::string &name)
{
    std::string out;
    size_t copied = 0, start = 0;
    int depth = 0;
    for (const Tag &tag : tags_of(xml)) {
        if (tag.name != name) continue;
        if (tag.empty) {
            if (depth == 0) out += xml.substr(copied, tag.begin - copied) + " ", copied = tag.end;
            continue;
        }
        if (!tag.closing && depth++ == 0) start = tag.begin;
        if (tag.closing && --depth == 0)
            out += xml.substr(copied, start - copied) + " ", copied = tag.end;
    }
    return out + xml.substr(copied);
}

/* The text with every tag replaced by a space. */
inline std::string without_tags(const std::string &xml)
{
    std::string out;
    size_t copied = 0;
    for (const Tag &tag : tags_of(xml)) {
        out += xml.substr(copied, tag.begin - copied) + " ";
        copied = tag.end;
    }
    return out + xml.substr(copied);
}

/* A whole writer run over a hand-built tree, as a conversion makes it (definitions extracted
 * first). Takes over the tree. */
inline std::string document_of_tree(node *tree, int flags = 0)
{
    scratch_pad *scratch = mk_scratch_pad(flags);
    extract_references(&tree, scratch);
    GString *out = g_string_new(nullptr);
    print_odf_document(out, tree, scratch);
    std::string text = out->str;
    g_string_free(out, true);
    free_node_tree(tree);
    free_scratch_pad(scratch);
    return text;
}

inline node *seq(std::initializer_list<node *> nodes)
{
    node *first = nullptr, *last = nullptr;
    for (node *n : nodes) {
        if (first == nullptr)
            first = n;
        else
            last->next = n;
        last = n;
    }
    return first;
}

inline node *with_children(int key, node *children)
{
    node *n = mk_node(key);
    n->children = children;
    return n;
}

inline std::string read_file(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_file(const fs::path &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string source_file(const std::string &relative)
{
    return read_file(fs::path(TOLV_SOURCE_DIR) / relative);
}

inline bool on_path(const std::string &program)
{
    const char *path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && access((fs::path(folder) / program).c_str(), X_OK) == 0) return true;
    return false;
}

inline std::optional<fs::path> schema_path()
{
    if (const char *given = std::getenv("TOLV_ODF_SCHEMA"); given != nullptr && given[0] != '\0')
        return fs::exists(given) ? std::optional<fs::path>(given) : std::nullopt;
    fs::path beside =
        fs::path(TOLV_SOURCE_DIR) / ".." / "shared" / "schemas" / "OpenDocument-v1.2-os-schema.rng";
    if (fs::exists(beside)) return beside;
    return std::nullopt;
}

/* A judge's verdict: passed, or the message it gave. */
struct Verdict {
    bool passed = false;
    std::string message;
};

inline Verdict run_judge(const std::vector<std::string> &arguments)
{
    tolv::platform::ProcessOptions options;
    options.timeout = std::chrono::minutes(3);
    auto result = tolv::platform::runProcess(arguments, {}, options);
    if (!result) return {false, "could not start " + arguments[0]};
    return {result->succeeded(), result->standardOutput + result->standardError};
}

/* xmllint --noout over each file. */
inline Verdict well_formed(const std::vector<fs::path> &files)
{
    std::vector<std::string> arguments{"xmllint", "--noout"};
    for (const auto &file : files) arguments.push_back(file.string());
    return run_judge(arguments);
}

/* jing against the ODF 1.2 schema, all files in one run. jing prints one line per error and
 * some start-up warnings of its own; only "error" lines count. */
inline Verdict schema_valid(const fs::path &schema, const std::vector<fs::path> &files)
{
    std::vector<std::string> arguments{"jing", "-i", schema.string()};
    for (const auto &file : files) arguments.push_back(file.string());
    Verdict verdict = run_judge(arguments);
    std::stringstream lines(verdict.message);
    std::string line, errors;
    while (std::getline(lines, line))
        if (contains(line, "error")) errors += line + "\n";
    return {verdict.passed && errors.empty(), errors.empty() ? verdict.message : errors};
}

/* LibreOffice converts `file` to `format` ("txt:Text" or "pdf") in a folder of its own, with a
 * profile and home of its own (two instances cannot share one). soffice exits 0 even when it
 * refuses a file, so the caller checks the result; the path is empty when nothing came out. */
inline fs::path soffice_convert(const fs::path &file, const std::string &format,
                                const fs::path &work)
{
    const fs::path home = work / "home";
    const fs::path out = work / "out";
    fs::create_directories(home);
    fs::create_directories(out);
    run_judge({"env", "HOME=" + home.string(), "soffice",
               "-env:UserInstallation=file://" + (work / "profile").string(), "--headless",
               "--norestore", "--convert-to", format, "--outdir", out.string(), file.string()});
    const std::string extension = format.substr(0, format.find(':'));
    fs::path result = out / (file.stem().string() + "." + extension);
    return fs::exists(result) ? result : fs::path();
}

/* The text of a PDF, by pdftotext. */
inline std::string pdf_text(const fs::path &pdf)
{
    auto result = tolv::platform::runProcess({"pdftotext", "-layout", pdf.string(), "-"});
    return result ? result->standardOutput : std::string();
}

/* Runs of white space as one space, so that line wrapping in a judge's output does not matter. */
inline std::string squeezed(const std::string &text)
{
    std::string out;
    bool blank = false;
    for (char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f';
        if (space) {
            blank = !out.empty();
            continue;
        }
        if (blank) out.push_back(' ');
        blank = false;
        out.push_back(c);
    }
    return out;
}

} // namespace odf_test

#endif
