// The service formats' table, read by `tolv` (its -t names and help) and by the services helper
// (each format's entry point).
#include "cli/convert/service_formats.h"

namespace tolv::cli {

namespace {

const ServiceFormat kServiceFormats[] = {
    {"epub", "an EPUB 3 book (needs -o FILE or a redirected output)", "tolv_services_export_epub",
     true, true},
    {"rtf", "Rich Text Format, from the HTML page", "tolv_services_export_rtf", false, false},
    {"pdf", "PDF, typeset by pdflatex from the LaTeX (needs -o FILE or a redirected output)",
     "tolv_services_export_pdf", true, false},
    {"odt", "OpenDocument text package, images inside (needs -o FILE or a redirected output)",
     "tolv_services_export_odt", true, true},
    {"docx",
     "a Word document, converted by LibreOffice from the package (needs -o FILE or a "
     "redirected output)",
     "tolv_services_export_docx", true, true},
    // The library writes odf itself, and its row is the one -t finds; `tolv` hands a document
    // with images here, for the frames sized from the image files (service_format_named).
    {"odf", "flat OpenDocument text with image sizes from the files", "tolv_services_export_odf",
     false, true},
};

} // namespace

const ServiceFormat *service_format_named(std::string_view name)
{
    for (const ServiceFormat &format : kServiceFormats)
        if (name == format.name) return &format;
    return nullptr;
}

std::span<const ServiceFormat> service_formats()
{
    return kServiceFormats;
}

} // namespace tolv::cli
