// tolv-doc stats FILE: words, non-blank lines and characters (code points) of a document.
#include "cli/doc/doc_document.h"
#include "cli/doc/doc_output.h"
#include "cli/doc/doc_subcommands.h"
#include "document/tolv_string.h"

namespace tolv::cli::doc {

// Loads the document, lets TolvString count, and prints the three figures as one JSON object or as
// three labelled lines.
int runStats(const Invocation &invocation)
{
    std::string error;
    const auto document = loadDocument(invocation.arguments[0], error);
    if (!document) return fail(kExitInputError, error);
    auto tolv = TolvString::initWithString(document->text);
    // The counts are read from the object afterwards, so this has to run before the three getters.
    tolv->updateStatistics();
    // The getters return optionals; a count that is not there is shown as 0, here and in the two
    // lines below.
    const int64_t words = tolv->wordCount().value_or(0);
    const int64_t lines = tolv->lineCount().value_or(0);
    const int64_t characters = tolv->characterCount().value_or(0);
    if (invocation.has(OptionJson)) {
        return printJson({{"words", words}, {"lines", lines}, {"characters", characters}});
    }
    return printText("words: " + std::to_string(words) + "\nlines: " + std::to_string(lines) +
                     "\ncharacters: " + std::to_string(characters) + " (code points)\n");
}

} // namespace tolv::cli::doc
