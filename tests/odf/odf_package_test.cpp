// `tolv -o FILE.odt`: the zipped package as the format wants it (mimetype first and stored, the
// manifest listing every entry, the parts valid against the ODF 1.2 schemas) with the images
// inside, and LibreOffice opening it with each picture at its size. `tolv -t odf` sizes its
// frames from the same files.
#include "hostile_document.h"
#include "odf_fixture.h"

#include <cmath>
#include <map>
#include <regex>

namespace odf_test {
namespace {

// The document's images: each case's expected frame, in inches, from the image's own size
// (lighthouse.svg is 600 x 400 px, the tiny images 2 x 2 px) and the sizes the document gives.
const char *const kImagesDocument =
    "Title: Pictures\n\n# Figures\n\n"
    "![Lighthouse whole][whole]\n\n"
    "![Lighthouse narrow][narrow]\n\n"
    "![Lighthouse wide][wide]\n\n"
    "A dot ![dot](images/tiny.png) inline and a square ![square][square] too.\n\n"
    "[whole]: lighthouse.svg\n"
    "[narrow]: lighthouse.svg width=3in\n"
    "[wide]: lighthouse.svg width=900px\n"
    "[square]: images/tiny.gif height=0.5in\n";

struct ExpectedFrame {
    double width, height;
};

const ExpectedFrame kExpectedFrames[] = {
    {6.25, 4.1667}, // 600 x 400 px at 96 to the inch
    {3.0, 2.0},     // the width given, the height by the ratio
    {6.5, 4.3333},  // 900 px (9.375 in) scaled down to the text column
    {0.0208, 0.0208}, {0.5, 0.5},
};

// Entries of a zip archive in their order, by unzip.
std::vector<std::string> entry_names(const fs::path &archive)
{
    auto listed = tolv::platform::runProcess({"unzip", "-Z1", archive.string()});
    std::vector<std::string> names;
    std::stringstream lines(listed ? listed->standardOutput : "");
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) names.push_back(line);
    return names;
}

std::string entry_text(const fs::path &archive, const std::string &name)
{
    auto extracted = tolv::platform::runProcess({"unzip", "-p", archive.string(), name});
    return extracted && extracted->succeeded() ? extracted->standardOutput : "";
}

// The manifest schema of the ODF 1.2 schema set: $TOLV_ODF_MANIFEST_SCHEMA, beside the document
// schema, or the copy Emacs installs (compact syntax).
std::optional<fs::path> manifest_schema_path()
{
    if (const char *given = std::getenv("TOLV_ODF_MANIFEST_SCHEMA"); given && given[0])
        return fs::exists(given) ? std::optional<fs::path>(given) : std::nullopt;
    if (const auto schema = schema_path()) {
        const fs::path beside = schema->parent_path() / "OpenDocument-v1.2-os-manifest-schema.rng";
        if (fs::exists(beside)) return beside;
    }
    std::error_code error;
    for (const auto &version : fs::directory_iterator("/usr/share/emacs", error)) {
        const fs::path copy = version.path() / "etc/schema/od-manifest-schema-v1.2-os.rnc";
        if (fs::exists(copy)) return copy;
    }
    return std::nullopt;
}

Verdict manifest_valid(const fs::path &schema, const fs::path &manifest)
{
    std::vector<std::string> arguments{"jing"};
    if (schema.extension() == ".rnc") arguments.push_back("-c");
    arguments.push_back(schema.string());
    arguments.push_back(manifest.string());
    Verdict verdict = run_judge(arguments);
    return {verdict.passed && !contains(verdict.message, "error"), verdict.message};
}

class Package : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.valid());
        work_ = folder_.path();
        fs::create_directories(work_ / "document" / "images");
        fs::copy_file(fs::path(TOLV_SOURCE_DIR) / "examples/lighthouse.svg",
                      work_ / "document/lighthouse.svg");
        for (const char *image : {"tiny.png", "tiny.gif"})
            fs::copy_file(fs::path(TOLV_SOURCE_DIR) / "tests/epub/images" / image,
                          work_ / "document/images" / image);
        write_file(work_ / "document/doc.md", kImagesDocument);
    }
    // tolv ARGUMENTS..., in the work folder.
    tolv::platform::ProcessResult tolv(const std::vector<std::string> &arguments,
                                       const std::string &input = "")
    {
        std::vector<std::string> command{TOLV_CONVERTER};
        command.insert(command.end(), arguments.begin(), arguments.end());
        tolv::platform::ProcessOptions options;
        options.workingDirectory = work_.string();
        auto run = tolv::platform::runProcess(command, input, options);
        return run ? *run : tolv::platform::ProcessResult{};
    }
    fs::path package_of(const std::string &source_name, const std::string &source)
    {
        write_file(work_ / "document" / source_name, source);
        const fs::path package = work_ / (fs::path(source_name).stem().string() + ".odt");
        const auto run =
            tolv({"-o", package.string(), (work_ / "document" / source_name).string()});
        EXPECT_EQ(run.exitStatus, 0) << run.standardError;
        return package;
    }
    tolv::platform::TemporaryFolder folder_{"tolv-odt"};
    fs::path work_;
};

