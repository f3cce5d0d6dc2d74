/*
 * parse_utilities.cpp — text utilities between grammar and writers: cleaned text, filler
 * removal, trimming, input preparation, the writers' line spacing and the parse deadline.
 */
#include "library/parse_utilities.h"
#include "library/allocation.h"
#include "library/gstring.h"
#include "library/input_bytes.h"
#include "library/processor_clock.h"
#include "library/records.h"
#include "tolv/compat.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool is_blank(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

constexpr char filler_byte = '\x02';
constexpr int tab_width = 4;

// Calls `emit` for every byte of `text`, with reserved bytes replaced or kept.
template <typename Emit>
void for_each_byte(const char *text, tolv::ReservedBytes reserved, Emit emit)
{
    if (reserved == tolv::ReservedBytes::replace) {
        tolv::for_each_input_byte(text, emit);
        return;
    }
    for (const char *at = text; *at != '\0'; ++at) emit(*at);
}

// Copy of text from `start` with "\n\n" appended; `keep` decides byte by byte, after the
// reserved bytes were dealt with.
template <typename Keep>
char *copy_with_two_line_ends(const char *start, tolv::ReservedBytes reserved, Keep keep)
{
    tolv::OwnedBuffer copy(g_string_new(""));
    for_each_byte(start, reserved, [&](char byte) {
        if (keep(static_cast<unsigned char>(byte))) g_string_append_c(copy.get(), byte);
    });
    g_string_append(copy.get(), "\n\n");
    return g_string_free(copy.release(), false);
}

// Whether one of the eight bytes of `word` ends a run that preformat copies as it stands: a
// line feed or a tab, and the reserved bytes (0x01, 0x02, 0xFF) where they are replaced. A
// byte equal to b is a zero byte of word ^ b, and "(v - ones) & ~v & highs" is nonzero exactly
// when v has a zero byte (with n * ones subtracted: a byte below n, here the reserved 1 and 2).
bool word_ends_run(uint64_t word, bool replace)
{
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    const auto has_zero = [](uint64_t v) { return (v - ones) & ~v & highs; };
    uint64_t ends = has_zero(word ^ (ones * '\n')) | has_zero(word ^ (ones * '\t'));
    if (replace) ends |= ((word - ones * 3) & ~word & highs) | has_zero(~word);
    return ends != 0;
}

const char *skip_byte_order_mark(const char *text)
{
    if (std::strncmp(text, "\xEF\xBB\xBF", 3) == 0) return text + 3;
    return text;
}

} // namespace

extern "C" {

// Every run of tab, line feed, carriage return and space becomes one space; a run at the
// very start is dropped.
char *clean_string(const char *text)
{
    if (text == nullptr) return nullptr;
    auto *clean = static_cast<char *>(tolv::checked_malloc(std::strlen(text) + 1));
    size_t used = 0;
    bool in_blanks = false;
    for (const char *at = text; *at != '\0'; ++at) {
        if (is_blank(*at)) {
            in_blanks = true;
            continue;
        }
        if (in_blanks && used > 0) clean[used++] = ' ';
        in_blanks = false;
        clean[used++] = *at;
    }
    if (in_blanks && used > 0) clean[used++] = ' ';
    clean[used] = '\0';
    return clean;
}

char *str_without_padding(const char *text)
{
    if (text == nullptr) return nullptr;
    auto *copy = static_cast<char *>(tolv::checked_malloc(std::strlen(text) + 1));
    size_t used = 0;
    for (const char *at = text; *at != '\0'; ++at) {
        if (*at != filler_byte) copy[used++] = *at;
    }
    copy[used] = '\0';
    return copy;
}

void trim_trailing_whitespace(char *text)
{
    if (text == nullptr) return;
    size_t length = std::strlen(text);
    while (length > 0 && is_blank(text[length - 1])) text[--length] = '\0';
}

void trim_trailing_newlines(char *text)
{
    if (text == nullptr) return;
    size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        text[--length] = '\0';
}

} // extern "C"

namespace tolv {

// Tabs to stops every 4 bytes, columns counted in bytes (a replaced reserved byte counts the
// three bytes of its replacement); then "\n\n". A null text is taken as empty.
char *preformat(const char *text, ReservedBytes reserved)
{
    if (text == nullptr) text = "";
    const bool replace = reserved == ReservedBytes::replace;
    // Bytes copied as they stand, a run at a time (a call per byte was a good part of the
    // preparation's cost): all but the end, line feeds, tabs and the reserved bytes replaced.
    const auto plain = [replace](unsigned char byte) {
        return byte != '\0' && byte != '\n' && byte != '\t' &&
               !(replace && is_reserved_input_byte(byte));
    };
    tolv::OwnedBuffer owned(g_string_new(""));
    GString *out = owned.get();
    const char *const end = text + std::strlen(text);
    int column = 0; // bytes since the last tab stop
    for (const char *at = text; *at != '\0';) {
        const char *run = at;
        // Eight bytes a step while none of them ends the run, then byte by byte.
        for (uint64_t word; end - at >= 8; at += 8) {
            std::memcpy(&word, at, sizeof word);
            if (word_ends_run(word, replace)) break;
        }
        while (plain(static_cast<unsigned char>(*at))) ++at;
        if (at > run) {
            append_bytes(out, run, size_t(at - run));
            column = int((size_t(column) + size_t(at - run)) % tab_width);
        }
        if (*at == '\0') break;
        const char byte = *at++;
        if (byte == '\n') {
            g_string_append_c(out, '\n');
            column = 0;
        } else if (byte == '\t') {
            for (; column < tab_width; ++column) g_string_append_c(out, ' ');
            column = 0;
        } else {
            append_bytes(out, kReplacementCharacter, sizeof kReplacementCharacter - 1);
            column = (column + int(sizeof kReplacementCharacter - 1)) % tab_width;
        }
    }
    g_string_append(out, "\n\n");
    return g_string_free(owned.release(), false);
}

// For output tracking: every byte kept, so offsets count the bytes of the source, except that a
// replaced reserved byte counts the three bytes of U+FFFD.
char *preformat_for_sync_map(const char *text, ReservedBytes reserved)
{
    if (text == nullptr) text = "";
    return copy_with_two_line_ends(skip_byte_order_mark(text), reserved,
                                   [](unsigned char) { return true; });
}

} // namespace tolv

extern "C" {

char *preformat_text(const char *text)
{
    return tolv::preformat(text, tolv::ReservedBytes::replace);
}

// For editor parse trees: one byte per character, so that offsets count characters (a
// replaced reserved byte keeps one, the lead byte of U+FFFD).
char *preformat_text_for_highlighting(const char *text)
{
    if (text == nullptr) text = "";
    return copy_with_two_line_ends(skip_byte_order_mark(text), tolv::ReservedBytes::replace,
                                   [](unsigned char byte) { return byte < 0x80 || byte > 0xBF; });
}

char *preformat_text_for_sync_map(const char *text)
{
    return tolv::preformat_for_sync_map(text, tolv::ReservedBytes::replace);
}

bool check_timeout(parser_data *data)
{
    if (data == nullptr || data->timed_out) return false;
    // Reading the clock is a system call; the rules that consult the deadline do so at every
    // bracket and quote they open, so the clock is read only on every 256th check.
    if (data->timeout_checks++ % 256 != 0) return true;
    if (tolv::thread_processor_clock() <= data->deadline) return true;
    data->timed_out = true;
    return false;
}

} // extern "C"
