/*
 * test_documents.h — every document the tests hold, as (name, text) pairs: the examples, the
 * inputs of the golden files (each case on its own, and each golden file whole), the browser
 * test's document and the fuzz seeds, plus the hostile inputs of the benchmark's pathological
 * table at a size given by the caller. For tests that compare conversions with each other
 * rather than with expected output (caching on and off, one thread and eight).
 */
#ifndef TOLV_TESTS_DIFFERENTIAL_TEST_DOCUMENTS_H
#define TOLV_TESTS_DIFFERENTIAL_TEST_DOCUMENTS_H

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/pathological_inputs.h"

namespace tolv::testing {

struct Document {
    std::string name;
    std::string text;
};

inline std::string read_file(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The input of each case of a golden file: the lines after a "=== name" line (and an optional
// "flags:" line) up to the first line that starts with "---".
inline void add_golden_cases(const std::filesystem::path &path, std::vector<Document> &out)
{
    std::ifstream in(path);
    std::string line, name, text;
    bool reading = false;
    while (std::getline(in, line)) {
        if (line.rfind("=== ", 0) == 0) {
            name = line.substr(4);
            text.clear();
            reading = true;
        } else if (reading && line.rfind("---", 0) == 0) {
            out.push_back({path.filename().string() + ": " + name, text});
            reading = false;
        } else if (reading && !(text.empty() && line.rfind("flags:", 0) == 0)) {
            text += line + "\n";
        }
    }
}

inline std::vector<std::filesystem::path> files_under(const std::filesystem::path &root,
                                                      bool (*wanted)(const std::filesystem::path &))
{
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::is_directory(root)) return files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file() && wanted(entry.path())) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// `source` is the project's source folder; `pathological_size` the size of each hostile input
// (0 for none).
inline std::vector<Document> test_documents(const std::filesystem::path &source,
                                            size_t pathological_size)
{
    std::vector<Document> docs;
    auto markdown = [](const std::filesystem::path &p) { return p.extension() == ".md"; };
    auto golden = [](const std::filesystem::path &p) {
        return p.parent_path().filename() == "golden";
    };
    auto any = [](const std::filesystem::path &p) { return p.filename().string()[0] != '.'; };
    for (const auto &p : files_under(source / "examples", markdown))
        docs.push_back({p.filename().string(), read_file(p)});
    for (const auto &p : files_under(source / "tests", markdown))
        docs.push_back({p.filename().string(), read_file(p)});
    for (const auto &p : files_under(source / "tests", golden)) {
        docs.push_back({p.filename().string(), read_file(p)});
        add_golden_cases(p, docs);
    }
    // Fuzz inputs begin with three option bytes; the text is what follows.
    for (const auto &p : files_under(source / "fuzz" / "corpus" / "markdown", any)) {
        const std::string bytes = read_file(p);
        if (bytes.size() > 3) docs.push_back({"seed " + p.filename().string(), bytes.substr(3)});
    }
    for (const auto &p : files_under(source / "fuzz" / "regressions" / "markdown", any)) {
        const std::string bytes = read_file(p);
        if (bytes.size() > 3)
            docs.push_back({"regression " + p.filename().string(), bytes.substr(3)});
    }
    if (pathological_size)
        for (const auto &c : tolv::pathological::cases())
            docs.push_back({std::string("pathological ") + c.name, c.make(pathological_size)});
    return docs;
}

} // namespace tolv::testing

#endif
