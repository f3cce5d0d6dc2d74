// scheduler.h — work run later, off the caller's thread.
//
// One timer thread waits on a condition variable for the earliest task of its queue (no
// polling) and runs each task at its time, one at a time. Destroying the scheduler wakes the
// thread, drops the tasks not yet due and joins it. shared() is the process's scheduler.
#ifndef TOLV_PLATFORM_SCHEDULER_H
#define TOLV_PLATFORM_SCHEDULER_H

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace tolv::platform {

class Scheduler {
public:
    using Clock = std::chrono::steady_clock;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler &) = delete;
    Scheduler &operator=(const Scheduler &) = delete;

    void runAfter(std::chrono::milliseconds delay, std::function<void()> task);

    static Scheduler &shared();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<Clock::time_point, std::function<void()>> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace tolv::platform

#endif
