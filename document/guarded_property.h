// guarded_property.h — an object property that is read and written atomically.
//
// A reader on another thread gets either the old or the new value, never a torn one. The value
// is copied out under a small mutex; the old value is destroyed after the lock is released, so
// a large text never keeps other readers waiting while it is freed.
#ifndef TOLV_DOCUMENT_GUARDED_PROPERTY_H
#define TOLV_DOCUMENT_GUARDED_PROPERTY_H

#include <mutex>
#include <utility>

namespace tolv {

template <class T> class GuardedProperty {
public:
    GuardedProperty() = default;
    explicit GuardedProperty(T value) : value_(std::move(value)) {}
    GuardedProperty(const GuardedProperty &) = delete;
    GuardedProperty &operator=(const GuardedProperty &) = delete;

    T get() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return value_;
    }

    void set(T value)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            std::swap(value_, value);
        }
        // `value` now holds the previous value and is destroyed here, outside the lock.
    }

private:
    mutable std::mutex mutex_;
    T value_{};
};

} // namespace tolv

#endif
