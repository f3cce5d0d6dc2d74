// The file a file URL names, and the URLs that name none.
#include "document/file_url.h"

#include <gtest/gtest.h>

namespace tolv {
namespace {

// An empty expected path means the URL is refused: another scheme, a host other than localhost, a
// malformed or cut-off percent escape, and an escaped NUL. Hex digits decode in either letter
// case, and a fragment is dropped from the path.
TEST(FileURL, PathForFileURL)
{
    const struct {
        const char *uri;
        const char *path;
    } cases[] = {
        {"file:///home/a/notes.md", "/home/a/notes.md"},
        {"file:///home/a/my%20notes%2emd", "/home/a/my notes.md"},
        {"file://localhost/tmp/x.md", "/tmp/x.md"},
        {"file:///tmp/%C3%A9t%C3%A9.md", "/tmp/\xC3\xA9t\xC3\xA9.md"},
        {"file:///tmp/x.md#part", "/tmp/x.md"},
        {"untitled:Untitled-1", ""},
        {"file://otherhost/x.md", ""},
        {"file:///tmp/%zz.md", ""},
        {"file:///tmp/%2", ""},
        {"file:///tmp/%00.md", ""},
    };
    for (const auto &c : cases) EXPECT_EQ(pathForFileURL(c.uri), c.path) << c.uri;
}

} // namespace
} // namespace tolv