TEST_F(Package, TheMimetypeComesFirstStoredAndTheManifestListsEveryEntry)
{
    if (!on_path("unzip")) GTEST_SKIP() << "unzip is not installed (Debian package unzip)";
    const fs::path package = package_of("doc.md", kImagesDocument);
    const std::string bytes = read_file(package);
    // The package's signature: the first local header, stored (method 0), no extra field,
    // named "mimetype", holding the media type, so a reader can tell the type at offset 38.
    ASSERT_GT(bytes.size(), 80u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("PK\x03\x04"));
    EXPECT_EQ(bytes[8], 0);
    EXPECT_EQ(bytes[9], 0);
    EXPECT_EQ(bytes[28], 0) << "no extra field";
    EXPECT_EQ(bytes.substr(30, 8), "mimetype");
    EXPECT_EQ(bytes.substr(38, 39), "application/vnd.oasis.opendocument.text");

    const std::vector<std::string> names = entry_names(package);
    const std::string manifest = entry_text(package, "META-INF/manifest.xml");
    std::set<std::string> listed;
    const std::regex entry("manifest:full-path=\"([^\"]*)\" (?:manifest:version=\"1.2\" )?"
                           "manifest:media-type=\"([^\"]*)\"");
    std::map<std::string, std::string> types;
    for (auto at = std::sregex_iterator(manifest.begin(), manifest.end(), entry);
         at != std::sregex_iterator(); ++at)
        types[(*at)[1]] = (*at)[2];
    EXPECT_EQ(types["/"], "application/vnd.oasis.opendocument.text");
    std::set<std::string> expected{"content.xml",       "styles.xml",
                                   "meta.xml",          "Pictures/lighthouse.svg",
                                   "Pictures/tiny.png", "Pictures/tiny.gif"};
    for (const std::string &name : names) {
        if (name == "mimetype" || name == "META-INF/manifest.xml") continue;
        EXPECT_TRUE(types.count(name)) << name << " is not in the manifest";
        EXPECT_TRUE(expected.erase(name)) << "unexpected entry " << name;
    }
    EXPECT_TRUE(expected.empty()) << "missing entries, the first " << *expected.begin();
    EXPECT_EQ(types["Pictures/lighthouse.svg"], "image/svg+xml");
    EXPECT_EQ(types["Pictures/tiny.gif"], "image/gif");
    // One copy of an image used twice, named by the package.
    const std::string content = entry_text(package, "content.xml");
    EXPECT_EQ(count_of(content, "xlink:href=\"Pictures/lighthouse.svg\""), 3u) << content;
}

TEST_F(Package, ThePartsAndTheManifestPassTheirSchemas)
{
    if (!on_path("unzip") || !on_path("jing")) GTEST_SKIP() << "unzip or jing is not installed";
    const auto schema = schema_path();
    const auto manifest_schema = manifest_schema_path();
    if (!schema || !manifest_schema)
        GTEST_SKIP() << "no ODF 1.2 schema (TOLV_ODF_SCHEMA) or manifest schema "
                        "(TOLV_ODF_MANIFEST_SCHEMA, or Emacs's copy)";
    std::vector<fs::path> parts;
    for (const auto &[name, source] : std::map<std::string, std::string>{
             {"images", kImagesDocument},
             {"every-feature", source_file("examples/every-feature.md")},
             {"hostile", hostile_document()},
             {"empty", ""}}) {
        const fs::path package = package_of(name + ".md", source);
        for (const char *part : {"content.xml", "styles.xml", "meta.xml"}) {
            parts.push_back(work_ / (name + "-" + part));
            write_file(parts.back(), entry_text(package, part));
        }
        const fs::path manifest = work_ / (name + "-manifest.xml");
        write_file(manifest, entry_text(package, "META-INF/manifest.xml"));
        const Verdict verdict = manifest_valid(*manifest_schema, manifest);
        EXPECT_TRUE(verdict.passed) << name << ": " << verdict.message;
    }
    const Verdict verdict = schema_valid(*schema, parts);
    EXPECT_TRUE(verdict.passed) << verdict.message;
    // The manifest's judge can fail: a version the schema does not know.
    const fs::path wrong = work_ / "wrong-manifest.xml";
    std::string manifest = read_file(work_ / "images-manifest.xml");
    manifest.replace(manifest.find("manifest:version=\"1.2\""), 22, "manifest:version=\"0.9\"");
    write_file(wrong, manifest);
    EXPECT_FALSE(manifest_valid(*manifest_schema, wrong).passed);
}

