#pragma once
// The background jobs of the process (queue blocks and detached threads) are counted from the
// moment they are given until they end. At the program's end and between tests the main thread
// asks them to finish and waits for them, so that no job outlives the clock and the shared state
// it reads: while they are asked to finish, their pauses return at once and their waits for the
// main thread give up.

#include <memory>

namespace platform {

namespace background_work {

// Called by the queues and detachThread around every job.
void jobGiven();
void jobEnded();

// The number of jobs given and not yet ended.
int jobsLeft();

// True while the main thread is asking the jobs to finish.
bool isFinishing();

// Asks the jobs to finish and waits for them for at most limitSeconds of real time; true when
// every one ended. Jobs given meanwhile are waited for too. Afterwards new jobs pause as usual.
bool finish(double limitSeconds);

}  // namespace background_work

// A pause of a background job, in real time: false, at once or part way, when the jobs are asked
// to finish, and the job should then end.
bool pauseWork(double seconds);

// A worker's wait for one event (a task it posted to the main thread having run). The wait gives
// up when the jobs are asked to finish, since the main thread then waits for the worker.
class WorkSignal {
 public:
  static std::shared_ptr<WorkSignal> create();
  void fire();
  // True when fired; false when the jobs were asked to finish first.
  bool wait();

 private:
  WorkSignal() = default;
  bool fired_ = false;
};

}  // namespace platform
