#include "cli/convert/output_formats.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "tolv/tolv.h"

namespace tolv::cli {

namespace {

// The extensions of -o, by the name of the format they choose. LaTeX files are the plain
// LaTeX format: memoir and beamer are chosen by -t or by the document's metadata.
struct ExtensionRow {
    const char *format;
    const char *extensions;
};

constexpr ExtensionRow kExtensions[] = {
    {"html", ".html .htm"}, {"latex", ".tex"}, {"odf", ".fodt"},
    {"opml", ".opml"},      {"epub", ".epub"}, {"rtf", ".rtf"},
    {"pdf", ".pdf"},        {"odt", ".odt"},   {"docx", ".docx"},
};

// Formats a writer asks for by name or extension that this build cannot make: named here so
// that the answer says so and what to use instead, not that the format is unknown. A row is
// read only when no library or services format has the name, so a writer added later takes
// its place.
struct MissingRow {
    const char *name;
    const char *summary;
    const char *instead;
};

constexpr MissingRow kMissing[] = {
    {"odt", "packaged OpenDocument text",
     "OpenDocument is written as flat text: -t odf, or -o FILE.fodt"},
    {"docx", "a Word document", "-t odf (or -o FILE.fodt) writes a document Word opens"},
};

std::string extensions_of(std::string_view format)
{
    for (const ExtensionRow &row : kExtensions)
        if (format == row.format) return row.extensions;
    return "";
}

std::string lower(std::string text)
{
    for (char &c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::vector<OutputFormat> output_formats()
{
    std::vector<OutputFormat> formats;
    auto known = [&](std::string_view name) {
        return std::any_of(formats.begin(), formats.end(),
                           [&](const OutputFormat &f) { return f.name == name; });
    };
    for (size_t i = 0; const tolv_format_info *info = tolv_format_at(i); ++i) {
        OutputFormat format;
        format.name = info->name;
        format.summary = info->summary;
        format.code = info->code;
        format.available = info->available;
        formats.push_back(format);
    }
    for (const ServiceFormat &service : service_formats()) {
        if (known(service.name)) continue;
        OutputFormat format;
        format.name = service.name;
        format.summary = service.summary;
        format.service = &service;
        formats.push_back(format);
    }
    for (const MissingRow &row : kMissing) {
        if (known(row.name)) continue;
        OutputFormat format;
        format.name = row.name;
        format.summary = row.summary;
        format.available = false;
        format.instead = row.instead;
        formats.push_back(format);
    }
    for (OutputFormat &format : formats) format.extensions = extensions_of(format.name);
    return formats;
}

std::optional<OutputFormat> output_format_named(std::string_view name)
{
    for (OutputFormat &format : output_formats())
        if (format.name == name) return format;
    return std::nullopt;
}

std::optional<OutputFormat> output_format_for_path(const std::string &path)
{
    const std::string extension = lower(std::filesystem::path(path).extension().string());
    if (extension.empty() || extension == ".") return std::nullopt;
    for (const ExtensionRow &row : kExtensions) {
        std::string_view list = row.extensions;
        while (!list.empty()) {
            const size_t end = std::min(list.find(' '), list.size());
            if (list.substr(0, end) == extension) return output_format_named(row.format);
            list.remove_prefix(std::min(end + 1, list.size()));
        }
    }
    return OutputFormat{};
}

std::string output_extensions()
{
    std::string text;
    for (const ExtensionRow &row : kExtensions) {
        if (!text.empty()) text += ' ';
        text += row.extensions;
    }
    std::string joined;
    for (char c : text) joined += c == ' ' ? std::string(", ") : std::string(1, c);
    return joined;
}

std::string available_format_names()
{
    std::string names;
    for (const OutputFormat &format : output_formats()) {
        if (!format.available) continue;
        if (!names.empty()) names += ", ";
        names += format.name;
    }
    return names;
}

std::string format_list_text()
{
    std::string text;
    for (const OutputFormat &format : output_formats()) {
        text += format.name + "\t" + format.extensions + "\t" + format.summary;
        if (!format.available) text += "\tunavailable";
        text += "\n";
    }
    return text;
}

std::string format_help_text()
{
    // Columns wide enough for the longest name and extension list of the table.
    size_t name_width = 0, extension_width = 0;
    const std::vector<OutputFormat> formats = output_formats();
    for (const OutputFormat &format : formats) {
        name_width = std::max(name_width, format.name.size());
        extension_width = std::max(extension_width, format.extensions.size());
    }
    std::string text;
    for (const OutputFormat &format : formats) {
        if (!format.available) continue;
        text += "  " + format.name + std::string(name_width - format.name.size() + 2, ' ') +
                format.extensions +
                std::string(extension_width - format.extensions.size() + 2, ' ') + format.summary +
                "\n";
    }
    return text;
}

} // namespace tolv::cli
