// The Nu HTML checker (vnu) as the tests run it: npm's vnu-jar, which scripts/install-deps.sh
// puts in /opt/tolv-vnu (or TOLV_VNU_JAR names one), run with Java. The command line that
// reports errors only, one a line; empty when java or the jar cannot be found (the test then
// skips with kNuCheckerMissing).
#ifndef TOLV_TESTS_SUPPORT_NU_CHECKER_H
#define TOLV_TESTS_SUPPORT_NU_CHECKER_H

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace tolv::testing {

inline constexpr const char *kNuCheckerMissing =
    "the Nu HTML checker needs java and vnu.jar (scripts/install-deps.sh installs both; "
    "TOLV_VNU_JAR names another vnu.jar)";

inline std::vector<std::string> nu_checker_command()
{
    const char *path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder, java;
    while (java.empty() && std::getline(folders, folder, ':'))
        if (access((folder + "/java").c_str(), X_OK) == 0) java = folder + "/java";
    const char *named = std::getenv("TOLV_VNU_JAR");
    const std::string jar =
        named != nullptr ? named : "/opt/tolv-vnu/node_modules/vnu-jar/build/dist/vnu.jar";
    if (java.empty() || access(jar.c_str(), R_OK) != 0) return {};
    return {java, "-jar", jar, "--errors-only", "--format", "gnu"};
}

} // namespace tolv::testing

#endif
