// files.h — reading and writing whole files.
//
//   readFileBytes(path)                   the raw bytes, nullopt when the file cannot be read.
//   writeFileBytes(path, bytes)           replaces the file; false on any failure.
//   decodeTextWithDetectedEncoding(bytes, &encoding)
//   readFileWithDetectedEncoding(path, &encoding)
//                                         text with its encoding guessed from the bytes:
//                                         a UTF-8 or UTF-16 LE/BE byte-order mark wins (and is
//                                         dropped); otherwise well-formed UTF-8; otherwise the
//                                         bytes are read as Windows-1252 (a superset of the
//                                         printable Latin-1 range) so that legacy 8-bit files
//                                         still read. nullopt only when the file cannot be read.
//   readFileAsUTF8(path)                  text of a file that must be UTF-8 (a leading UTF-8
//                                         byte-order mark is dropped); nullopt when the file
//                                         cannot be read or is not well-formed UTF-8.
#ifndef TOLV_PLATFORM_FILES_H
#define TOLV_PLATFORM_FILES_H

#include <optional>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace tolv::platform {

enum class TextEncoding { UTF8, UTF16LittleEndian, UTF16BigEndian, Windows1252 };

std::optional<std::string> readFileBytes(const std::string& path);
bool writeFileBytes(const std::string& path, std::string_view bytes);

String decodeTextWithDetectedEncoding(std::string_view bytes, TextEncoding* usedEncoding = nullptr);
std::optional<String> readFileWithDetectedEncoding(const std::string& path,
                                                   TextEncoding* usedEncoding = nullptr);
std::optional<String> readFileAsUTF8(const std::string& path);

}  // namespace tolv::platform

#endif
