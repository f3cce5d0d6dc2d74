// Allocation failure: with the address space of a child process limited, every entry point
// ends the conversion as a failure (null, or TOLV_STATUS_OUT_OF_MEMORY) and the process goes on;
// no crash, no exit, no abort. AddressSanitizer reserves far more address space than any limit
// here would leave, so these tests skip under it.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "tolv/compat.h"

#include "tests/support/sanitizers.h"

namespace {

#ifndef TOLV_UNDER_ASAN

// Bytes of address space the process has mapped now.
size_t mapped_bytes()
{
    size_t pages = 0;
    FILE *statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    if (std::fscanf(statm, "%zu", &pages) != 1) pages = 0;
    std::fclose(statm);
    return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// What the child reports by its exit status.
enum ChildOutcome { kFailedCleanly = 0, kSucceeded = 10, kWrongAnswer = 11 };

// Runs `attempt` in a child whose address space may grow by `headroom` bytes; the exit status
// of the child, or -1 when it did not exit (a crash, an abort).
int in_limited_child(size_t headroom, const std::function<ChildOutcome()> &attempt)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const rlim_t limit = mapped_bytes() + headroom;
        const rlimit address_space{limit, limit};
        if (setrlimit(RLIMIT_AS, &address_space) != 0) _exit(12);
        _exit(attempt());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A document large enough that its conversion needs far more than the headroom given.
const std::string &large_document()
{
    static const std::string text = [] {
        std::string t;
        const std::string line =
            "A line of *text* with a [link](http://example.com) and \"quotes\", "
            "eighty bytes.\n";
        while (t.size() < (3u << 20)) t += (t.size() % 4000 < 80 ? "\n- item\n\n" : line);
        return t;
    }();
    return text;
}

#endif

TEST(OutOfMemory, EveryEntryPointFailsCleanly)
{
#ifdef TOLV_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves";
#else
    const char *text = large_document().c_str();
    struct Case {
        const char *name;
        std::function<ChildOutcome()> attempt;
    } cases[] = {
        {"string status",
         [&] {
             tolv_status status = TOLV_STATUS_OK;
             char *out = tolv_markdown_to_string_status(text, FLAG_SMART | FLAG_NOTES, HTML_FORMAT,
                                                        &status);
             if (out) return kSucceeded;
             return status == TOLV_STATUS_OUT_OF_MEMORY ? kFailedCleanly : kWrongAnswer;
         }},
        {"string",
         [&] {
             return markdown_to_string(text, FLAG_CRITIC_ACCEPT, HTML_FORMAT) ? kSucceeded
                                                                              : kFailedCleanly;
         }},
        {"sync map",
         [&] { return markdown_to_sync_map(text, 0, HTML_FORMAT) ? kSucceeded : kFailedCleanly; }},
        {"parse tree",
         [&] { return markdown_to_parse_tree(text, 0) ? kSucceeded : kFailedCleanly; }},
        {"tree dump",
         [&] {
             tolv_status status = TOLV_STATUS_OK;
             if (tolv_parse_tree_dump_status(text, 0, &status)) return kSucceeded;
             return status == TOLV_STATUS_OUT_OF_MEMORY ? kFailedCleanly : kWrongAnswer;
         }},
        {"decoding",
         [&] {
             return tolv_decode_text(text, std::strlen(text), nullptr, nullptr) ? kSucceeded
                                                                                : kFailedCleanly;
         }},
    };
    // Several limits, so that the failure strikes at different allocations (records, buffers,
    // engine arrays, writer output).
    for (size_t headroom_mb : {1, 4, 16, 48, 96}) {
        for (const auto &c : cases) {
            const int outcome = in_limited_child(headroom_mb << 20, c.attempt);
            EXPECT_TRUE(outcome == kFailedCleanly ||
                        (outcome == kSucceeded && std::string(c.name) == "decoding"))
                << c.name << " with " << headroom_mb << " MB: child status " << outcome;
        }
    }
#endif
}

} // namespace
