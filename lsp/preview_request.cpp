#include "lsp/preview_request.h"

#include "document/document_resources.h"
#include "document/file_url.h"
#include "document/tolv_string.h"
#include "lsp/lsp_server.h"
#include "platform/files.h"
#include "previewpage/finished_page.h"
#include "previewpage/preview_page.h"

namespace tolv::cli::lsp {

namespace {

std::string bundleStyleSheet()
{
    const auto path = documentResourcePath("tolv", "css");
    if (!path) return {};
    const auto text = platform::readFileAsUTF8(*path);
    return text ? platform::toUTF8(*text) : std::string();
}

} // namespace

Json previewRequest(Server &server, const Json &params)
{
    const OpenDocument &open = server.documentNamedBy(params);
    // A document of its own: the preview's Critic mode must not change the one the feature
    // requests read.
    const auto document = TolvString::initWithOPML(open.text());
    std::string page =
        preview::previewPageOfDocument(*document, pathForFileURL(open.uri()), bundleStyleSheet());
    return Json{{"html", preview::finishedPage(std::move(page), preview::PageSettings{})}};
}

} // namespace tolv::cli::lsp
