// Text edits as the protocol's TextEdits: an edit that starts or ends between the "\r" and
// "\n" of a line break, where no position can stand, still makes the service's text.
#include <gtest/gtest.h>

#include "lsp/features/request_params.h"
#include "tests/lsp/feature_fixture.h"

namespace tolv::cli::lsp {
namespace {

using namespace testing;

TEST(RequestParams, EditsInsideALineBreak)
{
    const struct {
        int64_t location, length;
        const char16_t *replacement;
        const char *result;
    } cases[] = {
        {2, 0, u"x", "a\rx\nb"}, // an insertion between "\r" and "\n"
        {1, 1, u"", "a\nb"},     // the "\r" alone removed
        {2, 2, u"Y", "a\rY"},    // from inside the break to the end
        {0, 2, u"z", "z\nb"},    // ends inside the break
        {3, 1, u"c", "a\r\nc"},  // no break touched
    };
    for (const auto &c : cases) {
        OpenDocument document = documentOf("a\r\nb");
        const Json edits =
            textEditsJson(document, {{platform::makeRange(c.location, c.length), c.replacement}});
        EXPECT_EQ(applyTextEdits(document, edits), std::string(c.result))
            << c.location << "+" << c.length;
    }
}

} // namespace
} // namespace tolv::cli::lsp
