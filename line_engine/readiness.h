// Whether the line engine can parse a document yet. It is built in steps (README.md): until its
// block and inline passes exist it parses nothing, and the driver gives every parse asked of it
// to the PEG engine instead.
#ifndef TOLV_LINE_ENGINE_READINESS_H
#define TOLV_LINE_ENGINE_READINESS_H

namespace tolv::line_engine {

inline constexpr bool kParsesDocuments = false;

} // namespace tolv::line_engine

#endif
