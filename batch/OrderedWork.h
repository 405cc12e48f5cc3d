#pragma once

#include "batch/LargePages.h"
#include "engine/BufferPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kvindo {

// The number of worker threads for a run asked for `jobs` at once: jobs
// itself, or one per core for 0 or less.
[[nodiscard]] std::size_t workerCount(int jobs);

// Items 0 .. count - 1 made by worker threads and handed out in order. A
// worker starts an item only while it is fewer than `window` items past
// the first one the taking thread is not done with, so at most window
// items are between being made and being taken at any time. Each worker
// keeps the large buffers of the scans it reads for its next ones (a
// BufferPool on large pages, told after each item that a scan is over).
template <typename Result>
class OrderedWork {
public:
    // Makes the item of an index; a failure it throws ends the run and is
    // passed on by take.
    using Make = std::function<Result(std::size_t index)>;

    OrderedWork(std::size_t count, Make make, std::size_t window, const std::atomic<bool>* stop)
        : m_make(std::move(make)), m_window(window), m_stop(stop), m_results(count)
    {
    }

    // A worker's loop: makes items until none is left, the run stops or it
    // is closed. Never throws.
    void work() noexcept
    {
        try {
            BufferPool pool(BufferPool::DefaultLimitBytes, &largePages());
            const BufferPoolScope usePool(pool);
            for (;;) {
                const std::size_t index = nextItem();
                if (index == m_results.size())
                    return;
                Result result = m_make(index);
                pool.scanDone();
                {
                    const std::lock_guard lock(m_mutex);
                    m_results[index] = std::move(result);
                }
                m_resultReady.notify_all();
            }
        } catch (...) {
            {
                const std::lock_guard lock(m_mutex);
                if (!m_failure)
                    m_failure = std::current_exception();
                m_closed = true;
            }
            m_resultReady.notify_all();
            m_windowMoved.notify_all();
        }
    }

    // The item at index, called for every item in order; the call also
    // tells that the items before index are done with, which moves the
    // window on. Empty when the run stopped before that item was started.
    std::optional<Result> take(std::size_t index)
    {
        std::unique_lock lock(m_mutex);
        m_done = index;
        m_windowMoved.notify_all();
        m_resultReady.wait(lock, [&] {
            return m_results[index].has_value() || m_failure || (m_stopped && index >= m_next);
        });
        if (m_failure)
            std::rethrow_exception(m_failure);
        if (!m_results[index])
            return std::nullopt;
        std::optional<Result> result = std::move(m_results[index]);
        m_results[index].reset();
        return result;
    }

    // No further item is started; workers finish the item they have.
    void close() noexcept
    {
        {
            const std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_windowMoved.notify_all();
    }

private:
    // The next item for a worker, once the window allows it; the count when
    // the worker is to end.
    std::size_t nextItem()
    {
        const std::size_t count = m_results.size();
        std::unique_lock lock(m_mutex);
        m_windowMoved.wait(lock, [&] { return m_closed || m_next >= count || m_next < m_done + m_window; });
        if (m_closed || m_next >= count)
            return count;
        if (m_stopped || (m_stop && m_stop->load())) {
            m_stopped = true;
            lock.unlock();
            m_resultReady.notify_all();
            return count;
        }
        return m_next++;
    }

    const Make m_make;
    const std::size_t m_window;
    const std::atomic<bool>* m_stop;

    std::mutex m_mutex;
    std::condition_variable m_resultReady;
    std::condition_variable m_windowMoved;
    std::vector<std::optional<Result>> m_results;
    std::size_t m_next = 0;  // the next item a worker takes
    std::size_t m_done = 0;  // items the taking thread is done with
    bool m_stopped = false;  // a worker saw the stop flag
    bool m_closed = false;
    std::exception_ptr m_failure;
};

// Makes items 0 .. count - 1 with make on `jobs` worker threads (at most one
// per item) and calls take(index, item) for each on the calling thread, in
// order, with at most jobs + spare items made and not yet taken. When stop
// is set no further item is started; the items started are still taken.
// Returns the number of items taken. The workers are joined before it
// returns or passes on an exception, from make or from take.
template <typename Result>
std::size_t makeInOrder(std::size_t count, std::size_t jobs, std::size_t spare,
                        const typename OrderedWork<Result>::Make& make,
                        const std::function<void(std::size_t index, Result&& item)>& take,
                        const std::atomic<bool>* stop = nullptr)
{
    if (count == 0)
        return 0;
    OrderedWork<Result> work(count, make, jobs + spare, stop);
    std::vector<std::thread> threads;
    struct Joiner {
        OrderedWork<Result>& work;
        std::vector<std::thread>& threads;
        ~Joiner()
        {
            work.close();
            for (std::thread& thread : threads)
                if (thread.joinable())
                    thread.join();
        }
    } joiner{work, threads};
    const std::size_t workers = std::min(std::max<std::size_t>(jobs, 1), count);
    threads.reserve(workers);
    for (std::size_t k = 0; k < workers; ++k)
        threads.emplace_back([&work] { work.work(); });
    std::size_t taken = 0;
    for (; taken < count; ++taken) {
        std::optional<Result> item = work.take(taken);
        if (!item)
            break;
        take(taken, std::move(*item));
    }
    return taken;
}

} // namespace kvindo
