// The output-position map, recomputed whole and at most once at a time per document.
#include <cstdlib>

#include "document/tolv_string.h"
#include "platform/log.h"
#include "platform/scheduler.h"

namespace tolv {

void TolvString::updateSyncMapForFormat(int format)
{
    bool idle = false;
    // One conversion at a time: a caller that finds one running leaves a retry behind, and the
    // second flag keeps many such callers to one timer.
    if (!htmlmapInProgress_.compare_exchange_strong(idle, true)) {
        bool unscheduled = false;
        if (delayedHtmlMapSet_.compare_exchange_strong(unscheduled, true)) setTimedSyncMap(format);
        return;
    }
    const MutableText text = string();
    if (!text) {
        htmlmapInProgress_.store(false);
        return;
    }
    const String copy = *text;
    const std::string utf8 = platform::toUTF8(copy);
    // Only pure ASCII has as many UTF-8 bytes as UTF-16 units: "é" is 2 bytes but 1 unit.
    const bool multibyte = utf8.size() != copy.size();
    const int flags = extensions() | criticFlagsForMode(highlightCriticMarkup());
    syncmap *map = markdown_to_sync_map(utf8.c_str(), flags, format);
    if (!map) {
        htmlmapInProgress_.store(false);
        return;
    }
    String html = map->text ? platform::fromUTF8(map->text) : String();
    std::free(map->text);
    map->text = nullptr;
    // Taken after the conversion, so the slow part runs without the lock.
    std::lock_guard<std::recursive_mutex> lock(objectLock());
    // The failure message arrives as ordinary output; an empty map and text replace it.
    if (html == platform::fromUTF8(TOLV_PARSE_FAILURE_MESSAGE)) {
        free_syncmap(map);
        map = mk_syncmap();
        html.clear();
    }
    setHtmlmap(map);
    setHtmlString(std::move(html));
    setHasMultibyteCharacters(multibyte);
    htmlmapInProgress_.store(false);
}

void TolvString::setTimedSyncMap(int format)
{
    delayedHtmlMapSet_.store(true);
    // A weak pointer, so a waiting timer does not keep the document alive.
    std::weak_ptr<TolvString> weak = weak_from_this();
    platform::Scheduler::shared().runAfter(kSyncMapRetryDelay, [weak, format] {
        if (auto self = weak.lock()) self->delayedUpdateSyncMapForFormat(format);
    });
}

void TolvString::delayedUpdateSyncMapForFormat(int format)
{
    // Cleared first, so that the update can set a new timer if another conversion is still
    // running.
    delayedHtmlMapSet_.store(false);
    updateSyncMapForFormat(format);
}

} // namespace tolv
