#pragma once
// The local message checkers: from the launch count, dates, the running apps and the free memory
// they decide whether the message center gets a power-consumption or a memory message, and write it
// straight into the store. In this application only the power-consumption prompt at the second
// launch fires; the heavy-app and free-memory rules exist but nothing starts them.
//
// The power-consumption checker and the post-message checker are application-control observers,
// registered by the deferred launch. All rules run on the main thread, except the heavy-app rule,
// which may run on a worker and hands its store update to the main loop.

#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>

#include "platform/foundation/value.h"
#include "shell/delegate/app_control_observer.h"

// One app of the drain rank: its name and drain level. Its description is the name, so a list of
// them prints as the list of names.
class PowerConsumptionApp final : public platform::ValueObject {
 public:
  PowerConsumptionApp(std::string appName, float value) : appName_(std::move(appName)), value_(value) {}
  static std::shared_ptr<PowerConsumptionApp> create(std::string appName, float value);
  // From a drain-rank record: level "l", the name by the interface language.
  static std::shared_ptr<PowerConsumptionApp> createWithDict(const platform::Value& record);
  // "en" for English, "Cn" for simplified and "tw" for traditional Chinese, "en" otherwise and
  // when that name is missing.
  static std::string _getNameFromDict(const platform::Value& record);

  const std::string& appName() const { return appName_; }
  float value() const { return value_; }
  std::string description() const override { return appName_; }

 private:
  std::string appName_;
  float value_;
};

class PowerConsumptionChecker final : public AppControlObserver {
 public:
  static PowerConsumptionChecker& sharedInstance();

  // The launch's rule: at the second launch the power-consumption prompt replaces its message.
  void checkPromptOpenPowerConsumption();
  bool _canPromptOpenPowerConsumption() const;
  // The heavy-app rule's timing: the third launch, or from the fourth on five days after the last
  // prompt (stored under "lastPromptOpenPowerConsumptionTime"); a YES moves that date to now.
  bool _canPromptPowerConsumption();
  // Stores the heavy apps (drain level 5 and up, one per name) when more than two run. YES when
  // the drain rank answered with a list, even an empty one.
  bool _promptPowerConsumption();
  // Retries the heavy-app rule every 30 s, at most 10 times, until the rank answers; a caller on the
  // main thread then runs the main loop on for 400 s.
  void kickOffChecker();

  void appControlWillSuspend(const void* sender, const platform::Value& object) override;
  void appControlWillResume(const void*, const platform::Value&) override {}

  // Runs a caller's work on a worker of the checker's own (none runs unless a caller starts one;
  // a second start stops and joins the first). The work gets a stop token, which the checker
  // raises when the application suspends; it is counted as work in flight until it returns, so
  // what it hands to the main loop is waited for, and the checker joins it when it goes.
  void startCheckerThread(std::function<void(std::stop_token)> work);
  bool hasCheckerThread() const { return checkerThread_.joinable(); }

 private:
  std::jthread checkerThread_;
};

class PostMessageChecker final : public AppControlObserver {
 public:
  static PostMessageChecker& sharedInstance();
  void appControlWillSuspend(const void*, const platform::Value&) override {}
  void appControlWillResume(const void*, const platform::Value&) override {}
};

class FreeMemoryChecker final : public AppControlObserver {
 public:
  static FreeMemoryChecker& sharedInstance();
  // Below a fifth of the memory free, the low-memory message replaces its own and "lastPromptDate"
  // becomes now.
  void _promptFreeMemoryMessage();
  bool _canPromptFreeMemoryUsingMessage() const { return false; }
  bool _canPromptyFreeMemoryMessage() const { return false; }
  void appControlWillSuspend(const void*, const platform::Value&) override {}
  void appControlWillResume(const void*, const platform::Value&) override {}
};
