// Sub-processes with pipes and no shell: the program and its arguments go to exec as they are,
// so a user-named program or a path with spaces or quotes is never re-read by a shell.
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <thread>

extern char **environ;

namespace tolv::platform {

namespace {

struct Pipe {
    int read = -1;
    int write = -1;
    bool open()
    {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return false;
        read = ends[0];
        write = ends[1];
        return true;
    }
};

void closeDescriptor(int &descriptor)
{
    if (descriptor >= 0) close(descriptor);
    descriptor = -1;
}

// Writing to a child that has stopped reading raises SIGPIPE, which would end the whole host
// process. The signal is blocked for this thread while we talk to the child, and a SIGPIPE
// that our writes caused is taken off the pending set before the old mask returns.
class SigpipeGuard {
public:
    SigpipeGuard()
    {
        sigemptyset(&pipeSet_);
        sigaddset(&pipeSet_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipeSet_, &oldMask_);
    }
    ~SigpipeGuard()
    {
        if (!wasPending_) {
            const timespec zero{0, 0};
            while (sigtimedwait(&pipeSet_, nullptr, &zero) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
    }

private:
    sigset_t pipeSet_{};
    sigset_t oldMask_{};
    bool wasPending_ = false;
};

using Clock = std::chrono::steady_clock;

int remainingMilliseconds(const std::optional<Clock::time_point> &deadline)
{
    if (!deadline) return -1;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(std::min<long long>(left, 1 << 30)) : 0;
}

// Waits, up to the deadline, until the child has ended, and leaves it unreaped: while it is a
// zombie its process id, and so its group's id, cannot be given to another process, so the
// group can still be killed safely. False when the deadline passed first.
bool awaitEnd(pid_t child, int pidDescriptor, const std::optional<Clock::time_point> &deadline)
{
    for (;;) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == child)
            return true;
        if (deadline && Clock::now() >= *deadline) return false;
        if (pidDescriptor >= 0) {
            pollfd ended{pidDescriptor, POLLIN, 0};
            poll(&ended, 1, remainingMilliseconds(deadline));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

// Ends every process of the child's group (the child leads it, so its id is the group's).
void endGroup(pid_t child)
{
    kill(-child, SIGKILL);
}

} // namespace

std::optional<ProcessResult> runProcess(const std::vector<std::string> &arguments,
                                        std::string_view standardInput,
                                        const ProcessOptions &options)
{
    if (arguments.empty() || arguments.front().empty()) return std::nullopt;

    Pipe input, output, errors;
    if (!input.open()) return std::nullopt;
    if (!output.open() || !errors.open()) {
        closeDescriptor(input.read);
        closeDescriptor(input.write);
        closeDescriptor(output.read);
        closeDescriptor(output.write);
        return std::nullopt;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input.read, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output.write, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors.write, STDERR_FILENO);
    if (options.workingDirectory)
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory->c_str());

    // The child starts with default signal handling and an empty mask, whatever the host set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, empty;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&empty);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &empty);
    // A group of its own, so that whatever the child starts can be ended with it.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                                              POSIX_SPAWN_SETPGROUP);

    std::vector<char *> argv;
    argv.reserve(arguments.size() + 1);
    for (const auto &argument : arguments) argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t child = -1;
    const int spawnError =
        posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    closeDescriptor(input.read);
    closeDescriptor(output.write);
    closeDescriptor(errors.write);
    if (spawnError != 0) {
        closeDescriptor(input.write);
        closeDescriptor(output.read);
        closeDescriptor(errors.read);
        return std::nullopt;
    }

    SigpipeGuard sigpipeGuard;
    ProcessResult result;
    std::optional<Clock::time_point> deadline;
    if (options.timeout) deadline = Clock::now() + *options.timeout;
    // Readable once the child has ended (without reaping it). A process it left behind may
    // hold the pipes open; ending the group then closes them, so a child that ends is done.
    // Where the kernel has no process descriptors, the pipes' closing is waited for instead.
    // (The system call itself: the C library's declaration lacks C linkage for C++.)
    int pidDescriptor = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    const size_t limit = options.outputLimit.value_or(SIZE_MAX);

    fcntl(input.write, F_SETFL, fcntl(input.write, F_GETFL) | O_NONBLOCK);
    size_t written = 0;
    if (standardInput.empty()) closeDescriptor(input.write);

    char buffer[65536];
    while ((input.write >= 0 || output.read >= 0 || errors.read >= 0) &&
           !result.outputLimitReached) {
        pollfd descriptors[4];
        nfds_t count = 0;
        auto watch = [&](int descriptor, short events) {
            if (descriptor >= 0) descriptors[count++] = pollfd{descriptor, events, 0};
        };
        watch(input.write, POLLOUT);
        watch(output.read, POLLIN);
        watch(errors.read, POLLIN);
        watch(pidDescriptor, POLLIN);
        const int ready = poll(descriptors, count, remainingMilliseconds(deadline));
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (ready == 0) { // the deadline passed
            result.timedOut = true;
            break;
        }
        for (nfds_t i = 0; i < count; ++i) {
            const int descriptor = descriptors[i].fd;
            if (descriptors[i].revents == 0) continue;
            if (descriptor == pidDescriptor) {
                endGroup(child);
                closeDescriptor(pidDescriptor);
            } else if (descriptor == input.write) {
                const ssize_t n = write(descriptor, standardInput.data() + written,
                                        standardInput.size() - written);
                if (n > 0) written += static_cast<size_t>(n);
                if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == standardInput.size())
                    closeDescriptor(input.write); // done, or the child stopped reading
            } else {
                const ssize_t n = read(descriptor, buffer, sizeof buffer);
                if (n > 0) {
                    std::string &stream =
                        descriptor == output.read ? result.standardOutput : result.standardError;
                    const size_t room = limit - stream.size();
                    stream.append(buffer, std::min(static_cast<size_t>(n), room));
                    if (static_cast<size_t>(n) > room) result.outputLimitReached = true;
                } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                    closeDescriptor(descriptor == output.read ? output.read : errors.read);
                }
            }
        }
    }
    // A program that ran past its deadline or its output limit is ended before its pipes are
    // closed: closed first, they would end it by a broken pipe (or a write error, where it
    // ignores that signal) as if it had stopped by itself.
    if (result.timedOut || result.outputLimitReached) endGroup(child);
    closeDescriptor(input.write);
    closeDescriptor(output.read);
    closeDescriptor(errors.read);

    // The pipes are closed, but the child may still run: it is waited for until the deadline
    // at most, and then its whole group is ended before the child is reaped.
    if (!awaitEnd(child, pidDescriptor, deadline)) {
        result.timedOut = true;
        endGroup(child);
    }
    endGroup(child);
    closeDescriptor(pidDescriptor);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.terminatingSignal = WTERMSIG(status);
    return result;
}

} // namespace tolv::platform
