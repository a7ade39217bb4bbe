#pragma once
// A drain rank for tests: it answers the running apps the test's function gives and a fixed count
// of power-consuming apps.

#include <functional>
#include <memory>
#include <utility>

#include "battery/ports/app_rank_port.h"

class AnsweringAppRank final : public AppRankPort {
 public:
  AnsweringAppRank(std::function<platform::Value(int level)> running, int powerConsuming)
      : running_(std::move(running)), powerConsuming_(powerConsuming) {}
  platform::Value runningAppsAboveLevel(int level) const override { return running_(level); }
  int powerConsumpAppCount() const override { return powerConsuming_; }

 private:
  std::function<platform::Value(int level)> running_;
  int powerConsuming_;
};

// Installs a rank in the installed apps' place that answers with the function.
inline void answerAppRank(std::function<platform::Value(int level)> running, int powerConsuming = 0) {
  appRankPort().install(std::make_shared<AnsweringAppRank>(std::move(running), powerConsuming));
}
