// The settings store: a small line file plus values set in memory, read with the platform's
// lenient conversions (a stored text answers as a bool, a number or a text).
#include "platform/user_defaults.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/files.h"

namespace tolv::platform {

namespace {

// The result is a view into the caller's text, empty when the text is all white space. The casts
// are needed because isspace is undefined for negative char values, which bytes of UTF-8 text can
// be.
std::string_view trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The leading number of a text, as strtod reads it, if there is one.
std::optional<double> leadingNumber(const std::string &value)
{
    const char *start = value.c_str();
    char *end = nullptr;
    errno = 0;
    const double number = std::strtod(start, &end);
    // strtod leaves end at start when it read no number. Text after a number is ignored, so "12px"
    // gives 12.
    if (end == start) return std::nullopt;
    return number;
}

bool startsWithYesOrTrue(std::string_view text)
{
    text = trim(text);
    return !text.empty() && (text.front() == 'Y' || text.front() == 'y' || text.front() == 'T' ||
                             text.front() == 't');
}

} // namespace

UserDefaults::UserDefaults(std::string path) : path_(std::move(path))
{
    reload();
}

UserDefaults &UserDefaults::standardUserDefaults()
{
    // Built on the first call, and only once even when several threads make that call together.
    static UserDefaults store(standardPath());
    return store;
}

std::string UserDefaults::standardPath()
{
    const char *config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config) return std::string(config) + "/tolv/defaults";
    const char *home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.config/tolv/defaults";
    return {};
}

// An empty path leaves the file values as they are, while a file that cannot be read leaves text
// empty and so clears them. The lock must be released before loadFromText, which takes the same
// non-recursive mutex and would otherwise deadlock.
void UserDefaults::reload()
{
    std::string text;
    {
        std::lock_guard lock(mutex_);
        if (path_.empty()) return;
        if (auto bytes = readFileBytes(path_)) text = std::move(*bytes);
    }
    loadFromText(text);
}

void UserDefaults::loadFromText(std::string_view text)
{
    // Parsed into a local map without the lock and then moved in whole, so a reader sees either
    // the old set or the new one, not a mixture.
    std::map<std::string, std::string, std::less<>> values;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline: end is then npos, line takes all that remains, and the
        // emptied text ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        line = trim(line);
        if (line.empty() || line.front() == '#') continue;
        // Only the first "=" separates, so "cmd = run --x=1" has the value "run --x=1".
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = trim(line.substr(0, equals));
        std::string_view value = trim(line.substr(equals + 1));
        if (key.empty()) continue;
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        // Only one pair is removed, and after trimming, so spaces inside the quotes survive.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        values[std::string(key)] = std::string(value);
    }
    std::lock_guard lock(mutex_);
    fileValues_ = std::move(values);
}

// Returns a copy, which stays valid after the lock is released even if another thread then
// replaces the maps.
std::optional<std::string> UserDefaults::rawValue(std::string_view key) const
{
    std::lock_guard lock(mutex_);
    if (auto found = memoryValues_.find(key); found != memoryValues_.end()) return found->second;
    if (auto found = fileValues_.find(key); found != fileValues_.end()) return found->second;
    return std::nullopt;
}

bool UserDefaults::boolForKey(std::string_view key) const
{
    const auto value = rawValue(key);
    if (!value) return false;
    if (startsWithYesOrTrue(*value)) return true;
    const auto number = leadingNumber(*value);
    return number && *number != 0.0 && *number == *number; // NaN is no answer
}

int64_t UserDefaults::integerForKey(std::string_view key) const
{
    const auto value = rawValue(key);
    if (!value) return 0;
    if (startsWithYesOrTrue(*value)) return 1;
    const auto number = leadingNumber(*value);
    if (!number || *number != *number) return 0; // missing or NaN
    // Limited before the cast, because converting a double outside the int64_t range is undefined.
    // The bound lies a little below INT64_MAX, so values from 9.2e18 up, infinity included, give
    // INT64_MAX.
    if (*number >= 9.2e18) return INT64_MAX;
    if (*number <= -9.2e18) return INT64_MIN;
    // The cast drops the fraction: "2.9" gives 2 and "-2.9" gives -2.
    return static_cast<int64_t>(*number);
}

double UserDefaults::doubleForKey(std::string_view key) const
{
    const auto value = rawValue(key);
    if (!value) return 0.0;
    if (startsWithYesOrTrue(*value)) return 1.0;
    return leadingNumber(*value).value_or(0.0);
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const
{
    return rawValue(key);
}

void UserDefaults::setBool(std::string_view key, bool value)
{
    // Stored as text like every other value: "YES" reads as true by its first letter, and "NO" as
    // false because it is neither such a letter nor a number.
    setString(key, value ? "YES" : "NO");
}

void UserDefaults::setInteger(std::string_view key, int64_t value)
{
    setString(key, std::to_string(value));
}

void UserDefaults::setDouble(std::string_view key, double value)
{
    char text[64];
    // Seventeen significant digits are enough for a double to read back as the same value.
    std::snprintf(text, sizeof text, "%.17g", value);
    setString(key, text);
}

void UserDefaults::setString(std::string_view key, std::string_view value)
{
    std::lock_guard lock(mutex_);
    memoryValues_[std::string(key)] = std::string(value);
}

// Only the in-memory value goes, so a value from the file for the same key shows again.
void UserDefaults::removeObjectForKey(std::string_view key)
{
    std::lock_guard lock(mutex_);
    if (auto found = memoryValues_.find(key); found != memoryValues_.end())
        memoryValues_.erase(found);
}

void UserDefaults::resetInMemoryValues()
{
    std::lock_guard lock(mutex_);
    memoryValues_.clear();
}

} // namespace tolv::platform
