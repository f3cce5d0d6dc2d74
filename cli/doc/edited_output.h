// The output of a subcommand that edits the document: the edited text to standard output,
// to -o OUT or in place (atomically), and with --json the edits themselves.
#ifndef TOLV_CLI_DOC_EDITED_OUTPUT_H
#define TOLV_CLI_DOC_EDITED_OUTPUT_H

#include "cli/doc/doc_document.h"
#include "cli/doc/doc_invocation.h"
#include "text/text_edits.h"

namespace tolv::cli::doc {

// Checks -o against --in-place and --in-place against standard input and other encodings;
// answers an exit status, or -1 when the invocation may go on.
int checkEditTarget(const Invocation& invocation, const Document& document);

// Applies the edits to the document and writes or prints the result.
int writeEdited(const Invocation& invocation, const Document& document, const text::TextEdits& edits);

}  // namespace tolv::cli::doc

#endif
