// workers: independent pieces of one computation shared out over the
// processors the program may run on.
#pragma once

#include <functional>
#include <memory>

namespace kernel {

// workers: the number of threads a shared-out computation uses: the
//   processors this process may run on (its affinity), at least 1.  The
//   environment variable KORVEL_THREADS, when it holds a positive number,
//   takes its place (the tests compare runs on one and several workers).
int workers();

// parallel: body(job, worker) for every job = 0..jobs-1, on min(nworkers,
//   jobs) threads, the calling thread being worker 0; the jobs are handed
//   out one at a time in ascending order, each to the next free worker.
//   Returns when every job is done.  A body writes only what belongs to its
//   job or to its worker.
void parallel(int jobs, int nworkers, const std::function<void(int job, int worker)>& body);

}  // namespace kernel

namespace kernel {

// Stream: parallel for jobs that are not all known at the start.  The
//   calling thread publishes jobs 0, 1, 2, ... as it makes them, while
//   nworkers - 1 background threads work the published ones in ascending
//   order, each to the next free thread; finish() has the calling thread
//   (worker 0) work along until every published job is done, and waits for
//   the others.  A job's data must be complete before it is published and
//   must stay in place until finish() returns.  With one worker every job
//   is worked at finish(), in order, on the calling thread.
class Stream {
 public:
  Stream(int nworkers, std::function<void(int job, int worker)> body);
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  ~Stream();
  // jobs 0..jobs-1 may now be worked (jobs never falls)
  void publish(int jobs);
  void finish();

 public:
  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace kernel
