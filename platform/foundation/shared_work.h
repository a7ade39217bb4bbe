#pragma once
// Work done off the main thread a key at a time (a picture's file decoded once for everyone who
// shows it), its result handed to the main thread.
//
// The keys asked for run one after another on one background job, in the order first asked; asking
// for a key already waiting or under way adds an answer to it, and the work runs once. Each answer is
// called on the main thread, on a later turn than the ask, with the result. The job stops between
// keys once the background jobs are asked to finish (the program's end waits for it, and one key's
// work is all it waits for) or once the owner of this object has destroyed it: the job holds it
// weakly, and no answer comes after it has gone. Keys left waiting by a stop run when the next key
// is asked for.
//
// The work runs on a worker: it may capture only data (paths, bytes, sizes), never an object of the
// main thread; its result is destroyed on the main thread. Ask, answers and the destructor belong to
// the main thread.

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

  void ask(const std::string& key, Work work, Answer answer) {
    std::vector<Answer>& waiting = askers_->answers[key];
    waiting.push_back(std::move(answer));
    const bool first = waiting.size() == 1;
    bool start = false;
    {
      std::lock_guard lock(line_->mutex);
      if (first) line_->waiting.emplace_back(key, std::move(work));
      start = !line_->working && !line_->waiting.empty();
      line_->working = line_->working || start;
    }
    if (start) DispatchQueue::global().async([line = line_, askers = std::weak_ptr<Askers>(askers_)] { drain(line, askers); });
  }

  // Whether the key's work is waiting or under way.
  bool isAsked(const std::string& key) const { return askers_->answers.contains(key); }

 private:
  // The keys waiting for the job, shared with it.
  struct Line {
    std::mutex mutex;
    std::deque<std::pair<std::string, Work>> waiting;
    bool working = false;  // a job is taking keys from the line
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
          line->working = false;
          return;
        }
        next = std::move(line->waiting.front());
        line->waiting.pop_front();
      }
      auto result = std::make_shared<Result>(next.second());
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

  std::shared_ptr<Line> line_ = std::make_shared<Line>();
  std::shared_ptr<Askers> askers_ = std::make_shared<Askers>();
};

}  // namespace platform
