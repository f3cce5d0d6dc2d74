// params_fields.h — reading the fields of a message's params; a field that is missing or of
// the wrong type is an invalid-params error naming it.
#ifndef TOLV_CLI_DOC_LSP_PARAMS_FIELDS_H
#define TOLV_CLI_DOC_LSP_PARAMS_FIELDS_H

#include <cstdint>
#include <string>

#include "lsp/lsp_protocol.h"

namespace tolv::cli::lsp {

// The reference returned points into the argument, so that Json must outlive it; passing a
// temporary leaves it dangling. Params that are not an object at all, such as null, end in the
// same error as a missing field.
inline const Json &objectField(const Json &object, const char *name)
{
    if (object.is_object()) {
        const auto found = object.find(name);
        if (found != object.end() && found->is_object()) return *found;
    }
    throw RequestError(kInvalidParams, std::string("\"") + name + "\" must be an object");
}

inline const Json &arrayField(const Json &object, const char *name)
{
    if (object.is_object()) {
        const auto found = object.find(name);
        if (found != object.end() && found->is_array()) return *found;
    }
    throw RequestError(kInvalidParams, std::string("\"") + name + "\" must be an array");
}

// get_ref hands out the stored string itself, without a copy, so changing or destroying the Json
// invalidates the result.
inline const std::string &stringField(const Json &object, const char *name)
{
    if (object.is_object()) {
        const auto found = object.find(name);
        if (found != object.end() && found->is_string())
            return found->get_ref<const std::string &>();
    }
    throw RequestError(kInvalidParams, std::string("\"") + name + "\" must be a string");
}

// Negative integers pass, and a fraction such as 2.5 is refused.
inline int64_t integerField(const Json &object, const char *name)
{
    if (object.is_object()) {
        const auto found = object.find(name);
        if (found != object.end() && found->is_number_integer()) {
            // An unsigned value past the signed range, such as 2^63, would come out negative from
            // the conversion below, so it is held at INT64_MAX.
            if (found->is_number_unsigned() && found->get<uint64_t>() > uint64_t{INT64_MAX})
                return INT64_MAX;
            return found->get<int64_t>();
        }
    }
    throw RequestError(kInvalidParams, std::string("\"") + name + "\" must be an integer");
}

} // namespace tolv::cli::lsp

#endif
