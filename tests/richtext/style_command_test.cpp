// tolv-doc style as people and scripts run it: the runs as JSON, with the editor's settings
// read from the user defaults file, the shipped sheets, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/process.h"
#include "platform/temporary_folder.h"
#include "styling_fixture.h"

namespace tolv::richtext {
namespace {

namespace fs = std::filesystem;

// The tests start the built program as a separate process, so arguments, exit status and both
// output streams are exercised together.
const std::string kTool = std::string(TOLV_BINARY_DIR) + "/bin/tolv-doc";

// Gives each test its own folder with a defaults file and a sheet. The tool is pointed at that
// folder, so the settings of whoever runs the tests do not change the results.
class StyleCommand : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so no test goes on without its
    // folder.
    void SetUp() override
    {
        ASSERT_TRUE(folder.valid());
        fs::create_directories(folder.path() + "/config/tolv");
        // The stream is a temporary object that closes at the end of the statement, so the file is
        // complete before the tool starts.
        std::ofstream(folder.path() + "/config/tolv/defaults")
            << "useTolv = YES\nmakeLinksClickable = YES\nuseElasticTabstops = YES\n";
        sheet = write("sheet.json", testing::kTestSheet);
    }

    // Returns the full path, so a call can stand directly in an argument list. A second call with
    // the same name replaces the file.
    std::string write(const std::string &name, const std::string &text)
    {
        const std::string path = folder.path() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Takes the arguments by value because it puts `env` and the tool's path in front of them.
    // `env` sets XDG_CONFIG_HOME for the child alone and leaves the test's own environment as it
    // was. Check the result before reading it: it is empty when the process did not start.
    std::optional<platform::ProcessResult> run(std::vector<std::string> arguments,
                                               const std::string &input = "")
    {
        arguments.insert(arguments.begin(),
                         {"env", "XDG_CONFIG_HOME=" + folder.path() + "/config", kTool});
        return platform::runProcess(arguments, input);
    }

    platform::TemporaryFolder folder{"style-command"};
    std::string sheet;
};

TEST_F(StyleCommand, PrintsTheRunsAsJSON)
{
    // The emoji takes four bytes in UTF-8 but two units in UTF-16, so offsets counted in bytes
    // would miss the pieces after it.
    const std::string source =
        "## Head ##\n\n\xF0\x9F\x98\x80 *it* [x](https://example.com)\n\na\tbb\tc\naaaa\tb\tc\n";
    // The "-" stands for the document, which arrives on standard input.
    const auto result = run({"style", "-", "--sheet", sheet, "--json"}, source);
    ASSERT_TRUE(result && result->succeeded())
        << (result ? result->standardError : "did not start");
    const auto json = nlohmann::json::parse(result->standardOutput);
    const platform::String text = platform::fromUTF8(source);
    ASSERT_EQ(json["length"], text.size());
    // Gives the attributes of the run that holds the first unit of `piece`. Runs are half open:
    // location 3 and length 4 cover 3 to 6. A piece that is not found becomes offset -1, matches
    // no run and gives a null value, so the expectation fails.
    auto runAt = [&](std::u16string_view piece) {
        const auto at = static_cast<int64_t>(text.find(piece));
        for (const auto &run : json["runs"]) {
            const int64_t location = run["location"], length = run["length"];
            if (at >= location && at < location + length) return run["attributes"];
        }
        return nlohmann::json();
    };
    EXPECT_EQ(runAt(u"Head")["font"]["size"], 18);
    EXPECT_EQ(runAt(u"##")["foregroundColor"], "#999999");
    EXPECT_EQ(runAt(u"it*")["font"]["italic"], true);
    // This offset lies inside the parenthesised address, so the link covers the destination and
    // not just the label.
    EXPECT_EQ(runAt(u"example")["link"], "https://example.com");
    // The defaults file turned the elastic tab stops on.
    EXPECT_EQ(runAt(u"a\tbb")["paragraphStyle"]["tabStops"].size(), 2u);
}

// Without --sheet the shipped light sheet styles the text; "dark" names the shipped dark one,
// whose page is dark between the runs too.
TEST_F(StyleCommand, TheShippedSheetsServeWithoutOne)
{
    const std::string document = write("doc.md", "## Head\n\nSome `code` and {--gone--}.\n");
    struct Styled {
        nlohmann::json runs;
        std::string page;
    };
    // Runs the tool twice, because --json and --html are refused together. The parameter `sheet`
    // hides the fixture's member of that name: it holds extra arguments, and an empty list means
    // no --sheet.
    auto styled = [&](std::vector<std::string> sheet) {
        std::vector<std::string> json = {"style", document, "--json"},
                                 html = {"style", document, "--html"};
        json.insert(json.end(), sheet.begin(), sheet.end());
        html.insert(html.end(), sheet.begin(), sheet.end());
        const auto runs = run(json), page = run(html);
        // A lambda that returns a value cannot use the ASSERT macros, so a failed run is recorded
        // here and then yields null runs or an empty page.
        EXPECT_TRUE(runs && runs->succeeded() && page && page->succeeded())
            << (runs ? runs->standardError : "") << (page ? page->standardError : "");
        return Styled{runs && runs->succeeded()
                          ? nlohmann::json::parse(runs->standardOutput)["runs"]
                          : nlohmann::json(),
                      page ? page->standardOutput : ""};
    };
    auto attributesAt = [](const nlohmann::json &runs, int64_t at) {
        for (const auto &run : runs) {
            const int64_t location = run["location"], length = run["length"];
            if (at >= location && at < location + length) return run["attributes"];
        }
        return nlohmann::json();
    };
    const Styled unnamed = styled({}), light = styled({"--sheet", "light"}),
                 dark = styled({"--sheet", "dark"});
    // Two failed runs would also compare equal, as null values; the assertion on the next line
    // rules that out.
    EXPECT_EQ(unnamed.runs, light.runs);
    ASSERT_FALSE(light.runs.empty());
    // "Head" at 3, "code" at 15, "gone" at 28.
    EXPECT_EQ(attributesAt(light.runs, 3)["font"]["bold"], true);
    // The heading and the blank line take offsets 0 to 8, "Some " takes 9 to 13 and the backtick
    // 14, so `code` starts at 15.
    EXPECT_EQ(attributesAt(light.runs, 15)["font"]["monospace"], true);
    EXPECT_EQ(attributesAt(light.runs, 28)["strikethrough"], 1);
    EXPECT_EQ(attributesAt(dark.runs, 15)["font"]["monospace"], true);
    EXPECT_NE(attributesAt(light.runs, 3)["foregroundColor"],
              attributesAt(dark.runs, 3)["foregroundColor"]);
    EXPECT_NE(light.page.find("body { margin: 2em; color: rgba(31, 35, 40, 1); background-color: "
                              "rgba(255, 255, 255, 1); }"),
              std::string::npos)
        << light.page.substr(0, 400);
    EXPECT_NE(dark.page.find("background-color: rgba(13, 17, 23, 1); }"), std::string::npos)
        << dark.page.substr(0, 400);
}

// Wrong usage exits with 2, an unreadable or invalid file with 1. Standard output must stay empty
// in both cases, so a script cannot mistake part of a result for a whole one.
TEST_F(StyleCommand, RefusesBadSheetsAndUsage)
{
    const std::string document = write("doc.md", "text\n");
    // `said` is a fragment to look for in the error text. The bad sheet is written while the table
    // is being built, so it exists before its row runs.
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char *said;
    } cases[] = {
        {{"style", document, "--sheet", sheet}, 2, "either"},
        {{"style", document, "--sheet", sheet, "--json", "--html"}, 2, "either"},
        {{"style", document, "--sheet", write("bad.json", "{\"bold\": 3}"), "--json"}, 1, "bold"},
        {{"style", document, "--sheet", folder.path() + "/none.json", "--json"}, 1, "cannot read"},
        {{"style", folder.path() + "/none.md", "--sheet", sheet, "--json"}, 1, "none.md"},
    };
    for (const auto &row : cases) {
        const auto result = run(row.arguments);
        // Stops here if the tool did not start, since the lines below read through the result.
        ASSERT_TRUE(result);
        EXPECT_EQ(result->exitStatus, row.status) << row.said;
        EXPECT_NE(result->standardError.find(row.said), std::string::npos) << result->standardError;
        EXPECT_TRUE(result->standardOutput.empty());
    }
}

} // namespace
} // namespace tolv::richtext
