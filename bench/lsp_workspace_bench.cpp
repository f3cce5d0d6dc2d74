// The workspace requests of the language server (references, rename, workspace symbols,
// diagnostics with their link checks) at two sizes in one run: a ratio near 2 for twice the
// input is linear, near 4 quadratic. Shapes: one document whose note is referenced on every
// line (a large document), and a folder of files that all link to one heading (many files).
//
//   tolv_bench_lsp_workspace [SCALE]     (default 1: 256 KiB and 500 files, then twice that)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "document/file_url.h"
#include "lsp/diagnostics.h"
#include "lsp/features/workspace_handlers.h"
#include "platform/log.h"

namespace {

using namespace tolv::cli::lsp;
namespace fs = std::filesystem;

double bestSeconds(const std::function<void()> &run)
{
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

struct Folder {
    Folder()
    {
        std::string pattern = (fs::temp_directory_path() / "tolv-bench-XXXXXX").string();
        path = fs::canonical(::mkdtemp(pattern.data()));
    }
    ~Folder() { fs::remove_all(path); }
    fs::path path;
};

Json at(const std::string &uri, int line, int character)
{
    return {{"textDocument", {{"uri", uri}}},
            {"position", {{"line", line}, {"character", character}}},
            {"newName", "renamed"},
            {"context", {{"includeDeclaration", true}}},
            {"query", "hdg"}};
}

// One document: a note and a heading, referenced on every line.
std::string largeDocument(size_t bytes)
{
    std::string text = "# Heading one\n\n[^n]: The note.\n\n";
    while (text.size() < bytes)
        text += "A line with a note[^n], a [Heading one] reference and [a link](#headingone).\n";
    return text;
}

// The times of each request over a folder made by `fill`, the cursor at `line`:`character`
// of the document `name`.
std::map<std::string, double> timesOf(const std::function<void(const fs::path &)> &fill,
                                      const std::string &name, int line, int character)
{
    Folder folder;
    fill(folder.path);
    std::map<std::string, OpenDocument> open;
    Workspace workspace(open);
    workspace.openFolders(Json{{"rootUri", tolv::fileURLForPath(folder.path.string())}});
    workspace.index().waitUntilIdle();
    const std::string uri = tolv::fileURLForPath((folder.path / name).string());
    std::ifstream in(folder.path / name, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    open.emplace(uri, OpenDocument(uri, 1, tolv::platform::fromUTF8(text)));
    OpenDocument &document = open.begin()->second;
    const Json params = at(uri, line, character);
    std::map<std::string, double> times;
    // A keystroke in the middle of the document, then its diagnostics (the link checks read the
    // summary of the new text); the requests after it reuse that summary.
    int64_t version = 1;
    const int64_t middle = static_cast<int64_t>(document.text().size() / 2);
    times["keystroke, diagnostics"] = bestSeconds([&] {
        document.replaceRange(tolv::platform::makeRange(middle, 0), u"x", ++version);
        (void)workspaceDiagnostics(workspace, document);
    });
    // The same without the workspace (no summary, no link checks), for what the workspace adds.
    times["keystroke, document only"] = bestSeconds([&] {
        document.replaceRange(tolv::platform::makeRange(middle, 0), u"x", ++version);
        (void)documentDiagnostics(document);
    });
    times["references"] = bestSeconds([&] { (void)references(workspace, params); });
    times["rename"] = bestSeconds([&] { (void)rename(workspace, params); });
    times["workspace/symbol"] = bestSeconds([&] { (void)workspaceSymbols(workspace, params); });
    return times;
}

void report(const char *shape, const std::map<std::string, double> &one,
            const std::map<std::string, double> &two)
{
    for (const auto &[request, seconds] : one)
        std::printf("%-16s %-20s %10.2f %10.2f %6.2f\n", shape, request.c_str(), seconds * 1e3,
                    two.at(request) * 1e3, seconds > 0 ? two.at(request) / seconds : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    tolv::platform::setLogSink([](std::string_view) {});
    const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    const auto bytes = static_cast<size_t>(scale * 256 * 1024);
    const auto files = static_cast<int>(scale * 500);
    std::printf("%-16s %-20s %10s %10s %6s\n", "shape", "request", "1x (ms)", "2x (ms)", "ratio");

    const auto document = [](size_t size) {
        return [size](const fs::path &folder) {
            std::ofstream(folder / "doc.md", std::ios::binary) << largeDocument(size);
        };
    };
    // The cursor on the heading: its references are a reference and a link on every line.
    report("one document", timesOf(document(bytes), "doc.md", 0, 4),
           timesOf(document(bytes * 2), "doc.md", 0, 4));

    const auto folder = [](int count) {
        return [count](const fs::path &path) {
            std::ofstream(path / "target.md") << "# The target\n\nText.\n";
            for (int i = 0; i < count; ++i)
                std::ofstream(path / ("file" + std::to_string(i) + ".md"))
                    << "# Hdg " << i << "\n\nSee [the target](target.md#thetarget).\n";
        };
    };
    report("many files", timesOf(folder(files), "target.md", 0, 4),
           timesOf(folder(files * 2), "target.md", 0, 4));
    return 0;
}
