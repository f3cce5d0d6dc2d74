// preview_request.h — what a preview generator hands back to the preview host.
//
//   PreviewRequest::setDataRepresentation(data, contentType, properties)
//       stores the page bytes, the content type (e.g. "public.html") and the properties; a
//       later call replaces an earlier one. Thread-safe.
//   hasData(), data(), contentType(), properties()   what was stored (copies).
//
// The C face QLPreviewRequestSetDataRepresentation (pluginmodel/quicklook.h) calls this.
#ifndef TOLV_PLUGINMODEL_PREVIEW_REQUEST_H
#define TOLV_PLUGINMODEL_PREVIEW_REQUEST_H

#include <map>
#include <mutex>
#include <string>

namespace tolv::pluginmodel {

class PreviewRequest {
public:
    using Properties = std::map<std::string, std::string>;

    void setDataRepresentation(std::string data, std::string contentType,
                               Properties properties = {});

    bool hasData() const;
    std::string data() const;
    std::string contentType() const;
    Properties properties() const;

private:
    mutable std::mutex mutex_;
    bool hasData_ = false;
    std::string data_;
    std::string contentType_;
    Properties properties_;
};

} // namespace tolv::pluginmodel

#endif
