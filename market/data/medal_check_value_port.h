#pragma once
// What the request hub needs of the medals, which sit above the market: the check value that
// signs a medal rank request ("key"), the medals' `ConfigFileUtility::getDataCheckValue:` over the
// given bytes. The medals install their implementation at start-up; until then the null port
// answers nothing and rank requests send nothing. Any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

class MedalCheckValuePort {
 public:
  virtual ~MedalCheckValuePort() = default;
  // The lower-case hexadecimal check value of the bytes; nothing while no medal core is installed.
  virtual std::optional<std::string> getDataCheckValue(std::span<const std::uint8_t> /*bytes*/) const {
    return std::nullopt;
  }
};

// The installed port (the null port until one is installed; the test reset puts it back).
std::shared_ptr<const MedalCheckValuePort> medalCheckValuePort();
void installMedalCheckValuePort(std::shared_ptr<const MedalCheckValuePort> port);
