// files.h — reading and writing whole files.
//
//   readFileBytes(path, &reason)          the raw bytes; nullopt with the reason when the file
//                                         cannot be read, or gives more than kMaxStreamedBytes
//                                         (tolv/bounded_read.h) where it is no regular file.
//   writeFileBytes(path, bytes)           replaces the file; false on any failure.
//   decodeTextWithDetectedEncoding(bytes, &encoding)
//   readFileWithDetectedEncoding(path, &encoding)
//                                         text with its encoding guessed from the bytes, by the
//                                         library's one reader of outside text
//                                         (tolv_decode_text, which the command line uses too):
//                                         a UTF-8, UTF-16 or UTF-32 byte-order mark wins (and is
//                                         dropped); UTF-16 without mark where the bytes plainly
//                                         are; otherwise well-formed UTF-8; otherwise
//                                         Windows-1252, so that legacy 8-bit files still read.
//                                         NUL and malformed sequences become U+FFFD. nullopt
//                                         only when the file cannot be read.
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

enum class TextEncoding {
    UTF8,
    UTF16LittleEndian,
    UTF16BigEndian,
    UTF32LittleEndian,
    UTF32BigEndian,
    Windows1252
};

std::optional<std::string> readFileBytes(const std::string &path, std::string *reason = nullptr);
bool writeFileBytes(const std::string &path, std::string_view bytes);

String decodeTextWithDetectedEncoding(std::string_view bytes, TextEncoding *usedEncoding = nullptr);
std::optional<String> readFileWithDetectedEncoding(const std::string &path,
                                                   TextEncoding *usedEncoding = nullptr);
std::optional<String> readFileAsUTF8(const std::string &path);

} // namespace tolv::platform

#endif
