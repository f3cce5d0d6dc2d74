// Allocation failure, one allocation at a time: for every format of the library's table, the
// conversion of a document that uses every construct runs again and again, failing its first
// allocation, then its second, and so on, until a run makes fewer allocations than the number
// chosen. A run that met its failure must end as TOLV_STATUS_OUT_OF_MEMORY with no text, or
// (where the code can do without the block, as when shrinking a buffer) give exactly the text
// of an undisturbed run; no run may crash, and none may keep memory once it has returned.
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

// One entry point of the library with its arguments; `format` -1 for the entry points that
// take none (the tree dump and the metadata keys).
struct Sweep {
    std::string name;
    int format;
    int flags;

    char *run(const char *text, tolv_status *status) const
    {
        if (name == "tree_dump") return tolv_parse_tree_dump_status(text, flags, status);
        if (name == "metadata_keys") return tolv_extract_metadata_keys_status(text, flags, status);
        return tolv_markdown_to_string_status(text, flags, format, status);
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
    return all;
}

// What went wrong at each failure point of one sweep, and how many points it tried.
struct SweepResult {
    std::vector<std::string> faults;
    size_t points = 0;
};

// Fails allocation 1, 2, ... of the conversion (with `persistent`, every allocation from that
// one on) until a conversion completes before the chosen allocation.
SweepResult sweep_failures(const Sweep &sweep, const std::string &reference, bool persistent)
{
    const std::string &document = every_construct();
    SweepResult result;
    for (size_t failure = 1;; ++failure) {
        const long long before = failing_allocator::bytes_in_use();
        failing_allocator::arm(failure, persistent);
        tolv_status status = TOLV_STATUS_OK;
        char *text = sweep.run(document.c_str(), &status);
        failing_allocator::disarm();
        const bool returned_text = text != nullptr;
        const bool same_text = returned_text && reference == text;
        std::free(text);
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
    char *expected = sweep.run(every_construct().c_str(), &status);
    ASSERT_NE(expected, nullptr) << tolv_status_message(status);
    const std::string reference = expected;
    std::free(expected);

    for (const bool persistent : {false, true}) {
        const SweepResult result = sweep_failures(sweep, reference, persistent);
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

INSTANTIATE_TEST_SUITE_P(Formats, AllocationFailure, ::testing::ValuesIn(sweeps()),
                         [](const auto &info) { return info.param.name; });

} // namespace
