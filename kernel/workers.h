// workers: independent pieces of one computation shared out over the
// processors the program may run on.
#pragma once

#include <functional>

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
