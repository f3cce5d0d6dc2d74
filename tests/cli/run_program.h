// Runs a program with arguments (no shell), feeding standard input and collecting both output
// streams and the exit status.
#ifndef TOLV_TESTS_RUN_PROGRAM_H
#define TOLV_TESTS_RUN_PROGRAM_H

#include <string>
#include <vector>

namespace tolv::testing {

struct ProgramRun {
    int status = -1; // exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

ProgramRun run_program(const std::string &program, const std::vector<std::string> &args,
                       const std::string &input = "");

} // namespace tolv::testing

#endif
