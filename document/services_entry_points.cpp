// The C entry points of the services library for programs that load it at run time
// (tolv/services.h).
#include "tolv/services.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "document/pdf_typesetting.h"
#include "document/tolv_string.h"
#include "richtext/epub.h"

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

} // namespace

extern "C" int tolv_services_export_epub(const char *text, int flags, const char *base_folder,
                                         const char *const *image_folders, char **output,
                                         size_t *output_length, char **messages)
{
    if (!output || !output_length || !messages) return 1;
    *output = nullptr;
    *output_length = 0;
    *messages = nullptr;
    try {
        auto document =
            tolv::TolvString::initWithString(tolv::platform::fromUTF8(text ? text : ""));
        document->setExtensions(flags);
        const auto page = document->completeHTML();
        if (!document->htmlString()) {
            *messages = copyText(tolv::TolvString::kUnconvertedDocument);
            return 1;
        }
        tolv::richtext::EpubOptions options;
        for (const char *const *folder = image_folders; folder && *folder; ++folder)
            options.imageFolders.emplace_back(*folder);
        const auto result = tolv::richtext::makeEpub(
            page, tolv::platform::fromUTF8(base_folder ? base_folder : "."), options);
        if (!result.book) {
            *messages = copyText(joinedLines(result.notes) + result.error);
            return 1;
        }
        *output = static_cast<char *>(std::malloc(result.book->size() ? result.book->size() : 1));
        if (!*output) {
            *messages = copyText("out of memory for the book");
            return 1;
        }
        std::memcpy(*output, result.book->data(), result.book->size());
        *output_length = result.book->size();
        if (!result.notes.empty()) *messages = copyText(joinedLines(result.notes));
        return 0;
    } catch (const std::exception &exception) {
        std::free(*output);
        *output = nullptr;
        *messages = copyText(std::string("cannot make the book: ") + exception.what());
        return 1;
    }
}

extern "C" int tolv_services_export_rtf(const char *text, int flags, const char *base_folder,
                                        const char *const *image_folders, char **output,
                                        size_t *output_length, char **messages)
{
    // The RTF refers to no file: images are written as their text.
    (void)base_folder;
    (void)image_folders;
    if (!output || !output_length || !messages) return 1;
    *output = nullptr;
    *output_length = 0;
    *messages = nullptr;
    try {
        auto document =
            tolv::TolvString::initWithString(tolv::platform::fromUTF8(text ? text : ""));
        document->setExtensions(flags);
        const auto rtf = document->rtfData();
        if (!rtf) {
            *messages = copyText("the document cannot be converted to RTF");
            return 1;
        }
        *output = copyText(*rtf);
        if (!*output) {
            *messages = copyText("out of memory for the RTF text");
            return 1;
        }
        *output_length = rtf->size();
        return 0;
    } catch (const std::exception &exception) {
        std::free(*output);
        *output = nullptr;
        *messages = copyText(std::string("cannot make the RTF text: ") + exception.what());
        return 1;
    }
}

extern "C" int tolv_services_export_pdf(const char *text, int flags, const char *base_folder,
                                        const char *const *image_folders, char **output,
                                        size_t *output_length, char **messages)
{
    // pdflatex reads the images from the document's folder itself (TEXINPUTS).
    (void)image_folders;
    if (!output || !output_length || !messages) return 1;
    *output = nullptr;
    *output_length = 0;
    *messages = nullptr;
    try {
        std::string notes;
        const auto pdf =
            tolv::typesetPdf(text ? text : "", flags, base_folder ? base_folder : ".", notes);
        if (!pdf) {
            *messages = copyText(notes.empty() ? std::string("the PDF cannot be made") : notes);
            return 1;
        }
        *output = copyText(*pdf);
        if (!*output) {
            *messages = copyText("out of memory for the PDF");
            return 1;
        }
        *output_length = pdf->size();
        return 0;
    } catch (const std::exception &exception) {
        std::free(*output);
        *output = nullptr;
        *messages = copyText(std::string("cannot make the PDF: ") + exception.what());
        return 1;
    }
}
