// The preview request: the generator's answer, kept for the host to read.
#include "pluginmodel/preview_request.h"

#include "pluginmodel/quicklook.h"

namespace tolv::pluginmodel {

void PreviewRequest::setDataRepresentation(std::string data, std::string contentType,
                                           Properties properties)
{
    // One lock covers all four fields, so no getter sees a half-written answer.
    std::lock_guard lock(mutex_);
    // A separate flag, because empty data is still an answer and must differ from none.
    hasData_ = true;
    data_ = std::move(data);
    contentType_ = std::move(contentType);
    properties_ = std::move(properties);
}

bool PreviewRequest::hasData() const
{
    std::lock_guard lock(mutex_);
    return hasData_;
}

std::string PreviewRequest::data() const
{
    // The copy is made while the lock is held; a reference would let the caller read the string
    // during a later store.
    std::lock_guard lock(mutex_);
    return data_;
}

std::string PreviewRequest::contentType() const
{
    std::lock_guard lock(mutex_);
    return contentType_;
}

PreviewRequest::Properties PreviewRequest::properties() const
{
    std::lock_guard lock(mutex_);
    return properties_;
}

} // namespace tolv::pluginmodel

extern "C" void QLPreviewRequestSetDataRepresentation(QLPreviewRequestRef preview, CFDataRef data,
                                                      CFStringRef contentTypeUTI,
                                                      CFDictionaryRef properties)
{
    using namespace tolv::pluginmodel;
    // A null request is ignored. Otherwise the arguments become owned C++ values before the lock
    // is taken.
    if (!preview) return;
    preview->setDataRepresentation(cf::dataBytes(data), cf::stringValue(contentTypeUTI),
                                   cf::dictionaryValues(properties));
}
