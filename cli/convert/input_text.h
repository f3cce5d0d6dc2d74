// The text of one input of the converter in UTF-8, shared by `tolv` and its services helper.
#ifndef TOLV_CLI_INPUT_TEXT_H
#define TOLV_CLI_INPUT_TEXT_H

#include <string>

#include "tolv/owned_text.h"

namespace tolv::cli {

// `bytes` read from the input `name` ("-": standard input) as UTF-8, through the library's one
// reader of outside text (the preview's too): UTF-16 and UTF-32 by their marks, NUL as U+FFFD.
// Text that is not UTF-8 is read as Windows-1252, which may be a wrong guess: the user is told
// on standard error. Throws std::bad_alloc when the library has no memory for it.
std::string decoded_input(const std::string &name, const std::string &bytes);

// decoded_input as the library's malloc'ed text (it holds no NUL), which a conversion can be
// handed (tolv_markdown_to_string_status_handed) instead of lent.
tolv::OwnedText decoded_input_text(const std::string &name, const std::string &bytes);

// A malloc'ed copy of `text` (which holds no NUL) in the form decoded_input_text gives. Throws
// std::bad_alloc when there is no memory for it.
tolv::OwnedText owned_text_copy(const std::string &text);

} // namespace tolv::cli

#endif
