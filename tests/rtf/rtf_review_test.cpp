// Review marks in RTF as LibreOffice reads them (tests/support/review_judge.py, through UNO):
// the changes of the highlighted document are revisions it lists and accepts or rejects, and
// accepting all reads as the accepted document, rejecting all as the rejected one; a comment
// is an annotation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "document/tolv_string.h"
#include "platform/process.h"
#include "platform/temporary_folder.h"

namespace {

namespace fs = std::filesystem;
using tolv::TolvString;

// Runs Markdown with CriticMarkup through the RTF writer and compares the JSON that a Python
// script prints about the file with what the marks should become. Each test calls judged once per
// handling of the marks, and gets back an object whose keys it reads. SetUp skips a test when a
// needed tool is absent, and the files go into a temporary folder that belongs to the fixture.
constexpr char kJudge[] = "/usr/bin/python3";

// Makes each run of white space one space and drops it at the start, but a run at the end leaves
// one space: "\n a\n\nb\n" gives "a b ". Both sides of a comparison must therefore pass through
// it.
std::string squeezed(const std::string &text)
{
    std::string out;
    for (char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
        if (space && (out.empty() || out.back() == ' ')) continue;
        out.push_back(space ? ' ' : c);
    }
    return out;
}

class RtfReview : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto uno = tolv::platform::runProcess({kJudge, "-c", "import uno"});
        auto office = tolv::platform::runProcess({"sh", "-c", "command -v soffice"});
        if (!uno || !uno->succeeded() || !office || !office->succeeded())
            GTEST_SKIP() << "LibreOffice or python3-uno is not installed (scripts/install-deps.sh)";
        ASSERT_TRUE(folder_.valid());
    }

    // The name must differ between calls in one test, since it names both the RTF file and the
    // script's second argument. A failed run returns null, and output that is no JSON a discarded
    // value, without throwing.
    nlohmann::json judged(const std::string &name, const std::string &source, int mode)
    {
        auto document = TolvString::initWithString(tolv::platform::fromUTF8(source));
        document->setHighlightCriticMarkup(mode);
        const fs::path file = fs::path(folder_.path()) / (name + ".rtf");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the script opens the file.
        std::ofstream(file, std::ios::binary) << document->rtfData().value_or("");
        tolv::platform::ProcessOptions options;
        options.timeout = std::chrono::minutes(3);
        auto run = tolv::platform::runProcess(
            {kJudge, std::string(TOLV_SOURCE_DIR) + "/tests/support/review_judge.py", file.string(),
             (fs::path(folder_.path()) / (name + "-office")).string()},
            "", options);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this method has to
        // return one.
        EXPECT_TRUE(run && run->succeeded()) << (run ? run->standardError : "no judge");
        return run && run->succeeded() ? nlohmann::json::parse(run->standardOutput, nullptr, false)
                                       : nlohmann::json();
    }

    tolv::platform::TemporaryFolder folder_{"tolv-rtf-review"};
};

TEST_F(RtfReview, LibreOfficeAcceptsAndRejectsTheRevisions)
{
    const std::string source =
        "Some {++new *words*++} and {--old--} and {~~this~>that~~} end.\n\nMore {++text++}.\n";
    const nlohmann::json shown = judged("shown", source, TolvString::CriticHighlight);
    const nlohmann::json accepted = judged("accepted", source, TolvString::CriticAccept);
    const nlohmann::json rejected = judged("rejected", source, TolvString::CriticReject);
    // Null and discarded values both fail is_object, so the test stops here before it looks up
    // keys.
    ASSERT_TRUE(shown.is_object() && accepted.is_object() && rejected.is_object());
    // Five changes from four marks: the substitution counts twice, as the deletion of "this" and
    // then the insertion of "that".
    std::string kinds;
    for (const auto &change : shown["changes"]) kinds += change["type"].get<std::string>() + " ";
    EXPECT_EQ(kinds, "Insert Delete Delete Insert Insert ");
    EXPECT_EQ(squeezed(shown["accepted"]), squeezed(accepted["accepted"]));
    EXPECT_EQ(squeezed(shown["rejected"]), squeezed(rejected["rejected"]));
}

TEST_F(RtfReview, CommentsAreAnnotations)
{
    const nlohmann::json shown = judged("comments", "Some {==x==}{>>a note<<} and {++new++}.\n",
                                        TolvString::CriticHighlight);
    ASSERT_TRUE(shown.is_object());
    EXPECT_EQ(shown["comments"], nlohmann::json::array({"a note"}));
}

} // namespace