// What LibreOffice makes of the package, written back as flat XML by itself: each picture it
// loaded from the package (written out as binary data) in a frame of the expected size.
TEST_F(Package, LibreOfficeShowsEachPictureAtItsSize)
{
    if (!on_path("soffice"))
        GTEST_SKIP() << "LibreOffice is not installed (Debian package libreoffice-writer-nogui)";
    const fs::path package = package_of("doc.md", kImagesDocument);
    const fs::path reread = soffice_convert(package, "fodt", work_ / "reread");
    ASSERT_FALSE(reread.empty()) << "LibreOffice could not open the package";
    const std::string document = read_file(reread);
    std::vector<ExpectedFrame> frames;
    size_t binaries = 0;
    const std::vector<Tag> tags = tags_of(document);
    for (size_t k = 0; k + 1 < tags.size(); ++k) {
        if (tags[k].name != "draw:frame" || tags[k].closing || tags[k + 1].name != "draw:image")
            continue;
        const auto inches = [](const std::string &length) {
            return length.ends_with("in") ? std::stod(length) : -1.0;
        };
        frames.push_back(
            {inches(tags[k].attribute("svg:width")), inches(tags[k].attribute("svg:height"))});
        if (k + 2 < tags.size() && tags[k + 2].name == "office:binary-data") ++binaries;
    }
    ASSERT_EQ(frames.size(), std::size(kExpectedFrames)) << document;
    EXPECT_EQ(binaries, frames.size()) << "every picture was found in the package";
    for (size_t k = 0; k < frames.size(); ++k) {
        EXPECT_NEAR(frames[k].width, kExpectedFrames[k].width, 0.002) << "picture " << k;
        EXPECT_NEAR(frames[k].height, kExpectedFrames[k].height, 0.002) << "picture " << k;
    }
    const std::string text = squeezed(without_tags(document));
    for (const char *words : {"Pictures", "Figures", "A dot", "inline and a square"})
        EXPECT_TRUE(contains(text, words)) << words;
}

// An image that cannot go into the package: its name stands in for it (LibreOffice refuses a
// package whose picture names an entry it lacks), a web address stays a link, and the command
// says what was left out; a folder named with --allow-outside is read too.
TEST_F(Package, ImagesLeftOutAreNamedAndAllowedFoldersAreRead)
{
    if (!on_path("unzip")) GTEST_SKIP() << "unzip is not installed (Debian package unzip)";
    fs::create_directories(work_ / "shared");
    fs::copy_file(fs::path(TOLV_SOURCE_DIR) / "tests/epub/images/tiny.jpg",
                  work_ / "shared/photo.jpg");
    const std::string source = "![Gone](gone.png)\n\n![Far](../shared/photo.jpg)\n\n"
                               "![Web](https://example.org/web.png)\n";
    write_file(work_ / "document/left.md", source);
    const fs::path package = work_ / "left.odt";
    auto run = tolv({"-o", package.string(), (work_ / "document/left.md").string()});
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_TRUE(contains(run.standardError, "image \"gone.png\" is not in the package: not found"))
        << run.standardError;
    EXPECT_TRUE(contains(run.standardError, "image \"../shared/photo.jpg\" is not in the package: "
                                            "outside the document's folder"))
        << run.standardError;
    std::string content = entry_text(package, "content.xml");
    EXPECT_FALSE(contains(content, "xlink:href=\"gone.png\"")) << content;
    EXPECT_TRUE(contains(content, "<text:p>gone.png</text:p>")) << content;
    EXPECT_TRUE(contains(content, "xlink:href=\"https://example.org/web.png\"")) << content;
    if (on_path("soffice")) {
        EXPECT_FALSE(soffice_convert(package, "fodt", work_ / "left-reread").empty())
            << "LibreOffice opens a package with images left out";
    }

    fs::remove(package);
    run = tolv({"--allow-outside", (work_ / "shared").string(), "-t", "odt", "-o", package.string(),
                (work_ / "document/left.md").string()});
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    content = entry_text(package, "content.xml");
    EXPECT_TRUE(contains(content, "xlink:href=\"Pictures/photo.jpg\"")) << content;
}

