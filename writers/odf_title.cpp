/*
 * odf_title.cpp — the title, author and date of the metadata block: the document's own fields
 * (dc:title, dc:creator and meta:initial-creator, dc:date) and the title block at the top of
 * the body, where a reader sees them.
 *
 * dc:date holds an XML Schema date-time, so a date is written there only when it is one of the
 * forms read here: ISO 8601 ("2024-05-01", "2024-05-01T09:30", "2024-05-01 09:30:00+02:00"),
 * "2024/05/01", and English dates with the month in words ("May 1, 2024", "1 May 2024",
 * "Jan. 5 2024"). Any other date is kept as a user-defined field instead; it appears in the
 * title block as written either way.
 */
#include "tolv/owned_text.h"
#include "writers/odf_writer.h"
#include "writers/xml_text.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tolv::odf {
namespace {

bool same(const char *a, const char *b)
{
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

const char *value_text(const node *key)
{
    const node *value = key->children;
    return value != nullptr && value->key == METADATAVALUE ? value->str : nullptr;
}

// The lines of a value (continuation lines are the value's line breaks), trimmed, without the
// empty ones.
std::vector<std::string> value_lines(const char *text)
{
    std::vector<std::string> lines;
    if (text == nullptr) return lines;
    const char *p = text;
    while (*p != '\0') {
        const char *end = std::strchr(p, '\n');
        if (end == nullptr) end = p + std::strlen(p);
        const char *first = p, *last = end;
        while (first < last && is_space(*first)) ++first;
        while (last > first && is_space(last[-1])) --last;
        if (last > first) lines.emplace_back(first, last);
        p = *end == '\0' ? end : end + 1;
    }
    return lines;
}

// ---- Reading a date ---------------------------------------------------------------------------

struct Reader {
    const char *p;

    bool at_end() const { return *p == '\0'; }
    bool take(char c)
    {
        if (*p != c) return false;
        ++p;
        return true;
    }
    void skip_spaces()
    {
        while (is_space(*p)) ++p;
    }
    // Exactly `digits` decimal digits (1 to 4), or, with `up_to`, one to that many.
    bool number(int digits, bool up_to, int *value)
    {
        int n = 0, read = 0;
        while (read < digits && std::isdigit(static_cast<unsigned char>(p[read])) != 0)
            n = n * 10 + (p[read++] - '0');
        if (read == 0 || (!up_to && read < digits) ||
            std::isdigit(static_cast<unsigned char>(p[read])) != 0)
            return false;
        p += read;
        *value = n;
        return true;
    }
    // An English month name, whole or cut to three letters (perhaps with a full stop): 1 to 12.
    bool month_name(int *month)
    {
        static const char *const kMonths[] = {"january",   "february", "march",    "april",
                                              "may",       "june",     "july",     "august",
                                              "september", "october",  "november", "december"};
        size_t length = 0;
        while (std::isalpha(static_cast<unsigned char>(p[length])) != 0) ++length;
        if (length < 3) return false;
        for (int i = 0; i < 12; ++i) {
            const size_t whole = std::strlen(kMonths[i]);
            if (length != whole && length != 3) continue;
            bool matches = true;
            for (size_t j = 0; j < length && matches; ++j)
                matches = std::tolower(static_cast<unsigned char>(p[j])) == kMonths[i][j];
            if (!matches) continue;
            p += length;
            if (length == 3 && length != whole) take('.');
            *month = i + 1;
            return true;
        }
        return false;
    }
};

struct DateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::string zone; // "", "Z" or "+hh:mm"
};

bool is_leap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool is_real_day(const DateTime &d)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1) return false;
    const int days = kDays[d.month - 1] + (d.month == 2 && is_leap(d.year) ? 1 : 0);
    return d.day <= days && d.hour <= 23 && d.minute <= 59 && d.second <= 59;
}

// "hh:mm" or "hh:mm:ss" (a fraction of a second is read and dropped), then "Z" or "+hh:mm".
bool read_time(Reader &r, DateTime *d)
{
    if (!r.number(2, false, &d->hour) || !r.take(':') || !r.number(2, false, &d->minute))
        return false;
    if (r.take(':')) {
        if (!r.number(2, false, &d->second)) return false;
        if (r.take('.'))
            while (std::isdigit(static_cast<unsigned char>(*r.p)) != 0) ++r.p;
    }
    if (r.take('Z')) {
        d->zone = "Z";
    } else if (*r.p == '+' || *r.p == '-') {
        const char sign = *r.p++;
        int hours = 0, minutes = 0;
        if (!r.number(2, false, &hours) || !r.take(':') || !r.number(2, false, &minutes) ||
            hours > 14 || minutes > 59)
            return false;
        char zone[8];
        std::snprintf(zone, sizeof zone, "%c%02d:%02d", sign, hours, minutes);
        d->zone = zone;
    }
    return true;
}

