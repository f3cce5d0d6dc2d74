// Running the user's own HTML program over the text, through the process layer (no shell).
#include <cstdlib>

#include "document/tolv_string.h"
#include "platform/log.h"
#include "platform/process.h"
#include "platform/user_defaults.h"

namespace tolv {

std::vector<std::string> TolvString::splitCommandLine(const std::string& setting) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (size_t at = 0; at < setting.size(); ++at) {
        const char c = setting[at];
        // A backslash escapes only a space, a tab or another backslash. Before anything else, or
        // at the very end, it is kept as an ordinary character.
        if (c == '\\' && at + 1 < setting.size() &&
            (setting[at + 1] == ' ' || setting[at + 1] == '\t' || setting[at + 1] == '\\')) {
            word += setting[++at];
            inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    // Only the program word is expanded, and only for a leading "~/"; substr(1) keeps the slash.
    // Without a usable HOME the word stays as written.
    if (!words.empty() && words[0].rfind("~/", 0) == 0) {
        if (const char* home = std::getenv("HOME"); home && *home) words[0] = home + words[0].substr(1);
    }
    return words;
}

TolvString::CustomHtmlResult TolvString::customHtmlForText(std::chrono::milliseconds timeout) {
    CustomHtmlResult result;
    const auto setting = platform::UserDefaults::standardUserDefaults().stringForKey("customExportString");
    const std::string shown = setting.value_or("");
    const std::string launchError = "error launching '" + shown + "'";
    const std::vector<std::string> arguments = splitCommandLine(shown);
    const MutableText text = string();
    // An unset or blank setting yields no words, so it ends here as a launch error and no process
    // is started.
    if (arguments.empty() || !text) {
        result.message = platform::fromUTF8(launchError);
        platform::log(launchError);
        return result;
    }
    platform::ProcessOptions options;
    options.timeout = timeout;
    const auto run = platform::runProcess(arguments, platform::toUTF8(*text), options);
    if (!run) {
        result.message = platform::fromUTF8(launchError);
        platform::log(launchError);
        return result;
    }
    // Copied before the success check, so a failed run still hands its status and error output to
    // the caller.
    result.exitStatus = run->exitStatus;
    result.timedOut = run->timedOut;
    result.standardError = run->standardError;
    if (!run->succeeded()) {
        // The timeout is tested first, so a run that timed out is reported as such even if a
        // signal ended it.
        const std::string why = run->timedOut ? "timed out"
                                : run->terminatingSignal != 0
                                    ? "ended by signal " + std::to_string(run->terminatingSignal)
                                    : "exited with status " + std::to_string(run->exitStatus);
        result.message = platform::fromUTF8("'" + shown + "' " + why);
        platform::log("custom HTML program " + why);
        return result;
    }
    result.succeeded = true;
    result.html = platform::fromUTF8(run->standardOutput);
    return result;
}

}  // namespace tolv
