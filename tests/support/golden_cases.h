// Golden files of whole documents converted end to end. A file holds cases of this form:
//
//     === name of the case
//     flags: NOTES SMART            (optional; names of FLAG_ constants without the prefix)
//     input lines ...
//     ---
//     expected output lines ...
//
// The input is the lines up to "---", each with its line end; the expected output is the lines
// after it up to the next "===" line, joined by line ends, without a final one (the output's
// trailing line ends are dropped before comparing). With TOLV_UPDATE_GOLDEN set in the
// environment the files are rewritten with the actual output, to be reviewed with git diff.
#ifndef TOLV_TESTS_SUPPORT_GOLDEN_CASES_H
#define TOLV_TESTS_SUPPORT_GOLDEN_CASES_H

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "library/records.h"
#include "tolv/compat.h"

namespace tolv::testing {

struct GoldenCase {
    std::string name;
    std::string flag_line; // as written, without "flags: "
    int flags = 0;
    std::string input;
    std::string expected;
};

inline int golden_flags(const std::string &names)
{
    static const std::map<std::string, int> known = {{"COMPATIBILITY", FLAG_COMPATIBILITY},
                                                     {"COMPLETE", FLAG_COMPLETE},
                                                     {"SNIPPET", FLAG_SNIPPET},
                                                     {"SMART", FLAG_SMART},
                                                     {"NOTES", FLAG_NOTES},
                                                     {"NO_LABELS", FLAG_NO_LABELS},
                                                     {"FILTER_STYLES", FLAG_FILTER_STYLES},
                                                     {"FILTER_HTML", FLAG_FILTER_HTML},
                                                     {"PROCESS_HTML", FLAG_PROCESS_HTML},
                                                     {"NO_METADATA", FLAG_NO_METADATA},
                                                     {"CRITIC", FLAG_CRITIC}};
    std::istringstream in(names);
    std::string word;
    int flags = 0;
    while (in >> word) {
        auto found = known.find(word);
        if (found == known.end()) return -1; // an unknown name fails the case visibly
        flags |= found->second;
    }
    return flags;
}

inline std::vector<GoldenCase> read_golden_file(const std::string &path)
{
    std::ifstream file(path);
    std::vector<GoldenCase> cases;
    std::string line;
    enum { NONE, INPUT, EXPECTED } state = NONE;
    std::vector<std::string> expected_lines;
    auto finish = [&] {
        if (cases.empty()) return;
        std::string joined;
        for (size_t i = 0; i < expected_lines.size(); ++i) {
            if (i) joined += '\n';
            joined += expected_lines[i];
        }
        while (!joined.empty() && joined.back() == '\n') joined.pop_back();
        cases.back().expected = joined;
        expected_lines.clear();
    };
    while (std::getline(file, line)) {
        if (line.rfind("=== ", 0) == 0) {
            finish();
            cases.push_back(GoldenCase{line.substr(4), "", 0, "", ""});
            state = INPUT;
            if (file.peek() == 'f') {
                std::streampos at = file.tellg();
                std::string next;
                std::getline(file, next);
                if (next.rfind("flags: ", 0) == 0) {
                    cases.back().flag_line = next.substr(7);
                    cases.back().flags = golden_flags(cases.back().flag_line);
                } else {
                    file.seekg(at);
                }
            }
        } else if (state == INPUT && line == "---") {
            state = EXPECTED;
        } else if (state == INPUT) {
            cases.back().input += line + "\n";
        } else if (state == EXPECTED) {
            expected_lines.push_back(line);
        }
    }
    finish();
    return cases;
}

inline std::string convert_to_html(const std::string &input, int flags)
{
    char *html = markdown_to_string(input.c_str(), flags, HTML_FORMAT);
    std::string out = html ? html : "";
    std::free(html);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

inline void write_golden_file(const std::string &path, const std::vector<GoldenCase> &cases,
                              const std::vector<std::string> &actual)
{
    std::ofstream out(path);
    for (size_t i = 0; i < cases.size(); ++i) {
        out << "=== " << cases[i].name << "\n";
        if (!cases[i].flag_line.empty()) out << "flags: " << cases[i].flag_line << "\n";
        out << cases[i].input << "---\n" << actual[i] << "\n";
        if (i + 1 < cases.size()) out << "\n";
    }
}

// Converts every case of every golden file (*.txt) in `folder` and compares it with the
// expected HTML; with TOLV_UPDATE_GOLDEN set, rewrites the files with the actual output.
inline void check_golden_folder(const std::filesystem::path &folder)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const auto &entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << folder;
    for (const auto &path : files) {
        auto cases = read_golden_file(path.string());
        EXPECT_FALSE(cases.empty()) << path;
        std::vector<std::string> actual;
        for (const auto &c : cases) {
            ASSERT_GE(c.flags, 0) << path << ": unknown flag in \"" << c.flag_line << "\"";
            actual.push_back(convert_to_html(c.input, c.flags));
            EXPECT_EQ(actual.back(), c.expected) << path.filename() << ": " << c.name;
        }
        if (std::getenv("TOLV_UPDATE_GOLDEN")) write_golden_file(path.string(), cases, actual);
    }
}

} // namespace tolv::testing

#endif
