// pdflatex runs in a folder of its own (mode 0700, removed afterwards), so its auxiliary files
// never land beside the user's document and two conversions never share them. The document's
// folder is not copied: TEXINPUTS and BIBINPUTS name it, so \includegraphics and
// \bibliography find what the document refers to where it is. The programs are run without a
// shell (platform/process.h, through env for the two variables), with shell escapes off.
#include "document/pdf_typesetting.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/process.h"
#include "platform/temporary_folder.h"
#include "tolv/owned_text.h"
#include "tolv/tolv.h"

namespace tolv {

namespace {

namespace fs = std::filesystem;

// Runs of pdflatex at most: the first writes the labels, the bibliography and the table of
// contents to its auxiliary files, the second sets them, a third places what the second moved
// (page numbers that grew a digit); the fourth is for a document whose references still
// changed. A document that asks for more never settles, and its last run's PDF is kept.
constexpr int kMostTypesettingRuns = 4;

// A run of pdflatex or bibtex that takes longer than this is stopped: far past what a book
// takes, it bounds a document that loops TeX.
constexpr std::chrono::seconds kRunTimeLimit{300};

// What one run may write to its terminal (TeX's log file is read from the folder instead);
// past it the run is stopped, as a document that prints without end would be.
constexpr size_t kRunOutputLimit = 16u << 20;

// The lines of TeX's log shown for a failed run, from its first error on.
constexpr size_t kErrorLinesShown = 12;

constexpr const char *kJobName = "document";

std::string read_file(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The log's first error ("! ..." and the lines after it, which show where), or its last lines
// when it holds none.
std::string first_error_lines(const std::string &log)
{
    std::vector<std::string_view> lines;
    for (std::string_view rest = log; !rest.empty();) {
        const size_t end = rest.find('\n');
        lines.push_back(rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    size_t first = 0;
    while (first < lines.size() && !lines[first].starts_with("!")) ++first;
    if (first == lines.size())
        first = lines.size() > kErrorLinesShown ? lines.size() - kErrorLinesShown : 0;
    std::string text;
    for (size_t k = first; k < lines.size() && k < first + kErrorLinesShown; ++k) {
        // TeX's summary of its memory follows the error's context and says nothing of it.
        if (lines[k].starts_with("Here is how much")) break;
        text += "  " + std::string(lines[k]) + "\n";
    }
    return text;
}

// Whether the log asks for another run: references, citations or labels not yet settled.
bool asks_for_another_run(const std::string &log)
{
    for (const char *sign :
         {"Rerun to get", "Label(s) may have changed", "There were undefined references",
          "There were undefined citations", "Please rerun LaTeX", "Rerun LaTeX"})
        if (log.find(sign) != std::string::npos) return true;
    return false;
}

// Runs one program in the folder; false with the message said when it did not succeed.
// The program `env`, which runs a program with variables added to the environment: the
// library sets none in its host's own environment.
constexpr const char *kEnvProgram = "/usr/bin/env";
// The status with which env says it found no program of that name.
constexpr int kEnvProgramNotFound = 127;

// Runs one program in the folder with the search paths `variables` ("NAME=VALUE"); false with
// the reason in `messages` when it did not succeed.
bool run_step(const std::vector<std::string> &arguments, const std::vector<std::string> &variables,
              const std::string &folder, const std::string &log_name, std::string &messages)
{
    platform::ProcessOptions options;
    options.workingDirectory = folder;
    options.timeout = kRunTimeLimit;
    options.outputLimit = kRunOutputLimit;
    std::vector<std::string> command{kEnvProgram};
    command.insert(command.end(), variables.begin(), variables.end());
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto result = platform::runProcess(command, {}, options);
    if (!result || (result->exitStatus == kEnvProgramNotFound && result->standardOutput.empty())) {
        messages +=
            "the pdf format needs " + arguments.front() +
            ", which cannot be run (is TeX Live installed? Debian: texlive-latex-recommended)\n";
        return false;
    }
    if (result->succeeded()) return true;
    const std::string why = result->timedOut
                                ? " (stopped after " + std::to_string(kRunTimeLimit.count()) + " s)"
                            : result->outputLimitReached ? " (stopped: it wrote without end)"
                                                         : "";
    messages += arguments.front() + " failed" + why + "; from " + log_name + ":\n";
    std::string log = read_file(fs::path(folder) / log_name);
    if (log.empty()) log = result->standardOutput;
    messages += first_error_lines(log);
    return false;
}

// The search path naming the document's folder first, then what the variable held (or the
// default, which the trailing colon stands for).
std::string search_path(const char *variable, const std::string &folder)
{
    const char *existing = std::getenv(variable);
    return folder + ":" + (existing && *existing ? std::string(existing) : std::string());
}

} // namespace

std::optional<std::string> typesetPdf(const std::string &text, int flags,
                                      const std::string &document_folder, std::string &messages)
{
    tolv_options options = {};
    options.extensions = (flags | TOLV_FLAG_COMPLETE) & ~TOLV_FLAG_SNIPPET;
    options.format = TOLV_FORMAT_LATEX;
    tolv_status status = TOLV_STATUS_OK;
    const OwnedText latex(tolv_convert(text.c_str(), &options, &status));
    if (!latex) {
        messages +=
            std::string("cannot convert the document: ") + tolv_status_message(status) + "\n";
        return std::nullopt;
    }
    const OwnedText bibtex_file(
        tolv_extract_metadata_value(text.c_str(), options.extensions, "bibtex"));

    platform::TemporaryFolder folder("tolv-pdf");
    if (!folder.valid()) {
        messages += "cannot make a temporary folder for pdflatex\n";
        return std::nullopt;
    }
    {
        std::ofstream out(fs::path(folder.path()) / (std::string(kJobName) + ".tex"),
                          std::ios::binary);
        out << latex.get();
        if (!out.flush()) {
            messages += "cannot write the LaTeX into the temporary folder " + folder.path() + "\n";
            return std::nullopt;
        }
    }
    std::error_code error;
    const std::string absolute_folder = fs::absolute(document_folder, error).string();
    const std::vector<std::string> variables{
        "TEXINPUTS=" + search_path("TEXINPUTS", absolute_folder),
        "BIBINPUTS=" + search_path("BIBINPUTS", absolute_folder)};

    const std::vector<std::string> pdflatex{"pdflatex", "-interaction=nonstopmode",
                                            "-halt-on-error", "-no-shell-escape",
                                            std::string(kJobName) + ".tex"};
    const std::string log_name = std::string(kJobName) + ".log";
    const fs::path log_path = fs::path(folder.path()) / log_name;
    if (!run_step(pdflatex, variables, folder.path(), log_name, messages)) return std::nullopt;
    int runs = 1;
    // BibTeX only for a document that names a BibTeX file and cites from it: with no
    // citation it has nothing to do, and says so as an error.
    const std::string aux = read_file(fs::path(folder.path()) / (std::string(kJobName) + ".aux"));
    if (bibtex_file && *bibtex_file.get() && aux.find("\\citation{") != std::string::npos &&
        aux.find("\\bibdata{") != std::string::npos) {
        if (!run_step({"bibtex", kJobName}, variables, folder.path(),
                      std::string(kJobName) + ".blg", messages))
            return std::nullopt;
        if (!run_step(pdflatex, variables, folder.path(), log_name, messages)) return std::nullopt;
        ++runs;
    }
    while (runs < kMostTypesettingRuns && asks_for_another_run(read_file(log_path))) {
        if (!run_step(pdflatex, variables, folder.path(), log_name, messages)) return std::nullopt;
        ++runs;
    }
    std::string pdf = read_file(fs::path(folder.path()) / (std::string(kJobName) + ".pdf"));
    if (pdf.empty()) {
        messages += "pdflatex wrote no PDF; from " + log_name + ":\n";
        messages += first_error_lines(read_file(log_path));
        return std::nullopt;
    }
    return pdf;
}

} // namespace tolv
