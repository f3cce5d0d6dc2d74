// Allocation failure, one allocation at a time: for every format of the library's table, the
// conversion of a document that uses every construct runs again and again, failing its first
// allocation, then its second, and so on, until a run makes fewer allocations than the number
// chosen. A run that met its failure must end as TOLV_STATUS_OUT_OF_MEMORY with no text (for the
// editor's sync map and tree, which have no status: null), or (where the code can do without
// the block, as when shrinking a buffer) give exactly the result of an undisturbed run; no run
// may crash, and none may keep memory once it has returned and its result is freed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "failing_allocator.h"
#include "tolv/compat.h"

namespace {

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shipped example holds most constructs; the fixture beside this test adds the others.
const std::string &every_construct()
{
    static const std::string text =
        read_file(std::string(TOLV_SOURCE_DIR) + "/examples/every-feature.md") + "\n" +
        read_file(std::string(TOLV_TEST_DIR) + "/more-constructs.md");
    return text;
}

// What an entry point handed back: a text, a sync map or a tree (null when it failed).
struct Outcome {
    char *text = nullptr;
    tolv_syncmap *map = nullptr;
    tolv_node *tree = nullptr;

    bool failed() const { return !text && !map && !tree; }

    // The result as text to compare (a tree by its dump), then freed as a caller frees it.
    // Runs with the allocator disarmed.
    std::string release()
    {
        std::string shown;
        if (text) shown = text;
        if (map) {
            char *dump = tolv_dump_node_tree(map->tree);
            shown = std::string(map->text ? map->text : "") + "\n" + (dump ? dump : "");
            std::free(dump);
        }
        if (tree) {
            char *dump = tolv_dump_node_tree(tree);
            shown = dump ? dump : "";
            std::free(dump);
        }
        std::free(text);
        tolv_free_syncmap(map);
        tolv_free_node_tree(tree);
        *this = {};
        return shown;
    }
};

// One entry point of the library with its arguments; `format` -1 for the entry points that
// take none (the tree dump, the metadata keys and the editor's tree).
struct Sweep {
    std::string name;
    int format;
    int flags;

