// Reading the converter's inputs, and telling whether the output would overwrite one of them.
#ifndef TOLV_CLI_INPUT_FILES_H
#define TOLV_CLI_INPUT_FILES_H

#include <optional>
#include <string>
#include <vector>

namespace tolv::cli {

// All bytes of the file `name` ("-": standard input). Any read error (a folder, an I/O error,
// a file that cannot be read from its start) gives nullopt with the name and the reason in
// `error`: a read that failed is never taken for an empty document.
std::optional<std::string> read_input_bytes(const std::string &name, std::string &error);

// True where `output` names one of `inputs` ("-" aside): the same file by device and inode
// where both exist (which sees through links and other spellings), else the same path once
// made absolute and normal.
bool output_names_an_input(const std::string &output, const std::vector<std::string> &inputs);

} // namespace tolv::cli

#endif