// The flat form from the command sizes its frames from the same files, found from the
// document's folder (or the current one for standard input); a document without images is
// converted by the command itself, as before.
TEST_F(Package, TheFlatFormFromTheCommandTakesTheImagesSizes)
{
    auto run = tolv({"-t", "odf", (work_ / "document/doc.md").string()});
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_TRUE(contains(run.standardOutput, "svg:height=\"4.1667in\"\nsvg:width=\"6.2500in\""))
        << run.standardOutput;
    EXPECT_TRUE(contains(run.standardOutput, "xlink:href=\"lighthouse.svg\""));
    run = tolv({"-t", "odf"}, "![Piped](document/lighthouse.svg)\n");
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_TRUE(contains(run.standardOutput, "svg:height=\"4.1667in\"\nsvg:width=\"6.2500in\""))
        << run.standardOutput;
    run = tolv({"-t", "odf"}, "No pictures.\n");
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_TRUE(contains(run.standardOutput, "No pictures."));
}

// -o FILE.docx: LibreOffice converts the package in a profile and a home of its own, so the
// user's (here a HOME of the test's) is never touched; its own text export of the Word file
// holds the document's text.
TEST_F(Package, TheWordDocumentHoldsTheTextAndTheUsersProfileIsLeftAlone)
{
    if (!on_path("soffice"))
        GTEST_SKIP() << "LibreOffice is not installed (Debian package libreoffice-writer-nogui)";
    const fs::path home = work_ / "user-home";
    fs::create_directories(home);
    const fs::path docx = work_ / "every-feature.docx";
    auto converted = tolv::platform::runProcess(
        {"/usr/bin/env", "HOME=" + home.string(), TOLV_CONVERTER,
         (fs::path(TOLV_SOURCE_DIR) / "examples/every-feature.md").string(), "-o", docx.string()});
    ASSERT_TRUE(converted.has_value());
    ASSERT_EQ(converted->exitStatus, 0) << converted->standardError;
    EXPECT_EQ(read_file(docx).substr(0, 4), std::string("PK\x03\x04"));
    EXPECT_TRUE(fs::is_empty(home)) << "the user's home holds a LibreOffice profile now";

    const fs::path text_file = soffice_convert(docx, "txt:Text", work_ / "docx-text");
    ASSERT_FALSE(text_file.empty()) << "LibreOffice cannot read the Word document back";
    const std::string text = squeezed(read_file(text_file));
    for (const char *phrase :
         {"This guide shows every feature of Tolv in one document.", "a hard break", "Weekly total",
          "two columns span", "baked daily", "Also the Norwegian word for twelve.", "[p. 42]",
          "It may even hold another quote.", "a tight list item"})
        EXPECT_TRUE(contains(text, phrase)) << phrase << "\n" << text;
}

TEST_F(Package, WithoutLibreOfficeTheWordDocumentIsRefusedAndNothingWritten)
{
    const fs::path empty = work_ / "no-programs";
    fs::create_directories(empty);
    const fs::path docx = work_ / "none.docx";
    for (const std::vector<std::string> &format :
         {std::vector<std::string>{}, std::vector<std::string>{"-t", "docx"}}) {
        std::vector<std::string> command{"/usr/bin/env", "PATH=" + empty.string(), TOLV_CONVERTER};
        command.insert(command.end(), format.begin(), format.end());
        command.insert(command.end(), {(work_ / "document/doc.md").string(), "-o", docx.string()});
        const auto run = tolv::platform::runProcess(command);
        ASSERT_TRUE(run.has_value());
        EXPECT_EQ(run->exitStatus, 1);
        EXPECT_TRUE(contains(run->standardError, "the docx format needs LibreOffice (soffice)"))
            << run->standardError;
        EXPECT_FALSE(fs::exists(docx));
    }
}

} // namespace
} // namespace odf_test
