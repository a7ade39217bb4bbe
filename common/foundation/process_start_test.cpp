#include "common/foundation/process_start.h"

#include <gtest/gtest.h>

#include "common/helpers/predicate_utility.h"
#include "platform/foundation/predicate.h"
#include "platform/foundation/reset_registry.h"

namespace {

// The test main runs the start-up function as the program does, so nothing here installs it: rules
// must compare versions part by part before any subsystem has been made.
TEST(ProcessStartTest, RulesCompareVersionsPartByPartFromTheFirstLaunchStep) {
  EXPECT_TRUE(PredicateUtility::predicateCheck(platform::Value("'1.10' > '1.9'")));
  EXPECT_TRUE(PredicateUtility::predicateCheck(platform::Value("'1.9' BETWEEN {'1.2', '1.10'}")));
  EXPECT_FALSE(PredicateUtility::predicateCheck(platform::Value("'1.10' < '1.9'")));
}

TEST(ProcessStartTest, TheInstalledOrderingSurvivesATestThatChangedIt) {
  platform::Predicate::setTextOrdering(nullptr);
  EXPECT_FALSE(PredicateUtility::predicateCheck(platform::Value("'1.10' > '1.9'")));
  platform::resetAll();
  EXPECT_TRUE(PredicateUtility::predicateCheck(platform::Value("'1.10' > '1.9'")));
}

}  // namespace
