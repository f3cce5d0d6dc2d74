// text_editing.cpp — the document's side of the editing operations: their edits are made on
// its text unless it is read-only.
#include "document/tolv_string.h"
#include "text/editing.h"

namespace tolv {

bool TolvString::applyTextEdits(const text::TextEdits &edits)
{
    MutableText source = string();
    if (!source) return false;
    return text::applyEditsToText(*source, edits, readonly());
}

} // namespace tolv
