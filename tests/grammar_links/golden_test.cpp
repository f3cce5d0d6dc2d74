// Links, images, notes, citations and labels converted to HTML end to end, from the golden
// files in golden/ (format in tests/support/golden_cases.h).
#include <gtest/gtest.h>

#include "tests/support/golden_cases.h"

namespace {

TEST(LinkGolden, HtmlOfEveryCase)
{
    tolv::testing::check_golden_folder(std::filesystem::path(TOLV_TEST_DIR) / "golden");
}

} // namespace