bool read_numeric(Reader r, DateTime *d)
{
    if (!r.number(4, false, &d->year)) return false;
    const char separator = *r.p;
    if (separator != '-' && separator != '/') return false;
    ++r.p;
    if (!r.number(2, true, &d->month) || !r.take(separator) || !r.number(2, true, &d->day))
        return false;
    if (separator == '-') {
        // A time after a "T" or a space.
        const char *after_day = r.p;
        if (r.take('T')) {
            if (!read_time(r, d)) return false;
        } else {
            r.skip_spaces();
            if (!r.at_end() && r.p != after_day && !read_time(r, d)) return false;
        }
    }
    r.skip_spaces();
    return r.at_end();
}

// "May 1, 2024" or "1 May 2024".
bool read_in_words(Reader r, DateTime *d)
{
    if (r.month_name(&d->month)) {
        r.skip_spaces();
        if (!r.number(2, true, &d->day)) return false;
    } else {
        if (!r.number(2, true, &d->day)) return false;
        r.skip_spaces();
        if (!r.month_name(&d->month)) return false;
    }
    r.take(',');
    r.skip_spaces();
    if (!r.number(4, false, &d->year)) return false;
    r.skip_spaces();
    return r.at_end();
}

// The date as an XML Schema date-time, or empty when it is none of the forms read here.
std::string date_time_of(const char *text)
{
    if (text == nullptr) return {};
    Reader reader{text};
    reader.skip_spaces();
    DateTime d;
    if (!read_numeric(reader, &d)) {
        d = DateTime();
        if (!read_in_words(reader, &d)) return {};
    }
    if (!is_real_day(d)) return {};
    char written[80]; // room for any int the format could meet
    std::snprintf(written, sizeof written, "%04d-%02d-%02dT%02d:%02d:%02d", d.year, d.month, d.day,
                  d.hour, d.minute, d.second);
    return written + d.zone;
}

// ---- The fields and the block ------------------------------------------------------------------

void append_joined(GString *out, const std::vector<std::string> &lines, const char *between)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) g_string_append(out, between);
        xml::append_text(out, lines[i].c_str());
    }
}

// The entry of the block whose key reads `label` (keys are compared as labels), or null.
node *entry_for(node *meta, const char *label)
{
    for (node *key = meta->children; key != nullptr; key = key->next) {
        if (key->key != METADATAKEY) continue;
        const tolv::OwnedText key_label(label_from_string(key->str != nullptr ? key->str : ""));
        if (same(key_label.get(), label)) return key;
    }
    return nullptr;
}

// The lines of an entry's value; none for a missing entry.
std::vector<std::string> entry_lines(node *meta, const char *label)
{
    node *entry = entry_for(meta, label);
    return entry != nullptr ? value_lines(value_text(entry)) : std::vector<std::string>();
}

// One paragraph of the title block; nothing for an empty value.
void print_block_line(GString *out, const char *style, const std::vector<std::string> &lines,
                      const char *between)
{
    if (lines.empty()) return;
    g_string_append_printf(out, "<text:p text:style-name=\"%s\">", style);
    append_joined(out, lines, between);
    g_string_append(out, "</text:p>\n");
}

} // namespace

std::string document_date_time(node *meta)
{
    if (meta == nullptr) return {};
    const std::vector<std::string> date = entry_lines(meta, "date");
    return date.empty() ? std::string() : date_time_of(date.front().c_str());
}

bool print_title_field(GString *out, const char *label, node *key)
{
    const char *text = value_text(key);
    if (same(label, "author")) {
        // One creator field holds every author, as the document has one author line.
        const std::vector<std::string> authors = value_lines(text);
        if (authors.empty()) return true;
        for (const char *element : {"meta:initial-creator", "dc:creator"}) {
            g_string_append_printf(out, "<%s>", element);
            append_joined(out, authors, "; ");
            g_string_append_printf(out, "</%s>\n", element);
        }
        return true;
    }
    if (same(label, "date")) {
        const std::string when = date_time_of(text);
        if (when.empty()) return false;
        g_string_append_printf(out, "<dc:date>%s</dc:date>\n", when.c_str());
        return true;
    }
    return false;
}

void print_title_block(GString *out, node *meta, scratch_pad *scratch)
{
    if (meta == nullptr) return;
    const std::vector<std::string> title = entry_lines(meta, "title");
    const std::vector<std::string> authors = entry_lines(meta, "author");
    const std::vector<std::string> date = entry_lines(meta, "date");
    if (title.empty() && authors.empty() && date.empty()) return;
    pad(out, 2, scratch);
    // A title's continuation lines are one title; each author has a line of their own.
    print_block_line(out, "Title", title, " ");
    print_block_line(out, "Tolv-Author", authors, "<text:line-break/>");
    print_block_line(out, "Tolv-Date", date, " ");
    scratch->padded = 1;
}

} // namespace tolv::odf
