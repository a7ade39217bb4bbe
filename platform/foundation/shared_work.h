#pragma once
// Work done off the main thread a key at a time (a picture's file decoded once for everyone who
// shows it), its result handed to the main thread.
//
// The keys asked for are taken in the order first asked by up to `workers` background jobs at once
// (one unless the owner says more), each job a key at a time; asking for a key already waiting or
// under way adds an answer to it, and the work runs once. Each answer is called on the main thread,
// on a later turn than the ask, with the result. With more than one job a slow key holds back the
// others only while as many slow keys run beside it.
//
// The jobs stop between keys once the background jobs are asked to finish (the program's end waits
// for them, and each key's work under way is all it waits for) or once the owner of this object has
// destroyed it: the jobs hold it weakly, and no answer comes after it has gone. A work that can
// take long should itself end early once the background jobs are asked to finish; a key whose work
// ends while they are, so perhaps cut short, is no result: it is not answered and waits again,
// first in the line. Keys left waiting by a stop run when the next key is asked for.
//
// The work runs on a worker: it may capture only data (paths, bytes, sizes), never an object of the
// main thread; its result is destroyed on the main thread. Ask, answers and the destructor belong to
// the main thread.

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/background_work.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"

namespace platform {

template <typename Result>
class SharedWork {
 public:
  using Work = std::function<Result()>;
  using Answer = std::function<void(const Result&)>;

  explicit SharedWork(int workers = 1) : workers_(std::max(1, workers)) {}

  void ask(const std::string& key, Work work, Answer answer) {
    std::vector<Answer>& waiting = askers_->answers[key];
    waiting.push_back(std::move(answer));
    const bool first = waiting.size() == 1;
    int starts = 0;
    {
      std::lock_guard lock(line_->mutex);
      if (first) line_->waiting.emplace_back(key, std::move(work));
      // A job between keys may take this one first; the one started for it then finds none and ends.
      starts = static_cast<int>(
          std::min<std::size_t>(line_->waiting.size(), static_cast<std::size_t>(std::max(0, workers_ - line_->working))));
      line_->working += starts;
    }
    for (int i = 0; i < starts; ++i) {
      DispatchQueue::global().async([line = line_, askers = std::weak_ptr<Askers>(askers_)] { drain(line, askers); });
    }
  }

  // Whether the key's work is waiting or under way.
  bool isAsked(const std::string& key) const { return askers_->answers.contains(key); }

 private:
  // The keys waiting for the jobs, shared with them.
  struct Line {
    std::mutex mutex;
    std::deque<std::pair<std::string, Work>> waiting;
    int working = 0;  // the jobs taking keys from the line
  };
  // The answers of each key asked for; the main thread's alone.
  struct Askers {
    std::map<std::string, std::vector<Answer>> answers;
  };

  static void drain(const std::shared_ptr<Line>& line, const std::weak_ptr<Askers>& askers) {
    for (;;) {
      std::pair<std::string, Work> next;
      {
        std::lock_guard lock(line->mutex);
        if (line->waiting.empty() || askers.expired() || background_work::isFinishing()) {
          --line->working;
          return;
        }
        next = std::move(line->waiting.front());
        line->waiting.pop_front();
      }
      auto result = std::make_shared<Result>(next.second());
      if (background_work::isFinishing()) {
        {
          std::lock_guard lock(line->mutex);
          line->waiting.push_front(std::move(next));
          --line->working;
        }
        RunLoop::main().post([dropped = std::move(result)] {});  // destroyed on the main thread, unanswered
        return;
      }
      next.second = nullptr;
      RunLoop::main().post([askers, key = std::move(next.first), result = std::move(result)] {
        const std::shared_ptr<Askers> alive = askers.lock();
        if (!alive) return;
        auto found = alive->answers.find(key);
        if (found == alive->answers.end()) return;
        const std::vector<Answer> answers = std::move(found->second);
        alive->answers.erase(found);
        for (const Answer& answer : answers) answer(*result);
      });
    }
  }

  int workers_ = 1;
  std::shared_ptr<Line> line_ = std::make_shared<Line>();
  std::shared_ptr<Askers> askers_ = std::make_shared<Askers>();
};

}  // namespace platform
