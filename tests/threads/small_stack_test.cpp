// Conversions on threads with small stacks (musl's 128 KiB default, macOS's 512 KiB secondary
// threads): thousands of nested openers must degrade to text, never overflow the stack. Each
// case runs in a forked child, so that a crash fails that case instead of ending the suite.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tolv/compat.h"

namespace {

constexpr int kUnits = 5000;
// The text inside all the openers: a conversion that degrades keeps it.
constexpr const char *kInnermostText = "innermost";
constexpr int kFlags = FLAG_SMART | FLAG_NOTES | FLAG_CRITIC | FLAG_PROCESS_HTML;

struct Conversion {
    std::string text;
    int format;
    bool keeps_innermost; // as the conversion on the main thread's large stack does
    bool returned = false;
};

bool holds_innermost(const char *out)
{
    return out && std::strstr(out, kInnermostText);
}

void *convert(void *argument)
{
    auto *job = static_cast<Conversion *>(argument);
    tolv_status status = TOLV_STATUS_OK;
    char *out = tolv_markdown_to_string_status(job->text.c_str(), kFlags, job->format, &status);
    // A document (holding the innermost text where a large stack's does), or null with the
    // reason.
    job->returned =
        out ? status == TOLV_STATUS_OK && (holds_innermost(out) || !job->keeps_innermost)
            : status != TOLV_STATUS_OK;
    std::free(out);
    return nullptr;
}

// Converts `text` on a thread with a stack of `stack_bytes` in a child process; describes how
// the child ended ("" when the conversion returned an answer).
std::string outcome_on_small_stack(const std::string &text, int format, bool keeps_innermost,
                                   size_t stack_bytes)
{
    const pid_t child = fork();
    if (child == 0) {
        Conversion job{text, format, keeps_innermost};
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, stack_bytes);
        pthread_t thread;
        if (pthread_create(&thread, &attributes, convert, &job) != 0) _exit(3);
        pthread_join(thread, nullptr);
        _exit(job.returned ? 0 : 2);
    }
    if (child < 0) return "fork failed";
    int status = 0;
    if (waitpid(child, &status, 0) != child) return "lost the child";
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    if (WEXITSTATUS(status) == 2)
        return "lost the innermost text, or gave null without a failure status";
    if (WEXITSTATUS(status) == 3) return "no thread";
    return WEXITSTATUS(status) == 0 ? "" : "exit status " + std::to_string(WEXITSTATUS(status));
}

TEST(SmallStacks, DeepNestingDegradesInsteadOfOverflowing)
{
    // An opener repeated, then text and the closer as often: the closed shapes build trees as
    // deep as the parse allows, for the writers to walk.
    struct Shape {
        const char *name;
        const char *unit;
        const char *closer = "";
    };
    const Shape shapes[] = {
        {"unclosed links", "[a]("},
        {"unclosed images", "!["},
        {"brackets", "["},
        {"stars", "*"},
        {"underscores", "_"},
        {"quotes", "> "},
        {"list items", "- "},
        {"note openers", "[^"},
        {"spans", "<span>"},
        {"critic insertions", "{++"},
        {"double quotes", "\""},
        {"single quotes", "'"},
        {"dollars", "$"},
        {"mixed", "[*_\"'$!["},
        {"mixed blocks", "> - "},
        {"closed emphasis", "*a _b ", "_ c*"},
        {"closed spans", "<span>", "</span>"},
        {"closed critic", "{++a ", "++}"},
        {"closed quotes", "\"a '", "' b\""},
        {"closed links", "[a [b", "](c)"},
    };
    const struct {
        const char *name;
        int code;
    } formats[] = {{"HTML", HTML_FORMAT},
                   {"LaTeX", LATEX_FORMAT},
                   {"ODF", ODF_FORMAT},
                   {"OPML", OPML_FORMAT},
                   {"text", TEXT_FORMAT}};
    const size_t stacks[] = {128 << 10, 256 << 10, 512 << 10};

    for (const Shape &shape : shapes) {
        std::string text;
        for (int k = 0; k < kUnits; ++k) text += shape.unit;
        text += kInnermostText;
        for (int k = 0; k < kUnits && *shape.closer; ++k) text += shape.closer;
        text += "\n";
        for (const auto &format : formats) {
            char *large = markdown_to_string(text.c_str(), kFlags, format.code);
            const bool keeps_innermost = holds_innermost(large);
            std::free(large);
            for (const size_t stack : stacks) {
                EXPECT_EQ(outcome_on_small_stack(text, format.code, keeps_innermost, stack), "")
                    << shape.name << " (\"" << shape.unit << "\" x " << kUnits << ") to "
                    << format.name << " on a " << (stack >> 10) << " KiB stack";
            }
        }
    }
}

} // namespace
