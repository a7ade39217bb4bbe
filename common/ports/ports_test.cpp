/*
 * Follows two slots through install and reset. One lives as long as the process and shows the null
 * answer, the single log line and its return after a reset; the other is local and shows
 * registration, the noted installer and the chains. platform::resetAll() reaches both through the
 * port registry, so neither test has to empty its slot by hand.
 */
#include "common/ports/ports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/log.h"
#include "platform/foundation/reset_registry.h"

namespace {

class PortsTestGreeter {
 public:
  virtual ~PortsTestGreeter() = default;
  // The base class doubles as the null implementation, so an empty greeting means that nothing is
  // installed and "hello" that something is.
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
  // Whole lines are compared, with the tag and the message that logUnlinked passes joined by a
  // colon, so other captured lines do not count.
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
  // The capture still holds the line logged before the reset, so one new line makes two.
  EXPECT_EQ(unlinkedLines(log), 2) << "logged again after the reset";
}

// A slot joins the registry when made and leaves it when gone; it notes the module whose install
// put its installation in, and an install one module makes over another's.
TEST(PortSlot, RegistersItselfAndNotesItsInstallerAndEachChain) {
  // Compares addresses without reading through the pointer, which lets the last check ask about a
  // slot already destroyed.
  const auto registered = [](const ports::AnySlot* slot) {
    const std::vector<ports::AnySlot*> slots = ports::slots();
    return std::find(slots.begin(), slots.end(), slot) != slots.end();
  };
  // Made here, not through make_unique, whose own file would be the one the slot notes.
  std::unique_ptr<ports::PortSlot<PortsTestGreeter>> slot(
      new ports::PortSlot<PortsTestGreeter>("PortsTestLocal", std::make_shared<PortsTestGreeter>()));
  // The address is kept apart because the unique_ptr is null once the slot is destroyed.
  const ports::AnySlot* made = slot.get();
  EXPECT_TRUE(registered(made));
  EXPECT_TRUE(std::string(slot->file()).ends_with("common/ports/ports_test.cpp")) << slot->file();

  ports::runModuleInstall("net", [&slot] { slot->install(std::make_shared<PortsTestHello>()); });
  ports::runModuleInstall("net", [&slot] { slot->install(std::make_shared<PortsTestHello>()); });
  EXPECT_EQ(slot->installer(), "net");
  EXPECT_EQ(slot->chains(), std::vector<std::string>{}) << "a module may install its own port again";
  // The installer is still "net" when this install arrives, so the chain is noted first and only
  // then does "messages" take its place.
  ports::runModuleInstall("messages", [&slot] { slot->install(std::make_shared<PortsTestHello>()); });
  EXPECT_EQ(slot->installer(), "messages");
  EXPECT_EQ(slot->chains(), std::vector<std::string>{"net then messages"});
  EXPECT_EQ(ports::modulesRun(), (std::vector<std::string>{"net", "net", "messages"}));
  // No module is running on this thread here, so the installer becomes empty and no chain is
  // added.
  slot->install(std::make_shared<PortsTestHello>());
  EXPECT_EQ(slot->installer(), "") << "installed outside any module's install";

  platform::resetAll();
  EXPECT_FALSE(slot->isInstalled());
  EXPECT_EQ(slot->chains(), std::vector<std::string>{});
  EXPECT_EQ(ports::modulesRun(), std::vector<std::string>{});
  // The destructor has to take the address out of the registry, or the next reset would call
  // forget() on freed memory.
  slot.reset();
  EXPECT_FALSE(registered(made));
}

}  // namespace
