/*
 * latex_fixture.h — converting to LaTeX, and compiling what the writer wrote with pdflatex in
 * a folder of its own (so tests run in parallel), reading the PDF back with pdftotext and
 * pdfinfo. Tests that compile skip with a message where pdflatex is missing.
 */
#ifndef TOLV_TESTS_LATEX_FIXTURE_H
#define TOLV_TESTS_LATEX_FIXTURE_H

#include "platform/process.h"
#include "platform/temporary_folder.h"
#include "tolv/compat.h"
#include "writers/latex_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace latex_test {

/* The flags the command line converts with. */
constexpr int kFlags = FLAG_SMART | FLAG_NOTES;

inline std::string convert(const std::string &text, int format = LATEX_FORMAT, int flags = kFlags)
{
    char *out = markdown_to_string(text.c_str(), flags, format);
    std::string result = out != nullptr ? out : "(null)";
    std::free(out);
    return result;
}

inline std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool on_path(const char *program)
{
    const char *path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

inline bool have_tex()
{
    return on_path("pdflatex") && on_path("pdftotext") && on_path("pdfinfo");
}

#define SKIP_WITHOUT_TEX()                                                                         \
    do {                                                                                           \
        if (!latex_test::have_tex())                                                               \
            GTEST_SKIP() << "pdflatex, pdftotext or pdfinfo is not installed "                     \
                            "(texlive-latex-base, poppler-utils; scripts/install-deps.sh)";        \
    } while (0)

/* One compile of a document: whether every pdflatex run succeeded, the log of the last, and
 * the PDF's text and link targets. */
struct Compiled {
    bool ok = false;
    std::string log;
    std::string text; // pdftotext, with whitespace runs made one space and hyphenation undone
    std::string urls; // pdfinfo -url
};

/* Joins words TeX hyphenated across lines and makes every whitespace run one space. */
inline std::string normalised(const std::string &text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '-' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r';
        if (space) {
            if (!result.empty() && result.back() != ' ') result += ' ';
        } else {
            result += c;
        }
    }
    return result;
}

/* Runs pdflatex `runs` times over the source in a new folder; extra files (images) are
 * written there first. */
inline Compiled compile(const std::string &source, int runs = 2,
                        const std::vector<std::pair<std::string, std::string>> &files = {})
{
    Compiled result;
    tolv::platform::TemporaryFolder folder("tolv-latex");
    if (!folder.valid()) {
        result.log = "no temporary folder";
        return result;
    }
    {
        std::ofstream(folder.path() + "/doc.tex", std::ios::binary) << source;
        for (const auto &[name, bytes] : files)
            std::ofstream(folder.path() + "/" + name, std::ios::binary) << bytes;
    }
    tolv::platform::ProcessOptions options;
    options.workingDirectory = folder.path();
    options.timeout = std::chrono::milliseconds(120000);
    for (int run = 0; run < runs; ++run) {
        auto tex = tolv::platform::runProcess(
            {"pdflatex", "-interaction=nonstopmode", "-halt-on-error", "doc.tex"}, "", options);
        if (!tex || !tex->succeeded()) {
            result.log = tex ? tex->standardOutput : "pdflatex did not start";
            return result;
        }
        result.log = tex->standardOutput;
    }
    auto text = tolv::platform::runProcess({"pdftotext", "doc.pdf", "-"}, "", options);
    auto urls = tolv::platform::runProcess({"pdfinfo", "-url", "doc.pdf"}, "", options);
    result.ok = text && text->succeeded();
    if (text) result.text = normalised(text->standardOutput);
    if (urls) result.urls = urls->standardOutput;
    return result;
}

/* The last error of a pdflatex log, for failure messages. */
inline std::string first_error(const std::string &log)
{
    const size_t at = log.find("\n!");
    return at == std::string::npos ? log.substr(log.size() > 2000 ? log.size() - 2000 : 0)
                                   : log.substr(at, 600);
}

/* A 1x1 PNG, for documents that include an image. */
inline std::string tiny_png()
{
    static const unsigned char bytes[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
        0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
        0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x78,
        0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0xc9, 0xfe, 0x92,
        0xef, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    return std::string(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

} // namespace latex_test

#endif
