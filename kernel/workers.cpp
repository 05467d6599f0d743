#include "kernel/workers.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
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

void parallel(int jobs, int nworkers, const std::function<void(int job, int worker)>& body) {
  const int n = std::max(1, std::min(nworkers, jobs));
  std::atomic<int> next{0};
  auto work = [&](int worker) {
    for (int job = next++; job < jobs; job = next++) body(job, worker);
  };
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(n - 1));
  for (int w = 1; w < n; ++w) threads.emplace_back(work, w);
  work(0);
  for (auto& t : threads) t.join();
}

}  // namespace kernel
