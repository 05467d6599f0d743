#include "kernel/workers.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace kernel {

int workers() {
  if (const char* v = std::getenv("KORVEL_THREADS")) {
    char* end = nullptr;
    const long k = std::strtol(v, &end, 10);
    if (end != v && *end == '\0' && k > 0) return static_cast<int>(std::min(k, 256L));
  }
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}


struct Stream::State {
  std::function<void(int, int)> body;
  std::atomic<int> published{0}, next{0}, waiting{0};
  std::atomic<bool> closed{false}, dropped{false};
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::thread> threads;

  // The next job for this worker, once it is published; false when the
  // stream is closed and every published job has been taken, or dropped.
  bool take(int& job) {
    if (dropped.load()) return false;
    job = next++;
    if (job < published.load()) return true;
    std::unique_lock<std::mutex> lock(m);
    ++waiting;
    cv.wait(lock, [&] { return job < published.load() || closed.load(); });
    --waiting;
    return job < published.load() && !dropped.load();
  }
  void work(int worker) {
    for (int job; take(job);) body(job, worker);
  }
  void close(bool drop) {
    {
      std::lock_guard<std::mutex> lock(m);
      if (drop) dropped.store(true);
      closed.store(true);
    }
    cv.notify_all();
  }
  // (a stop from a job of this stream, which no job makes today, would
  // leave its own thread to the end of the program)
  void join() {
    for (auto& t : threads)
      if (t.get_id() == std::this_thread::get_id()) t.detach();
      else t.join();
    threads.clear();
  }
};

namespace {

// The streams whose workers run.  A run that stops part-way (an error stop
// calls exit) has them stop after the jobs in hand, before the program's
// static tables, which the jobs may read, are taken down.
std::mutex live_lock;
std::vector<Stream::State*> live;

void stop_live_streams() {
  std::lock_guard<std::mutex> lock(live_lock);
  for (Stream::State* s : live) {
    s->close(true);
    s->join();
  }
  live.clear();
}

}  // namespace

Stream::Stream(int nworkers, std::function<void(int job, int worker)> body) : state_(std::make_unique<State>()) {
  state_->body = std::move(body);
  if (nworkers < 2) return;
  {
    static std::once_flag once;
    std::call_once(once, [] { std::atexit(stop_live_streams); });
    std::lock_guard<std::mutex> lock(live_lock);
    live.push_back(state_.get());
  }
  for (int w = 1; w < nworkers; ++w) state_->threads.emplace_back([s = state_.get(), w] { s->work(w); });
}

Stream::~Stream() { finish(); }

void Stream::publish(int jobs) {
  state_->published.store(jobs);
  // a worker that found no job waits on the lock: wake it (a worker that
  // counts itself waiting after this reads the new count before it sleeps)
  if (state_->waiting.load() > 0) {
    std::lock_guard<std::mutex> lock(state_->m);
    state_->cv.notify_all();
  }
}

void Stream::finish() {
  if (state_->closed.load()) return;
  state_->close(false);
  state_->work(0);
  state_->join();
  std::lock_guard<std::mutex> lock(live_lock);
  live.erase(std::remove(live.begin(), live.end(), state_.get()), live.end());
}

void parallel(int jobs, int nworkers, const std::function<void(int job, int worker)>& body) {
  Stream stream(std::max(1, std::min(nworkers, jobs)), body);
  stream.publish(jobs);
  stream.finish();
}

}  // namespace kernel