    // The sync map and the tree report only by a null result, which means out of memory.
    Outcome run(const char *text, tolv_status *status) const
    {
        Outcome out;
        if (name == "tree_dump")
            out.text = tolv_parse_tree_dump_status(text, flags, status);
        else if (name == "metadata_keys")
            out.text = tolv_extract_metadata_keys_status(text, flags, status);
        else if (name == "sync_map")
            out.map = tolv_markdown_to_sync_map(text, flags, format);
        else if (name == "parse_tree")
            out.tree = tolv_markdown_to_parse_tree(text, flags);
        else
            out.text = tolv_markdown_to_string_status(text, flags, format, status);
        if ((name == "sync_map" || name == "parse_tree") && out.failed())
            *status = TOLV_STATUS_OUT_OF_MEMORY;
        return out;
    }
};

void PrintTo(const Sweep &sweep, std::ostream *out)
{
    *out << sweep.name;
}

std::vector<Sweep> sweeps()
{
    std::vector<Sweep> all;
    for (size_t i = 0; const tolv_format_info *info = tolv_format_at(i); ++i)
        if (info->available) all.push_back({info->name, info->code, FLAG_SMART | FLAG_NOTES});
    // The Critic pre-pass in front of a tree writer, and the plain reading.
    all.push_back({"html_accepting", HTML_FORMAT, FLAG_SMART | FLAG_NOTES | FLAG_CRITIC_ACCEPT});
    all.push_back({"html_compatibility", HTML_FORMAT, FLAG_COMPATIBILITY});
    all.push_back({"tree_dump", -1, FLAG_SMART | FLAG_NOTES});
    all.push_back({"metadata_keys", -1, 0});
    // The editor's entry points, whose trees are the caller's to free.
    all.push_back({"sync_map", HTML_FORMAT, FLAG_SMART | FLAG_NOTES});
    all.push_back({"parse_tree", -1, FLAG_SMART | FLAG_NOTES});
    return all;
}

// What went wrong at each failure point of one sweep, and how many points it tried.
struct SweepResult {
    std::vector<std::string> faults;
    size_t points = 0;
};

// Fails allocation 1, 2, ... of the conversion of `document` (with `persistent`, every
// allocation from that one on) until a conversion completes before the chosen allocation.
SweepResult sweep_failures(const Sweep &sweep, const std::string &document,
                           const std::string &reference, bool persistent)
{
    SweepResult result;
    for (size_t failure = 1;; ++failure) {
        const long long before = failing_allocator::bytes_in_use();
        failing_allocator::arm(failure, persistent);
        tolv_status status = TOLV_STATUS_OK;
        Outcome outcome = sweep.run(document.c_str(), &status);
        failing_allocator::disarm();
        const bool returned_text = !outcome.failed();
        const bool same_text = returned_text && reference == outcome.release();
        const long long after = failing_allocator::bytes_in_use();

        std::string fault;
        if (!returned_text && status != TOLV_STATUS_OUT_OF_MEMORY)
            fault = std::string("failed as \"") + tolv_status_message(status) + "\"";
        else if (returned_text && !same_text)
            fault = "returned a different text";
        else if (after > before)
            fault = "kept " + std::to_string(after - before) + " bytes";
        if (!fault.empty())
            result.faults.push_back("allocation " + std::to_string(failure) + ": " + fault);
        if (!failing_allocator::struck()) break; // the conversion ran before the chosen allocation
        result.points = failure;
    }
    return result;
}

class AllocationFailure : public ::testing::TestWithParam<Sweep> {};

TEST_P(AllocationFailure, EveryFailurePointEndsAsOutOfMemory)
{
    const Sweep &sweep = GetParam();
    tolv_status status = TOLV_STATUS_OK;
    Outcome expected = sweep.run(every_construct().c_str(), &status);
    ASSERT_FALSE(expected.failed()) << tolv_status_message(status);
    const std::string reference = expected.release();

    for (const bool persistent : {false, true}) {
        const SweepResult result = sweep_failures(sweep, every_construct(), reference, persistent);
        const char *mode =
            persistent ? "every allocation from the chosen one failing" : "one allocation failing";
        EXPECT_GT(result.points, 20u)
            << mode << ": almost no allocations; is the allocator in place?";
        std::string list;
        for (size_t i = 0; i < result.faults.size() && i < 20; ++i)
            list += "\n  " + result.faults[i];
        EXPECT_TRUE(result.faults.empty())
            << mode << ": " << result.faults.size() << " of " << result.points
            << " failure points went wrong:" << list;
    }
}

// A metadata key that a writer keeps for later and that may come twice: the second copy replaces
// the first, and a failure while making it must leave nothing freed behind to be freed again.
TEST(AllocationFailureOnce, ARepeatedLatexFooterIsReleasedOnce)
{
    const std::string document = "LaTeX Footer: first\nLaTeX Footer: second\n\nText.\n";
    const Sweep latex{"latex", LATEX_FORMAT, FLAG_SMART | FLAG_NOTES};
    tolv_status status = TOLV_STATUS_OK;
    Outcome expected = latex.run(document.c_str(), &status);
    ASSERT_FALSE(expected.failed()) << tolv_status_message(status);
    const std::string reference = expected.release();
    ASSERT_NE(reference.find("\\input{second}"), std::string::npos) << reference;
    for (const bool persistent : {false, true}) {
        const SweepResult result = sweep_failures(latex, document, reference, persistent);
        EXPECT_GT(result.points, 20u);
        EXPECT_TRUE(result.faults.empty()) << result.faults.front();
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, AllocationFailure, ::testing::ValuesIn(sweeps()),
                         [](const auto &info) { return info.param.name; });

} // namespace
