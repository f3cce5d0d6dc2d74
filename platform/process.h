// process.h — running a program with pipes, without a shell.
//
//   runProcess(arguments, standardInput, options)
//       Starts arguments[0] (looked up in PATH when it holds no "/") with exactly these
//       arguments; no shell ever sees them, so nothing in them is interpreted. Writes
//       standardInput to the child's standard input and closes it, while reading its standard
//       output and standard error, and waits for it to end. A child that closes its input
//       early is not an error. With options.timeout set, a child still running then is killed
//       (SIGKILL) and the result says timedOut. With options.outputLimit set, a child that
//       writes more than that many bytes to its standard output (or to its standard error) is
//       killed once it has, the result holds the first outputLimit bytes of that stream and
//       says outputLimitReached.
//       The child leads a process group of its own, and what it starts stays in that group:
//       when the call returns, nothing of the group is running (once the child has ended, on
//       its own or killed, every process left in its group is killed too). Only a process that
//       leaves the group on purpose (setsid, setpgid) escapes this.
//       nullopt when the program cannot be started (no arguments, not found, not executable).
#ifndef TOLV_PLATFORM_PROCESS_H
#define TOLV_PLATFORM_PROCESS_H

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolv::platform {

struct ProcessOptions {
    std::optional<std::string> workingDirectory;
    std::optional<std::chrono::milliseconds> timeout;
    std::optional<size_t> outputLimit; // bytes, for each of standard output and standard error
};

struct ProcessResult {
    int exitStatus = -1;       // exit code when the child exited, else -1
    int terminatingSignal = 0; // signal number when the child was killed by a signal
    bool timedOut = false;
    bool outputLimitReached = false;
    std::string standardOutput;
    std::string standardError;

    bool succeeded() const
    {
        return exitStatus == 0 && terminatingSignal == 0 && !timedOut && !outputLimitReached;
    }
};

std::optional<ProcessResult> runProcess(const std::vector<std::string> &arguments,
                                        std::string_view standardInput = {},
                                        const ProcessOptions &options = {});

} // namespace tolv::platform

#endif
