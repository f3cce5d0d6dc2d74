// The output of a subcommand that edits the document: the edited text to standard output,
// to -o OUT or in place (atomically), and with --json the edits themselves.
#ifndef TOLV_CLI_DOC_EDITED_OUTPUT_H
#define TOLV_CLI_DOC_EDITED_OUTPUT_H

#include <string_view>

#include "cli/doc/doc_document.h"
#include "cli/doc/doc_invocation.h"
#include "text/text_edits.h"

namespace tolv::cli::doc {

// Checks, before FILE is read, what -o and --in-place would write: -o against --in-place and
// against FILE itself (an output that is the input is --in-place without its guards), and
// --in-place against what it cannot replace without loss (standard input, a descriptor, a
// FIFO or device, a file with other hard links, a file the user may not write). Answers an
// exit status, or -1 when the invocation may go on.
int checkOutputTargets(const Invocation &invocation);

// Checks --in-place against what the file holds that the rewrite would change besides the edit
// (another encoding, NUL bytes); answers an exit status, or -1 when the invocation may go on.
int checkEditTarget(const Invocation &invocation, const Document &document);

// Writes the edited text (`bytes`, UTF-8 without a mark) to -o OUT, or back into FILE with
// --in-place while it is still the file read; the document's byte-order mark goes first.
// False with the message in `error`.
bool writeDocumentFile(const Invocation &invocation, const Document &document,
                       std::string_view bytes, std::string &error);

// The edited text printed to standard output, after the document's byte-order mark.
int printDocumentText(const Document &document, const std::string &bytes);

// Applies the edits to the document and writes or prints the result.
int writeEdited(const Invocation &invocation, const Document &document,
                const text::TextEdits &edits);

} // namespace tolv::cli::doc

#endif
