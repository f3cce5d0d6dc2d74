// User defaults: the file format, the typed readings and in-memory values.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/files.h"
#include "platform/temporary_folder.h"
#include "platform/user_defaults.h"

using namespace tolv::platform;

// Checks a store of text values under string keys: how the lines of a file become entries, how
// stored text reads as a bool, an integer or a double, and how values set in memory lie over those
// of the file. Text comes in from a path, from loadFromText or through a setter, and the getters
// give it back typed. A lookup tries the in-memory value first, then the file's, and ends in
// nullopt, false or zero.
TEST(UserDefaults, ParsesTheFileFormat)
{
    TemporaryFolder folder;
    ASSERT_TRUE(folder.valid());
    const std::string path = folder.path() + "/defaults";
    ASSERT_TRUE(writeFileBytes(path, "# settings\n"
                                     "addMathJax = YES\n"
                                     "  lineHeight=1.5  \n"
                                     "\n"
                                     "no equals sign here\n"
                                     "styleSheet = \"  spaced  \"\n"
                                     "customExportString = /usr/bin/pandoc -f markdown = html\n"
                                     "textAlignment = 1\n"
                                     "textAlignment = 3\n"
                                     "crlf = on\r\n"));
    UserDefaults defaults(path);
    EXPECT_TRUE(defaults.boolForKey("addMathJax"));
    // Spaces before the key are no part of it, and those after the value do not disturb the
    // number.
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("lineHeight"), 1.5);
    // Quotes are removed but protect the spaces inside them, whereas the unquoted "crlf = on"
    // loses the space after its equals sign.
    EXPECT_EQ(defaults.stringForKey("styleSheet"), "  spaced  ");
    // Only the first equals sign splits a line; the second one here stays in the value.
    EXPECT_EQ(defaults.stringForKey("customExportString"), "/usr/bin/pandoc -f markdown = html");
    EXPECT_EQ(defaults.integerForKey("textAlignment"), 3); // the later line wins
    // The carriage return of a CRLF ending must not stay in the value, or this would read "on\r".
    EXPECT_EQ(defaults.stringForKey("crlf"), "on");
    EXPECT_EQ(defaults.stringForKey("no equals sign here"), std::nullopt);

    // The file is read again on reload.
    ASSERT_TRUE(writeFileBytes(path, "addMathJax = NO\n"));
    defaults.reload();
    EXPECT_FALSE(defaults.boolForKey("addMathJax"));
    // A reload replaces the file's entries instead of merging them, so a key gone from the file is
    // gone here too.
    EXPECT_EQ(defaults.stringForKey("lineHeight"), std::nullopt);
}

TEST(UserDefaults, TypedReadingsOfStoredText)
{
    struct Case {
        const char *value;
        bool asBool;
        int64_t asInteger;
        double asDouble;
    };
    // Numbers are read from the leading part of the text: "12px" gives 12, and the integer reading
    // of "-1.75" cuts towards zero to -1. The words YES and true count as 1.
    const Case cases[] = {
        {"YES", true, 1, 1.0},    {"true", true, 1, 1.0},     {"NO", false, 0, 0.0},
        {"false", false, 0, 0.0}, {"0", false, 0, 0.0},       {"2", true, 2, 2.0},
        {"12px", true, 12, 12.0}, {"-1.75", true, -1, -1.75}, {"", false, 0, 0.0},
        {"nan", false, 0, 0.0},
    };
    UserDefaults defaults;
    for (const auto &c : cases) {
        defaults.setString("key", c.value);
        EXPECT_EQ(defaults.boolForKey("key"), c.asBool) << c.value;
        EXPECT_EQ(defaults.integerForKey("key"), c.asInteger) << c.value;
        // A NaN equals nothing, itself included, so the double reading of this row is left out of
        // the comparison.
        if (std::string(c.value) != "nan") {
            EXPECT_DOUBLE_EQ(defaults.doubleForKey("key"), c.asDouble) << c.value;
        }
    }
    EXPECT_FALSE(defaults.boolForKey("missing"));
    EXPECT_EQ(defaults.integerForKey("missing"), 0);
    EXPECT_EQ(defaults.doubleForKey("missing"), 0.0);
    EXPECT_EQ(defaults.stringForKey("missing"), std::nullopt);
}

TEST(UserDefaults, InMemoryValuesOverrideTheFileUntilRemoved)
{
    UserDefaults defaults;
    defaults.loadFromText("useTolv = YES\nlineHeight = 1.2\n");
    defaults.setBool("useTolv", false);
    defaults.setDouble("lineHeight", 2.25);
    defaults.setInteger("tabIsEightSpaces", 1);
    EXPECT_FALSE(defaults.boolForKey("useTolv"));
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("lineHeight"), 2.25);
    EXPECT_TRUE(defaults.boolForKey("tabIsEightSpaces"));

    // Removing the key uncovers the file's YES again; it does not delete the file's entry.
    defaults.removeObjectForKey("useTolv");
    EXPECT_TRUE(defaults.boolForKey("useTolv"));
    // This drops the remaining overrides together: lineHeight falls from 2.25 back to 1.2, and
    // tabIsEightSpaces, which the file never had, reads as false.
    defaults.resetInMemoryValues();
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("lineHeight"), 1.2);
    EXPECT_FALSE(defaults.boolForKey("tabIsEightSpaces"));
}

TEST(UserDefaults, StandardPathFollowsXdgConfigHome)
{
    const char *savedConfig = std::getenv("XDG_CONFIG_HOME");
    // The text is copied because a later setenv may invalidate the pointer from getenv. The
    // pointer itself then serves only to tell an unset variable from an empty one.
    const std::string saved = savedConfig ? savedConfig : "";
    const char *savedHomeValue = std::getenv("HOME");
    const std::string savedHome = savedHomeValue ? savedHomeValue : "";
    setenv("XDG_CONFIG_HOME", "/some/config", 1);
    EXPECT_EQ(UserDefaults::standardPath(), "/some/config/tolv/defaults");
    // An empty XDG_CONFIG_HOME counts as unset, so the path falls back to .config under HOME.
    setenv("XDG_CONFIG_HOME", "", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(UserDefaults::standardPath(), "/home/someone/.config/tolv/defaults");
    if (savedConfig)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    if (savedHomeValue)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST(UserDefaults, MissingFileIsAnEmptyStore)
{
    UserDefaults defaults("/nonexistent/tolv/defaults");
    EXPECT_EQ(defaults.stringForKey("addMathJax"), std::nullopt);
    defaults.setString("addMathJax", "YES");
    EXPECT_TRUE(defaults.boolForKey("addMathJax"));
}
