// Which engine parses: the PEG engine (the reference and the default) or the line engine
// (line_engine/). A parse asks for the line engine with TOLV_FLAG_LINE_ENGINE in its flag word,
// or, without the flag, through the environment variable TOLV_ENGINE ("peg" or "line"), or,
// without either, through the build's default (the CMake option TOLV_DEFAULT_ENGINE). While the
// line engine cannot parse, a parse that asks for it is parsed by the PEG engine; the driver
// counts each such parse and says so once per process on the standard error.
#ifndef TOLV_DRIVER_ENGINE_CHOICE_H
#define TOLV_DRIVER_ENGINE_CHOICE_H

namespace tolv::driver {

enum class Engine { peg, line };

inline constexpr char kEngineVariable[] = "TOLV_ENGINE";

// The engine a setting of TOLV_ENGINE names; `otherwise` for none (null, empty) or a word that
// names no engine, so that a typo never changes the tree.
Engine engine_named(const char *setting, Engine otherwise);

// The engine a parse with these flags asks for (the flag, else the environment, read once per
// process, else the build's default).
Engine requested_engine(int extensions);

// The engine that parses: the one asked for, or the PEG engine where the line engine cannot
// parse yet (a fallback, counted).
Engine engine_for(int extensions);

// Parses that asked for the line engine and were parsed by the PEG engine, in this process.
unsigned long line_engine_fallbacks();

} // namespace tolv::driver

#endif
