// LibreOffice runs headless in a private temporary folder (mode 0700, removed afterwards) with
// a profile and a home of its own there (-env:UserInstallation, HOME): it never reads or
// changes the user's own profile, and as a separate instance it runs beside a LibreOffice the
// user has open (an instance on the user's profile would take the job over, or refuse it). It
// is run without a shell (platform/process.h, through env for HOME); every name it gets is
// one this code made.
#include "document/docx_conversion.h"

#include <chrono>
#include <filesystem>
#include <fstream>

#include "document/file_url.h"
#include "document/odf_export.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/temporary_folder.h"

namespace tolv {

namespace {

namespace fs = std::filesystem;

// A conversion that takes longer than this is stopped: LibreOffice's first start in a new
// profile takes a few seconds and a long report a few more; far past that it is stuck.
constexpr std::chrono::seconds kConversionTimeLimit{300};

// What LibreOffice may print on its terminal; past it the run is stopped.
constexpr size_t kConversionOutputLimit = 1u << 20;

// The program that runs a program with variables added to the environment (the library sets
// none in its host's own), and the status with which it says it found no such program.
constexpr const char *kEnvProgram = "/usr/bin/env";
constexpr int kEnvProgramNotFound = 127;

// LibreOffice's export filter for Word 2007 and later.
constexpr const char *kWordFilter = "docx:MS Word 2007 XML";

} // namespace

std::optional<std::string> docxDocument(const std::string &text, int flags,
                                        const std::string &folder,
                                        const std::vector<std::string> &moreFolders,
                                        std::string &messages)
{
    const auto package = odtPackage(text, flags, folder, moreFolders, messages);
    if (!package) return std::nullopt;

    platform::TemporaryFolder work("tolv-docx");
    if (!work.valid()) {
        messages += "cannot make a temporary folder for LibreOffice\n";
        return std::nullopt;
    }
    const fs::path base(work.path());
    std::error_code error;
    for (const char *made : {"home", "out"}) fs::create_directory(base / made, error);
    const fs::path source = base / "document.odt";
    {
        std::ofstream out(source, std::ios::binary);
        out.write(package->data(), static_cast<std::streamsize>(package->size()));
        if (!out.flush()) {
            messages += "cannot write the package into the temporary folder " + work.path() + "\n";
            return std::nullopt;
        }
    }
    const std::vector<std::string> command{
        kEnvProgram,    "HOME=" + (base / "home").string(),
        "soffice",      "-env:UserInstallation=" + fileURLForPath((base / "profile").string()),
        "--headless",   "--invisible",
        "--norestore",  "--nologo",
        "--nodefault",  "--nolockcheck",
        "--convert-to", kWordFilter,
        "--outdir",     (base / "out").string(),
        source.string()};
    platform::ProcessOptions options;
    options.workingDirectory = work.path();
    options.timeout = kConversionTimeLimit;
    options.outputLimit = kConversionOutputLimit;
    const auto result = platform::runProcess(command, {}, options);
    if (!result || (result->exitStatus == kEnvProgramNotFound && result->standardOutput.empty())) {
        messages += "the docx format needs LibreOffice (soffice), which cannot be run (is it "
                    "installed? Debian: libreoffice-writer-nogui)\n";
        return std::nullopt;
    }
    // soffice answers 0 even when it could not convert: the file it wrote is the verdict.
    auto docx = platform::readFileBytes((base / "out" / "document.docx").string());
    if (!result->succeeded() || !docx || docx->empty()) {
        messages += "LibreOffice could not convert the document to docx";
        if (result->timedOut)
            messages += " (stopped after " + std::to_string(kConversionTimeLimit.count()) + " s)";
        messages += "\n";
        std::string said =
            result->standardError.empty() ? result->standardOutput : result->standardError;
        if (!said.empty())
            messages += "  " + said.substr(0, said.find_last_not_of('\n') + 1) + "\n";
        return std::nullopt;
    }
    return docx;
}

} // namespace tolv
