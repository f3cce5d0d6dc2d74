// Whole-file reading with the encoding guess the preview relies on: a file that is not UTF-8
// must still show as text rather than as nothing.
#include "platform/files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <unicode/ucnv.h>

namespace tolv::platform {

std::optional<std::string> readFileBytes(const std::string& path) {
    std::error_code error;
    // A folder opens as a stream on Linux but has no bytes to give.
    if (std::filesystem::is_directory(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

bool writeFileBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

namespace {

String decodeUTF16(std::string_view bytes, bool littleEndian) {
    String text;
    text.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<uint8_t>(bytes[i]);
        const auto second = static_cast<uint8_t>(bytes[i + 1]);
        text.push_back(static_cast<char16_t>(littleEndian ? first | (second << 8)
                                                          : (first << 8) | second));
    }
    // An odd trailing byte cannot be a unit; show that something was there.
    if (bytes.size() % 2 != 0) text.push_back(u'\uFFFD');
    return text;
}

// Windows-1252 through ICU's converter; if the converter is missing, plain Latin-1 (every byte
// is the code point of the same number), which never fails.
String decodeWindows1252(std::string_view bytes) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open("windows-1252", &status),
                                                                  &ucnv_close);
    if (U_SUCCESS(status) && converter) {
        String text(bytes.size() * 2 + 1, u'\0');
        const int32_t length =
            ucnv_toUChars(converter.get(), text.data(), static_cast<int32_t>(text.size()),
                          bytes.data(), static_cast<int32_t>(bytes.size()), &status);
        if (U_SUCCESS(status)) {
            text.resize(static_cast<size_t>(length));
            return text;
        }
    }
    String text;
    text.reserve(bytes.size());
    for (char byte : bytes) text.push_back(static_cast<char16_t>(static_cast<uint8_t>(byte)));
    return text;
}

}  // namespace

String decodeTextWithDetectedEncoding(std::string_view bytes, TextEncoding* usedEncoding) {
    auto report = [usedEncoding](TextEncoding encoding) {
        if (usedEncoding) *usedEncoding = encoding;
    };
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        report(TextEncoding::UTF8);
        return fromUTF8(bytes.substr(3));
    }
    if (bytes.starts_with("\xFF\xFE")) {
        report(TextEncoding::UTF16LittleEndian);
        return decodeUTF16(bytes.substr(2), true);
    }
    if (bytes.starts_with("\xFE\xFF")) {
        report(TextEncoding::UTF16BigEndian);
        return decodeUTF16(bytes.substr(2), false);
    }
    if (isValidUTF8(bytes)) {
        report(TextEncoding::UTF8);
        return fromUTF8(bytes);
    }
    report(TextEncoding::Windows1252);
    return decodeWindows1252(bytes);
}

std::optional<String> readFileWithDetectedEncoding(const std::string& path,
                                                   TextEncoding* usedEncoding) {
    auto bytes = readFileBytes(path);
    if (!bytes) return std::nullopt;
    return decodeTextWithDetectedEncoding(*bytes, usedEncoding);
}

std::optional<String> readFileAsUTF8(const std::string& path) {
    auto bytes = readFileBytes(path);
    if (!bytes) return std::nullopt;
    std::string_view view(*bytes);
    if (view.starts_with("\xEF\xBB\xBF")) view.remove_prefix(3);
    if (!isValidUTF8(view)) return std::nullopt;
    return fromUTF8(view);
}

}  // namespace tolv::platform
