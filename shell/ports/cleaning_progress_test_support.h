#pragma once
// The device tools' cleaning progress for tests: each question goes to the test's function.

#include <functional>
#include <memory>
#include <utility>

#include "shell/ports/shell_ports.h"

class ForwardingCleaningProgress final : public CleaningProgressPort {
 public:
  ForwardingCleaningProgress(std::function<bool()> boosting, std::function<bool()> cleaning)
      : boosting_(std::move(boosting)), cleaning_(std::move(cleaning)) {}
  bool isBoostingInProgress() const override { return boosting_(); }
  bool isCleaningInProgress() const override { return cleaning_(); }

 private:
  std::function<bool()> boosting_;
  std::function<bool()> cleaning_;
};

// Installs the progress in the tools' place: a memory boost and a storage clean run while the
// functions answer YES.
inline void forwardCleaningProgress(std::function<bool()> boosting, std::function<bool()> cleaning) {
  cleaningProgressPort().install(std::make_shared<ForwardingCleaningProgress>(std::move(boosting), std::move(cleaning)));
}
