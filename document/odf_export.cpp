/*
 * Converts a document to flat OpenDocument text and, for the packaged form, passes that text on to
 * the package maker. The converter asks for image sizes through a hook while it runs. Both
 * functions append to the caller's messages without clearing them and signal failure with nullopt.
 */
#include "document/odf_export.h"

#include "richtext/image_size.h"
#include "richtext/odt_package.h"
#include "tolv/owned_text.h"
#include "tolv/tolv.h"

namespace tolv {

std::optional<std::string> flatOdfWithImageSizes(const std::string &text, int flags,
                                                 const std::string &folder,
                                                 const std::vector<std::string> &moreFolders,
                                                 std::string &messages)
{
    // The hooks hold a bare pointer to this object, so it must live until the conversion returns.
    richtext::ImageSizes sizes(folder, moreFolders);
    tolv_options options = {};
    options.extensions = flags;
    options.format = TOLV_FORMAT_ODF;
    tolv_hooks hooks = {};
    hooks.image_size = richtext::ImageSizes::hook;
    hooks.image_size_context = &sizes;
    tolv_status status = TOLV_STATUS_OK;
    const OwnedText flat(tolv_convert_with_hooks(text.c_str(), &options, &hooks, &status));
    if (!flat) {
        messages +=
            std::string("cannot convert the document: ") + tolv_status_message(status) + "\n";
        return std::nullopt;
    }
    return std::string(flat.get());
}

std::optional<std::string> odtPackage(const std::string &text, int flags, const std::string &folder,
                                      const std::vector<std::string> &moreFolders,
                                      std::string &messages)
{
    const auto flat = flatOdfWithImageSizes(text, flags, folder, moreFolders, messages);
    if (!flat) return std::nullopt;
    richtext::OdtResult result = richtext::makeOdtPackage(*flat, folder, moreFolders);
    // Notes are passed on even when the package succeeds.
    for (const std::string &note : result.notes) messages += note + "\n";
    if (!result.package) {
        messages += result.error + "\n";
        return std::nullopt;
    }
    // A member of a local is not moved implicitly, so without std::move the package would be
    // copied.
    return std::move(result.package);
}

} // namespace tolv
