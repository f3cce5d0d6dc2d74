// user_defaults.h — the user's settings, one process-wide store.
//
// File format (the standard store reads $XDG_CONFIG_HOME/tolv/defaults, or
// ~/.config/tolv/defaults when XDG_CONFIG_HOME is unset or empty):
//
//     # a comment; blank lines are ignored
//     addMathJax = YES
//     lineHeight = 1.2
//     customExportString = /usr/local/bin/my-converter --flag
//
// One `key = value` per line; white space around key and value is dropped; a value wrapped in
// double quotes loses the quotes (so it may keep leading or trailing spaces). Lines without
// "=" are ignored. A later line for the same key wins.
//
// Typed getters follow the platform's reading of a stored text:
//   boolForKey     missing -> false; true when the value starts (after white space) with
//                  Y, y, T or t, or is a number other than zero ("YES", "true", "1", "2.5").
//   integerForKey  missing or not a number -> 0; a leading number is read ("12px" -> 12);
//                  "YES"/"true" -> 1.
//   doubleForKey   missing or not a number -> 0.0; a leading number is read.
//   stringForKey   missing -> nullopt; otherwise the value (UTF-8).
//
// Values set in memory (setBool, setInteger, setDouble, setString) override the file and are
// never written back; tests use them. removeObjectForKey drops an in-memory value;
// resetInMemoryValues drops all. All members are thread-safe.
#ifndef TOLV_PLATFORM_USER_DEFAULTS_H
#define TOLV_PLATFORM_USER_DEFAULTS_H

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tolv::platform {

class UserDefaults {
public:
    // An empty store, or one that reads the given file (a missing file is an empty store).
    UserDefaults() = default;
    explicit UserDefaults(std::string path);

    // The process-wide store, reading standardPath() on first use.
    static UserDefaults &standardUserDefaults();
    // $XDG_CONFIG_HOME/tolv/defaults or ~/.config/tolv/defaults (empty if neither is known).
    static std::string standardPath();

    bool boolForKey(std::string_view key) const;
    int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    std::optional<std::string> stringForKey(std::string_view key) const;

    void setBool(std::string_view key, bool value);
    void setInteger(std::string_view key, int64_t value);
    void setDouble(std::string_view key, double value);
    void setString(std::string_view key, std::string_view value);
    void removeObjectForKey(std::string_view key);
    void resetInMemoryValues();

    // Reads the file again (in-memory values stay).
    void reload();
    // Replaces the file values with those parsed from text in the file format above.
    void loadFromText(std::string_view text);

private:
    std::optional<std::string> rawValue(std::string_view key) const;

    mutable std::mutex mutex_;
    std::string path_;
    std::map<std::string, std::string, std::less<>> fileValues_;
    std::map<std::string, std::string, std::less<>> memoryValues_;
};

} // namespace tolv::platform

#endif
