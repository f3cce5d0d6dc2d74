// Fuzz target: the line engine's preparation of any bytes against the PEG engine's
// (tolv::preformat), with reserved bytes replaced and kept. The texts must be equal byte for
// byte, and the line records must tile the prepared text, each line's start and end as its
// line end left them.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "library/input_bytes.h"
#include "line_engine/prepared_input.h"

namespace {

void check(const std::string &text, tolv::ReservedBytes reserved)
{
    using namespace tolv::line_engine;
    const PreparedInput prepared = prepare_input(text, reserved);
    char *reference = tolv::preformat(text.c_str(), reserved);
    if (!reference) return;
    const bool same = prepared.text == reference;
    std::free(reference);
    if (!same || !prepared.complete) __builtin_trap();
    size_t next = 0;
    for (const LineRecord &line : prepared.lines) {
        if (line.start != next) __builtin_trap();
        const size_t end = size_t(line.start) + line.length;
        const char at_end = prepared.text[end];
        if (line.end == LineEnd::line_feed && at_end != '\n') __builtin_trap();
        if (line.end != LineEnd::line_feed && at_end != '\r') __builtin_trap();
        if (line.end == LineEnd::carriage_return_line_feed && prepared.text[end + 1] != '\n')
            __builtin_trap();
        if (line.end == LineEnd::carriage_return && prepared.text[end + 1] == '\n')
            __builtin_trap();
        next = end + (line.end == LineEnd::carriage_return_line_feed ? 2 : 1);
    }
    if (next != prepared.text.size()) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Up to the first NUL, as both preparations read a C string.
    const std::string text(reinterpret_cast<const char *>(data),
                           strnlen(reinterpret_cast<const char *>(data), size));
    check(text, tolv::ReservedBytes::replace);
    check(text, tolv::ReservedBytes::keep);
    return 0;
}
