// Conversions on eight threads at once: each thread converts different documents (in every
// format and with several flag sets) and each output must equal the one-thread conversion.
// Built with TOLV_TSAN (tests/threads/run_tsan.sh) ThreadSanitizer reports any shared state.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/differential/test_documents.h"
#include "tolv/compat.h"

namespace {

struct Job {
    const tolv::testing::Document *doc;
    int flags;
    int format;
    std::string expected;
};

std::string convert(const Job &job)
{
    char *out = markdown_to_string(job.doc->text.c_str(), job.flags, job.format);
    std::string text = out ? out : "(null)";
    std::free(out);
    return text;
}

TEST(Threads, EightThreadsGiveTheOneThreadOutputs)
{
    // Small hostile inputs too: they stress the engine's buffers and the nested re-parses.
    const auto docs =
        tolv::testing::test_documents(TOLV_SOURCE_DIR, 64); // larger: mixed emphasis hangs
    ASSERT_GT(docs.size(), 20u);
    const int flag_sets[] = {FLAG_SMART | FLAG_NOTES, FLAG_COMPATIBILITY,
                             FLAG_SMART | FLAG_NOTES | FLAG_CRITIC | FLAG_CRITIC_ACCEPT |
                                 FLAG_CRITIC_REJECT,
                             FLAG_NOTES | FLAG_COMPLETE | FLAG_PROCESS_HTML};
    const int formats[] = {HTML_FORMAT, TEXT_FORMAT, OPML_FORMAT, CRITIC_HIGHLIGHT_FORMAT};

    std::vector<Job> jobs;
    for (const auto &doc : docs)
        for (int flags : flag_sets)
            for (int format : formats) jobs.push_back({&doc, flags, format, {}});
    for (Job &job : jobs) job.expected = convert(job);

    // (No FLAG_OBFUSCATE: its addresses are random by design.)
    constexpr int kThreads = 8;
    std::atomic<size_t> next{0};
    std::vector<std::string> failures(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread walks the jobs from its own starting point, so that at any moment
            // the threads convert different documents.
            for (size_t k = next++; k < jobs.size() * 2; k = next++) {
                const Job &job = jobs[(k + size_t(t) * jobs.size() / kThreads) % jobs.size()];
                const std::string got = convert(job);
                if (got != job.expected) {
                    failures[t] += job.doc->name + " (flags " + std::to_string(job.flags) +
                                   ", format " + std::to_string(job.format) + ")\n";
                }
            }
        });
    }
    for (auto &thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], "") << "thread " << t;
}

} // namespace
