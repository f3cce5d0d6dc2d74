// Shared helpers of the document tests: UTF-8 <-> platform text, and a fixture that pins the
// user defaults the document reads, so a developer's own settings file cannot change results.
#ifndef TOLV_TESTS_DOCUMENT_FIXTURE_H
#define TOLV_TESTS_DOCUMENT_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "document/tolv_string.h"
#include "platform/text.h"
#include "platform/user_defaults.h"

namespace tolv::testing {

inline platform::String u16(const std::string &text)
{
    return platform::fromUTF8(text);
}
inline std::string u8(const platform::String &text)
{
    return platform::toUTF8(text);
}
inline std::string u8(const std::optional<platform::String> &text)
{
    return text ? platform::toUTF8(*text) : std::string("<absent>");
}

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto &defaults = platform::UserDefaults::standardUserDefaults();
        defaults.setBool("addMathJax", false);
        defaults.setString("mathJaxURL", "");
    }
    void TearDown() override
    {
        auto &defaults = platform::UserDefaults::standardUserDefaults();
        defaults.removeObjectForKey("addMathJax");
        defaults.removeObjectForKey("mathJaxURL");
    }

    static std::shared_ptr<TolvString> document(const std::string &text)
    {
        return TolvString::initWithString(u16(text));
    }
};

} // namespace tolv::testing

#endif
