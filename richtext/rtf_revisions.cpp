/*
 * Looks up integer attributes of a run to write its revision control words and to tell comment
 * text from other text.
 */
#include "richtext/rtf_revisions.h"

#include <variant>

namespace tolv::richtext {

namespace {

// A missing key and a value of another type both give null.
const int64_t *numberOf(const Attributes &attributes, AttributeKey key)
{
    const auto found = attributes.find(key);
    return found == attributes.end() ? nullptr : std::get_if<int64_t>(&found->second);
}

} // namespace

bool appendRevisionProperties(std::string &out, const Attributes &attributes)
{
    const int64_t *revision = numberOf(attributes, AttributeKey::Revision);
    if (revision == nullptr) return false;
    // \revauth0 is entry 0 of kRevisionTable. Another value writes nothing and answers false.
    if (*revision == kInsertedRevision)
        out += "\\revised\\revauth0";
    else if (*revision == kDeletedRevision)
        out += "\\deleted\\revauth0";
    else
        return false;
    return true;
}

bool isComment(const Attributes &attributes)
{
    const int64_t *comment = numberOf(attributes, AttributeKey::Comment);
    return comment != nullptr && *comment != 0;
}

} // namespace tolv::richtext
