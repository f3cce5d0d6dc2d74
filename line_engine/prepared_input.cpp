#include "line_engine/prepared_input.h"

#include <cstring>

#include "line_engine/line_scan.h"

namespace tolv::line_engine {

namespace {

constexpr unsigned kTabWidth = 4; // the stops the PEG engine's preparation expands tabs to
constexpr size_t kReplacementLength = sizeof kReplacementCharacter - 1;

// The shape of the line [start, start + length) of the prepared text, as the block rules read it.
LineRecord classify(const char *text, size_t start, size_t length, bool pipe, LineEnd end)
{
    const char *line = text + start;
    size_t indent = 0;
    while (indent < length && line[indent] == ' ') ++indent;
    LineRecord record{uint32_t(start),
                      uint32_t(length),
                      uint8_t(indent < kIndentCap ? indent : kIndentCap),
                      uint8_t(indent < length ? line[indent] : 0),
                      uint8_t(pipe ? kPipe : 0),
                      end};
    if (indent == length) {
        record.flags |= kBlank;
        return record;
    }
    if (indent > 0) return record;
    size_t run = 0;
    while (run < length && line[run] == line[0]) ++run;
    if (line[0] == '`' && run >= 3 && run <= 5) record.flags |= kFenceOpener;
    if (run == length && line[0] == '=') record.flags |= kSetextEquals;
    if (run == length && line[0] == '-') record.flags |= kSetextDashes;
    return record;
}

// The prepared text and its lines as they grow.
struct LinePass {
    PreparedInput &out;
    size_t line_start = 0;
    bool pipe = false;

    // Ends the line at `content_end` (where its line end starts); the next starts at `next`.
    void end_line(size_t content_end, size_t next, LineEnd end)
    {
        if (out.complete && out.text.size() <= kMaxPreparedBytes)
            out.lines.push_back(
                classify(out.text.data(), line_start, content_end - line_start, pipe, end));
        else
            out.complete = false;
        line_start = next;
        pipe = false;
    }
};

} // namespace

PreparedInput prepare_input(std::string_view text, ReservedBytes reserved)
{
    if (const void *nul = std::memchr(text.data(), '\0', text.size()))
        text = text.substr(0, size_t(static_cast<const char *>(nul) - text.data()));
    const bool replace = reserved == ReservedBytes::replace;
    PreparedInput out;
    out.complete = true;
    out.text.reserve(text.size() + 2);
    // About one line in 40 bytes of prose: a guess that saves most regrowth of the records.
    out.lines.reserve(text.size() / 40 + 2);
    LinePass pass{out};
    unsigned column = 0;         // bytes since the last tab stop, as the PEG's preparation counts
    bool pending_return = false; // the text ended in "\r": the appended "\n" joins it
    const char *at = text.data();
    const char *const end = at + text.size();
    while (at < end) {
        const char *run = at;
        at = find_run_end(at, end, replace, pass.pipe);
        if (at > run) {
            out.text.append(run, size_t(at - run));
            column = unsigned((column + size_t(at - run)) % kTabWidth);
        }
        if (at == end) break;
        const char byte = *at++;
        switch (byte) {
        case '\n':
            out.text += '\n';
            pass.end_line(out.text.size() - 1, out.text.size(), LineEnd::line_feed);
            column = 0;
            break;
        case '\r':
            // A line end to the grammar; the tab column goes on past it, as it does in the
            // PEG's preparation, which resets it at line feeds only.
            out.text += '\r';
            if (at < end && *at == '\n') {
                out.text += '\n';
                ++at;
                pass.end_line(out.text.size() - 2, out.text.size(),
                              LineEnd::carriage_return_line_feed);
                column = 0;
            } else if (at == end) {
                pending_return = true;
            } else {
                pass.end_line(out.text.size() - 1, out.text.size(), LineEnd::carriage_return);
                column = (column + 1) % kTabWidth;
            }
            break;
        case '\t':
            out.text.append(kTabWidth - column, ' ');
            column = 0;
            break;
        default: // a reserved byte
            out.text.append(kReplacementCharacter, kReplacementLength);
            column = unsigned((column + kReplacementLength) % kTabWidth);
            break;
        }
    }
    out.text += "\n\n";
    const size_t size = out.text.size();
    if (pending_return)
        pass.end_line(size - 3, size - 1, LineEnd::carriage_return_line_feed);
    else
        pass.end_line(size - 2, size - 1, LineEnd::line_feed);
    pass.end_line(size - 1, size, LineEnd::line_feed);
    if (!out.complete) out.lines.clear();
    return out;
}

} // namespace tolv::line_engine
