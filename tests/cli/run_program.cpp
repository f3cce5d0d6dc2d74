// The library's process runner does the work: it feeds the input while reading both outputs, and
// a program that ends without reading its input (a usage error, say) does not end the test
// program with SIGPIPE.
#include "run_program.h"

#include "platform/process.h"

namespace tolv::testing {

ProgramRun run_program(const std::string &program, const std::vector<std::string> &args,
                       const std::string &input)
{
    ProgramRun run;
    std::vector<std::string> arguments{program};
    arguments.insert(arguments.end(), args.begin(), args.end());
    auto result = platform::runProcess(arguments, input);
    if (!result) return run;
    run.status = result->exitStatus; // -1 when it was ended by a signal
    run.out = std::move(result->standardOutput);
    run.err = std::move(result->standardError);
    return run;
}

} // namespace tolv::testing
