#pragma once
// What the market's data needs of the medals, which sit above the market: the check value that
// signs a medal rank request ("key"), the medals' `ConfigFileUtility::getDataCheckValue:` over the
// given bytes, and a copy of the medal counters, which the web-market rule reads under
// "environment". The medals install their implementation at start-up; until then the null port
// answers nothing, rank requests send nothing and a rule over the counters does not hold. The check
// value on any thread; the counters on the main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "common/ports/ports.h"
#include "platform/foundation/value.h"

class MedalCheckValuePort {
 public:
  virtual ~MedalCheckValuePort() = default;
  // The lower-case hexadecimal check value of the bytes; nothing while no medal core is installed.
  virtual std::optional<std::string> getDataCheckValue(std::span<const std::uint8_t> /*bytes*/) const {
    return std::nullopt;
  }
  // A separate copy of the medal counters, an object answering the counters' keys; nothing while
  // no medal core is installed.
  virtual platform::Value medalCountersCopy() const { return platform::Value(); }
};

// The slot: the null port until one is installed; the test reset puts it back.
ports::PortSlot<const MedalCheckValuePort>& medalCheckValuePort();
