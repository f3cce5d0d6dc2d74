// editing_transformations.h — the whole-text editing transformations, one table read by the
// command line, the tests and the fuzz target: name, summary, the whole-text form, and the
// range form where there is one (null otherwise).
#ifndef TOLV_TEXT_EDITING_TRANSFORMATIONS_H
#define TOLV_TEXT_EDITING_TRANSFORMATIONS_H

#include <span>
#include <string_view>

#include "text/editing.h"

namespace tolv::text {

struct EditingTransformation {
    const char *name;
    const char *summary;
    TextEdits (*whole)(StringView text);
    TextEdits (*ranged)(StringView text, Range range);
};

std::span<const EditingTransformation> editingTransformations();
const EditingTransformation *findEditingTransformation(std::string_view name);

} // namespace tolv::text

#endif
