#include "common/ports/ports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/foundation/log.h"
#include "platform/foundation/reset_registry.h"

namespace {

class PortsTestGreeter {
 public:
  virtual ~PortsTestGreeter() = default;
  virtual std::string greet() const { return ""; }
};

class PortsTestHello final : public PortsTestGreeter {
 public:
  std::string greet() const override { return "hello"; }
};

// Never destroyed, as the program's slots: the test reset reaches it after the test.
ports::PortSlot<PortsTestGreeter>& greeterSlot() {
  static auto* slot = new ports::PortSlot<PortsTestGreeter>("PortsTestGreeter", std::make_shared<PortsTestGreeter>());
  return *slot;
}

long unlinkedLines(const platform::LogCapture& log) {
  const auto lines = log.lines();
  return std::count(lines.begin(), lines.end(), "ports: PortsTestGreeter is not linked");
}

TEST(PortSlot, AnswersTheNullImplementationAndLogsOnceUntilOneIsInstalled) {
  platform::LogCapture log;
  EXPECT_FALSE(greeterSlot().isInstalled());
  EXPECT_EQ(greeterSlot().get()->greet(), "");
  EXPECT_EQ(greeterSlot().get()->greet(), "");
  EXPECT_EQ(unlinkedLines(log), 1) << "logged the first time only";

  greeterSlot().install(std::make_shared<PortsTestHello>());
  EXPECT_TRUE(greeterSlot().isInstalled());
  EXPECT_EQ(greeterSlot().get()->greet(), "hello");

  platform::resetAll();
  EXPECT_FALSE(greeterSlot().isInstalled()) << "the test reset takes the installation out";
  EXPECT_EQ(greeterSlot().get()->greet(), "");
  EXPECT_EQ(unlinkedLines(log), 2) << "logged again after the reset";
}

}  // namespace
