#include "driver/engine_choice.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "library/records.h"
#include "line_engine/readiness.h"
#include "tolv/compat.h"

namespace tolv::driver {

namespace {

// The build's choice (CMake: TOLV_DEFAULT_ENGINE=peg or line); the PEG when the build says none.
#if defined(TOLV_DEFAULT_LINE_ENGINE)
constexpr Engine kBuildDefault = Engine::line;
#else
constexpr Engine kBuildDefault = Engine::peg;
#endif

std::atomic<unsigned long> fallbacks{0};
std::atomic<bool> fallback_told{false};

} // namespace

Engine engine_named(const char *setting, Engine otherwise)
{
    if (setting == nullptr) return otherwise;
    if (std::strcmp(setting, "peg") == 0) return Engine::peg;
    if (std::strcmp(setting, "line") == 0) return Engine::line;
    return otherwise;
}

Engine requested_engine(int extensions)
{
    if (extension(FLAG_LINE_ENGINE, extensions)) return Engine::line;
    // Read once: the setting is for a whole process (a test suite run with the other engine).
    static const Engine from_environment =
        engine_named(std::getenv(kEngineVariable), kBuildDefault);
    return from_environment;
}

Engine engine_for(int extensions)
{
    const Engine requested = requested_engine(extensions);
    if (requested == Engine::peg || line_engine::kParsesDocuments) return requested;
    fallbacks.fetch_add(1, std::memory_order_relaxed);
    if (!fallback_told.exchange(true))
        std::fputs("tolv: the line engine cannot parse yet; the PEG engine parses instead\n",
                   stderr);
    return Engine::peg;
}

unsigned long line_engine_fallbacks()
{
    return fallbacks.load(std::memory_order_relaxed);
}

} // namespace tolv::driver
