// Running the user's own HTML program over the text, through the process layer (no shell).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "document/tolv_string.h"
#include "platform/log.h"
#include "platform/process.h"
#include "platform/user_defaults.h"

namespace tolv {

namespace {

// A leading "~/" as the home folder.
std::string withHomeFolder(const std::string &path)
{
    if (path.rfind("~/", 0) != 0) return path;
    const char *home = std::getenv("HOME");
    return home && *home ? home + path.substr(1) : path;
}

} // namespace

std::vector<std::string> TolvString::splitCommandLine(const std::string &setting)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (size_t at = 0; at < setting.size(); ++at) {
        const char c = setting[at];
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
    if (!words.empty()) words[0] = withHomeFolder(words[0]);
    return words;
}

std::vector<std::string> TolvString::commandForSetting(const std::string &setting)
{
    // A path with a blank is a path like any other: a setting that names a program file as it
    // stands is not split, so "/dir/my prog.sh" runs that file. A name without "/" would be
    // looked up in PATH, not taken as a file here, so it is always split.
    const std::string whole = withHomeFolder(setting);
    struct stat info {};
    if (whole.find('/') != std::string::npos && stat(whole.c_str(), &info) == 0 &&
        S_ISREG(info.st_mode) && access(whole.c_str(), X_OK) == 0)
        return {whole};
    return splitCommandLine(setting);
}

TolvString::CustomHtmlResult TolvString::customHtmlForText(std::chrono::milliseconds timeout,
                                                           size_t outputLimit)
{
    CustomHtmlResult result;
    const auto setting =
        platform::UserDefaults::standardUserDefaults().stringForKey("customExportString");
    const std::string shown = setting.value_or("");
    const std::string launchError = "error launching '" + shown + "'";
    const std::vector<std::string> arguments = commandForSetting(shown);
    const MutableText text = string();
    if (arguments.empty() || !text) {
        result.message = platform::fromUTF8(launchError);
        platform::log(launchError);
        return result;
    }
    platform::ProcessOptions options;
    options.timeout = timeout;
    options.outputLimit = outputLimit;
    const auto run = platform::runProcess(arguments, platform::toUTF8(*text), options);
    if (!run) {
        result.message = platform::fromUTF8(launchError);
        platform::log(launchError);
        return result;
    }
    result.exitStatus = run->exitStatus;
    result.timedOut = run->timedOut;
    result.standardError = run->standardError;
    if (!run->succeeded()) {
        const std::string why =
            run->outputLimitReached
                ? "printed more than " + std::to_string(outputLimit) + " bytes and was stopped"
            : run->timedOut ? "timed out"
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

} // namespace tolv
