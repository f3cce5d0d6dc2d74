// The C entry points of the services library, which the helper tolv-services-export calls
// (tolv/services.h).
#include "tolv/services.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/docx_conversion.h"
#include "document/odf_export.h"
#include "document/pdf_typesetting.h"
#include "document/tolv_string.h"
#include "richtext/epub.h"
#include "richtext/rtf_pictures.h"

namespace {

char *copyText(const std::string &text)
{
    char *copy = static_cast<char *>(std::malloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

std::string joinedLines(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines) text += line + "\n";
    return text;
}

std::vector<std::string> folderList(const char *const *folders)
{
    std::vector<std::string> list;
    for (const char *const *folder = folders; folder && *folder; ++folder)
        list.emplace_back(*folder);
    return list;
}

// Messages as the entry points hand them over: one a line, with no line end after the last.
std::string withoutFinalLineEnd(std::string text)
{
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// What one export made: its bytes, or none and why; beside bytes, notes for the user.
struct Produced {
    std::optional<std::string> bytes;
    std::string messages;
};

// The C form every entry point shares: the bytes produced (or the failure's reason) handed
// over in malloc'ed copies, a thrown error a failure that says what it was. `what` names the
// output in the messages ("the book").
template <typename Produce>
int handOver(const char *what, char **output, size_t *output_length, char **messages,
             Produce produce)
{
    if (!output || !output_length || !messages) return 1;
    *output = nullptr;
    *output_length = 0;
    *messages = nullptr;
    try {
        const Produced produced = produce();
        if (!produced.bytes) {
            *messages = copyText(produced.messages);
            return 1;
        }
        *output = copyText(*produced.bytes);
        if (!*output) {
            *messages = copyText(std::string("out of memory for ") + what);
            return 1;
        }
        *output_length = produced.bytes->size();
        if (!produced.messages.empty()) *messages = copyText(produced.messages);
        return 0;
    } catch (const std::exception &exception) {
        std::free(*output);
        *output = nullptr;
        *messages = copyText(std::string("cannot make ") + what + ": " + exception.what());
        return 1;
    }
}

} // namespace

extern "C" int tolv_services_export_epub(const char *text, int flags, const char *base_folder,
                                         const char *const *image_folders, char **output,
                                         size_t *output_length, char **messages)
{
    return handOver("the book", output, output_length, messages, [&]() -> Produced {
        auto document =
            tolv::TolvString::initWithString(tolv::platform::fromUTF8(text ? text : ""));
        // A table of contents is the book's own navigation made a page (its links reach every
        // file of the book), not a list at the top of the text.
        document->setExtensions(flags & ~FLAG_TABLE_OF_CONTENTS);
        const auto page = document->completeHTML();
        if (!document->htmlString()) return {std::nullopt, tolv::TolvString::kUnconvertedDocument};
        tolv::richtext::EpubOptions options;
        options.contentsPage = (flags & FLAG_TABLE_OF_CONTENTS) != 0;
        for (const char *const *folder = image_folders; folder && *folder; ++folder)
            options.imageFolders.emplace_back(*folder);
        auto result = tolv::richtext::makeEpub(
            page, tolv::platform::fromUTF8(base_folder ? base_folder : "."), options);
        if (!result.book) return {std::nullopt, joinedLines(result.notes) + result.error};
        return {std::move(result.book), joinedLines(result.notes)};
    });
}

extern "C" int tolv_services_export_rtf(const char *text, int flags, const char *base_folder,
                                        const char *const *image_folders, char **output,
                                        size_t *output_length, char **messages)
{
    // The RTF holds its PNG and JPEG images, taken by the ePub's rules; others are their text.
    return handOver("the RTF text", output, output_length, messages, [&]() -> Produced {
        auto document =
            tolv::TolvString::initWithString(tolv::platform::fromUTF8(text ? text : ""));
        document->setExtensions(flags);
        std::vector<std::string> folders;
        for (const char *const *folder = image_folders; folder && *folder; ++folder)
            folders.emplace_back(*folder);
        tolv::richtext::RtfPictureFiles pictures(base_folder ? base_folder : ".",
                                                 std::move(folders));
        auto rtf = document->rtfData(&pictures);
        if (!rtf) return {std::nullopt, "the document cannot be converted to RTF"};
        return {std::move(rtf), joinedLines(pictures.notes())};
    });
}

extern "C" int tolv_services_export_pdf(const char *text, int flags, const char *base_folder,
                                        const char *const *image_folders, char **output,
                                        size_t *output_length, char **messages)
{
    // pdflatex reads the images from the document's folder itself (TEXINPUTS).
    (void)image_folders;
    return handOver("the PDF", output, output_length, messages, [&]() -> Produced {
        std::string notes;
        auto pdf =
            tolv::typesetPdf(text ? text : "", flags, base_folder ? base_folder : ".", notes);
        if (!pdf)
            return {std::nullopt, notes.empty() ? std::string("the PDF cannot be made") : notes};
        return {std::move(pdf), ""};
    });
}

extern "C" int tolv_services_export_odf(const char *text, int flags, const char *base_folder,
                                        const char *const *image_folders, char **output,
                                        size_t *output_length, char **messages)
{
    return handOver("the OpenDocument text", output, output_length, messages, [&]() -> Produced {
        std::string notes;
        auto flat =
            tolv::flatOdfWithImageSizes(text ? text : "", flags, base_folder ? base_folder : ".",
                                        folderList(image_folders), notes);
        return {std::move(flat), withoutFinalLineEnd(notes)};
    });
}

extern "C" int tolv_services_export_odt(const char *text, int flags, const char *base_folder,
                                        const char *const *image_folders, char **output,
                                        size_t *output_length, char **messages)
{
    return handOver("the OpenDocument package", output, output_length, messages, [&]() -> Produced {
        std::string notes;
        auto package = tolv::odtPackage(text ? text : "", flags, base_folder ? base_folder : ".",
                                        folderList(image_folders), notes);
        return {std::move(package), withoutFinalLineEnd(notes)};
    });
}

extern "C" int tolv_services_export_docx(const char *text, int flags, const char *base_folder,
                                         const char *const *image_folders, char **output,
                                         size_t *output_length, char **messages)
{
    return handOver("the Word document", output, output_length, messages, [&]() -> Produced {
        std::string notes;
        auto docx = tolv::docxDocument(text ? text : "", flags, base_folder ? base_folder : ".",
                                       folderList(image_folders), notes);
        return {std::move(docx), withoutFinalLineEnd(notes)};
    });
}
