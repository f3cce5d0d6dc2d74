// Preloaded into tolv-doc by the tests of --in-place, to make happen at a known point what
// otherwise depends on timing: another program appending to the file while the command works
// (TOLV_TEST_APPEND_TO=FILE: a line appended once the temporary file is made, before the
// check and the rename), and the user interrupting it (TOLV_TEST_SIGNAL_AT_RENAME=N: the
// command sends itself signal N as it is about to rename the temporary file).
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

void append_once()
{
    static bool appended = false;
    const char *path = std::getenv("TOLV_TEST_APPEND_TO");
    if (!path || appended) return;
    appended = true;
    const int fd = ::open(path, O_WRONLY | O_APPEND);
    if (fd < 0) return;
    static const char line[] = "appended meanwhile\n";
    (void)!::write(fd, line, sizeof line - 1);
    ::close(fd);
}

template <typename Function> Function next(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" __attribute__((visibility("default"))) int mkstemp(char *name)
{
    static const auto real = next<int (*)(char *)>("mkstemp");
    const int fd = real(name);
    if (fd >= 0) append_once();
    return fd;
}

extern "C" __attribute__((visibility("default"))) int mkstemp64(char *name)
{
    static const auto real = next<int (*)(char *)>("mkstemp64");
    const int fd = real(name);
    if (fd >= 0) append_once();
    return fd;
}

extern "C" __attribute__((visibility("default"))) int rename(const char *from, const char *to)
{
    static const auto real = next<int (*)(const char *, const char *)>("rename");
    if (const char *signal = std::getenv("TOLV_TEST_SIGNAL_AT_RENAME")) ::raise(std::atoi(signal));
    return real(from, to);
}
