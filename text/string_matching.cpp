#include "text/string_matching.h"

#include "platform/regex.h"

namespace tolv::text {

bool matchesRegExp(StringView text, StringView expression)
{
    // The expression is the caller's, so it is compiled for this call alone.
    const platform::Regex regex(expression, platform::RegexDotMatchesLineSeparators);
    return platform::matchesEntirely(regex, text, platform::wholeRange(text));
}

String escaped(StringView text)
{
    // Every character ICU gives a meaning outside a set or inside one ("}", "]" and "-"
    // included: ICU rejects a lone "}"), so the result compiles and matches literally.
    static constexpr StringView metacharacters = u"\\*+?|{}[]()^$.#-";
    String result;
    result.reserve(text.size() + text.size() / 4);
    for (const char16_t unit : text) {
        if (unit == u'\t') {
            result += u"\\t";
        } else if (unit == u'\n') {
            result += u"\\n";
        } else {
            if (metacharacters.find(unit) != StringView::npos) result += u'\\';
            result += unit;
        }
    }
    return result;
}

} // namespace tolv::text
