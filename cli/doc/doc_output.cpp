#include "cli/doc/doc_output.h"

#include <cstdio>
#include <cstring>

#include "cli/doc/doc_subcommands.h"
#include "cli/support/atomic_output.h"

namespace tolv::cli::doc {

int fail(int status, const std::string &message)
{
    std::fprintf(stderr, "tolv-doc: %s\n", message.c_str());
    return status;
}

int printText(const std::string &text)
{
    if (!write_stdout(text) || !close_stdout()) {
        return fail(kExitInputError,
                    std::string("cannot write standard output: ") + std::strerror(errno));
    }
    return kExitSuccess;
}

int printJson(const nlohmann::json &value)
{
    // The document's text is always UTF-8 here (decoded, lone surrogates made U+FFFD), but a
    // file name need not be: such bytes are replaced rather than thrown over.
    return printText(value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

nlohmann::json jsonString(platform::StringView text)
{
    return platform::toUTF8(text);
}

std::string quoted(platform::StringView text)
{
    return jsonString(text).dump();
}

} // namespace tolv::cli::doc
