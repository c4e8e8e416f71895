// The band threads (see band_threads.h).
#include "render/band_threads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The calling thread works beside the band threads, so a run uses at most
// this many threads in all.
constexpr unsigned kMaxThreads = 4;

// Worker pool behind RunBandJobs. generation_ tells sleeping workers that a new run was posted,
// next_ hands out job indices, and active_ counts the workers not yet finished with the current
// run.
class BAND_THREADS {
 public:
  ~BAND_THREADS() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      // stop_ is set under lock_ so that a worker between its wait test and its sleep cannot miss
      // it; each worker then leaves Loop and can be joined.
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
  }

  void Run(size_t jobs, void (*job)(const void*, size_t), const void* context) {
    // try_to_lock means a second thread arriving during a run does not wait; it runs its own jobs
    // inline. Run also goes inline when Started finds no workers.
    std::unique_lock<std::mutex> running(run_, std::try_to_lock);
    if (!running.owns_lock() || !Started()) {
      for (size_t i = 0; i < jobs; i++) job(context, i);
      return;
    }
    {
      std::lock_guard<std::mutex> hold(lock_);
      job_ = job;
      context_ = context;
      jobs_ = jobs;
      // The job fields and the counter reset are written under lock_, so a worker that wakes and
      // takes lock_ sees all of them.
      next_.store(0, std::memory_order_relaxed);
      // Every worker takes part in every run (each decrements active_ once per generation), so the
      // count starts at the full worker number.
      active_ = workers_.size();
      generation_++;
    }
    wake_.notify_all();
    // The calling thread claims indices from the same counter, so it works beside the workers
    // instead of idling.
    Work(job, context, jobs);
    std::unique_lock<std::mutex> hold(lock_);
    // Returning only after every worker has decremented active_ keeps job and context valid while
    // any worker might still use them.
    done_.wait(hold, [&] { return active_ == 0; });
  }

 private:
  // Starts the threads once; false when none could be started.
  bool Started() {
    if (tried_) return !workers_.empty();
    tried_ = true;
    // hardware_concurrency may report 0; max makes it 1. With 8 cores, wanted = min(8, 4) - 1 = 3
    // workers; with 1 core, wanted = 0, so Started returns false and runs go inline.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned wanted = std::min(cores, kMaxThreads) - 1;
    for (unsigned i = 0; i < wanted; i++) {
      try {
        // The thread starts with the generation as it is now, so the increment in the Run that
        // started it wakes it for that same run.
        workers_.emplace_back([this, seen = generation_] { Loop(seen); });
      } catch (const std::system_error&) {
        // A failed thread start ends the loop; the threads already made are kept and used.
        break;
      }
    }
    return !workers_.empty();
  }

  void Work(void (*job)(const void*, size_t), const void* context, size_t jobs) {
    // fetch_add gives each index to exactly one thread. Once the counter passes jobs, every thread
    // stops.
    for (size_t i; (i = next_.fetch_add(1, std::memory_order_relaxed)) < jobs;) job(context, i);
  }

  // `seen` is the run the thread was made after: it waits for the next.
  void Loop(uint64_t seen) {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      wake_.wait(hold, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
      auto job = job_;
      const void* context = context_;
      const size_t jobs = jobs_;
      hold.unlock();
      Work(job, context, jobs);
      hold.lock();
      // The last worker to finish wakes the waiting Run.
      if (--active_ == 0) done_.notify_one();
    }
  }

  std::mutex run_;  // one run at a time
  bool tried_ = false;
  std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<std::thread> workers_;
  bool stop_ = false;
  uint64_t generation_ = 0;
  void (*job_)(const void*, size_t) = nullptr;
  const void* context_ = nullptr;
  size_t jobs_ = 0;
  std::atomic<size_t> next_{0};
  size_t active_ = 0;
};

// Built on first use and destroyed at program exit, when its destructor joins the workers.
BAND_THREADS& Threads() {
  static BAND_THREADS threads;
  return threads;
}

}  // namespace

void RunBandJobs(size_t jobs, void (*job)(const void* context, size_t i), const void* context) {
  // Zero or one job never touches the pool, so no threads are started for such calls.
  if (jobs == 0) return;
  if (jobs == 1) {
    job(context, 0);
    return;
  }
  Threads().Run(jobs, job, context);
}
