// tolv_pathological_input NAME SIZE: writes the named hostile input of about SIZE bytes to
// standard output; with --list, the names and what each input holds. The benchmark's
// pathological suite (pathological.py) runs the converter on what this writes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/pathological_inputs.h"

int main(int argc, char **argv)
{
    using namespace tolv::pathological;
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const Case &c : cases()) std::printf("%s\t%s\n", c.name, c.what);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s NAME SIZE | --list\n", argv[0]);
        return 2;
    }
    const Case *c = find_case(argv[1]);
    char *end = nullptr;
    const unsigned long long size = std::strtoull(argv[2], &end, 10);
    if (!c || !end || *end || size == 0) {
        std::fprintf(stderr, "%s: unknown input or bad size\n", argv[0]);
        return 2;
    }
    const std::string text = c->make(static_cast<size_t>(size));
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
