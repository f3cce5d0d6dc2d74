/*
 * Tasks pass from any calling thread to one timer thread through a queue ordered by due time. New
 * tasks and the stop flag are written under the mutex and followed by a wake, so the sleeping loop
 * looks again at what comes first.
 */
#include "platform/scheduler.h"

namespace tolv::platform {

// thread_ is declared last, so the members run() uses exist before it starts.
Scheduler::Scheduler() : thread_([this] { run(); }) {}

Scheduler::~Scheduler()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Scheduler::runAfter(std::chrono::milliseconds delay, std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.emplace(Clock::now() + delay, std::move(task));
    }
    wake_.notify_all();
}

Scheduler &Scheduler::shared()
{
    static Scheduler scheduler;
    return scheduler;
}

void Scheduler::run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        if (queue_.empty()) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            continue;
        }
        const auto due = queue_.begin()->first;
        if (Clock::now() < due) {
            wake_.wait_until(lock, due);
            continue; // a new earlier task, a stop, or the time has come
        }
        // Taken out before unlocking, since another thread may then insert an earlier task at the
        // front.
        std::function<void()> task = std::move(queue_.begin()->second);
        queue_.erase(queue_.begin());
        lock.unlock();
        task(); // outside the lock, so a task may schedule another
        lock.lock();
    }
}

} // namespace tolv::platform
