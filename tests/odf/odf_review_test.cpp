// Review marks in ODF as LibreOffice reads them (tests/support/review_judge.py, through UNO):
// the changes it lists, its own Accept All and Reject All, and the comments it finds. With the
// changes shown, accepting all in LibreOffice reads as the document converted with --accept,
// and rejecting all as the one converted with --reject.
#include "odf_fixture.h"

#include <nlohmann/json.hpp>

#include "platform/temporary_folder.h"

namespace odf_test {
namespace {

constexpr int kShown = kDefaultFlags | FLAG_CRITIC_ACCEPT | FLAG_CRITIC_REJECT;
constexpr char kJudge[] = "/usr/bin/python3";

// Changes in a heading, inside and across emphasis, a substitution, a highlight and a table
// cell. LibreOffice reads the changes of a document without comments (see the judge).
const std::string kChanged = "Title: Reviewed\nDate: 2024-05-01\n\n"
                             "# A {--rough--}{++final++} heading\n\n"
                             "Some {++new *words*++} and {--old--} and {~~this~>that~~} and "
                             "{==a passage==} end.\n\n"
                             "| Name | Value |\n|------|------:|\n| {--before--} | {++after++} |\n";

class Review : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!on_path("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
        if (!run_judge({kJudge, "-c", "import uno"}).passed)
            GTEST_SKIP() << "python3-uno is not installed (scripts/install-deps.sh)";
        ASSERT_TRUE(folder_.valid());
        work_ = folder_.path();
    }

    // LibreOffice's reading of `text` converted with `flags`.
    nlohmann::json judged(const std::string &name, const std::string &text, int flags)
    {
        const fs::path file = work_ / (name + ".fodt");
        write_file(file, convert(text, flags));
        const Verdict verdict = run_judge(
            {kJudge, (fs::path(TOLV_SOURCE_DIR) / "tests/support/review_judge.py").string(),
             file.string(), (work_ / (name + "-office")).string()});
        EXPECT_TRUE(verdict.passed) << verdict.message;
        return verdict.passed ? nlohmann::json::parse(verdict.message, nullptr, false)
                              : nlohmann::json();
    }

    tolv::platform::TemporaryFolder folder_{"tolv-odf-review"};
    fs::path work_;
};

TEST_F(Review, LibreOfficeListsTheChangesAndAcceptsOrRejectsThem)
{
    const nlohmann::json shown = judged("shown", kChanged, kShown);
    ASSERT_TRUE(shown.is_object());
    std::string kinds;
    for (const auto &change : shown["changes"]) kinds += change["type"].get<std::string>() + " ";
    EXPECT_EQ(kinds, "Delete Insert Insert Delete Delete Insert Delete Insert ");
    const nlohmann::json accepted =
        judged("accepted", kChanged, kDefaultFlags | FLAG_CRITIC_ACCEPT);
    const nlohmann::json rejected =
        judged("rejected", kChanged, kDefaultFlags | FLAG_CRITIC_REJECT);
    ASSERT_TRUE(accepted.is_object() && rejected.is_object());
    EXPECT_TRUE(accepted["changes"].empty());
    EXPECT_EQ(squeezed(shown["accepted"]), squeezed(accepted["accepted"]));
    EXPECT_EQ(squeezed(shown["rejected"]), squeezed(rejected["rejected"]));
    EXPECT_NE(squeezed(shown["accepted"]), squeezed(shown["rejected"]));
}

TEST_F(Review, CommentsBecomeAnnotationsAndTheDocumentStaysValid)
{
    const std::string text = "Some {==a passage==}{>>check <it> & more<<} and {++new++} text."
                             "[^n]\n\n[^n]: In a note{>>here too<<}.\n";
    const nlohmann::json shown = judged("comments", text, kShown);
    ASSERT_TRUE(shown.is_object());
    EXPECT_EQ(shown["comments"], nlohmann::json::array({"check <it> & more", "here too"}));
    EXPECT_EQ(shown["changes"].size(), 1u);
    if (on_path("jing") && schema_path()) {
        const Verdict valid = schema_valid(*schema_path(), {work_ / "comments.fodt"});
        EXPECT_TRUE(valid.passed) << valid.message;
    }
}

} // namespace
} // namespace odf_test
