/*
 * Drives a location manager through the main run loop and compares the delegate's calls, written
 * as short text lines, with the expected ones in order. Tests set the shared position and
 * permission through the static functions or the user defaults, then call settle() so that the
 * posted steps run before the calls are looked at. Times in the lines count from the delegate's
 * creation on the run loop's clock, so they can be matched exactly. The distance formula is tested
 * apart, without a manager.
 */
#include "platform/device/location_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "platform/device/device_test_support.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/settle.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using platform::testing::settle;

// Writes each delegate call as a short line with the seconds since the test began.
class LocationRecordingDelegate : public LocationManagerDelegate {
 public:
  std::vector<std::string> calls;

  void locationManagerDidUpdateLocation(LocationManager&, const Location& now,
                                        const std::optional<Location>& before) override {
    char line[120];
    // std::to_string gives six decimals, so the first seven characters of 35.681200 are 35.6812,
    // matching the four decimals of the new position for latitudes with two whole digits.
    std::snprintf(line, sizeof line, "update %.4f,%.4f at %g after %s", now.coordinate.latitude,
                  now.coordinate.longitude, now.timestamp - start_,
                  before ? std::to_string(before->coordinate.latitude).substr(0, 7).c_str() : "none");
    calls.push_back(line);
  }
  void locationManagerDidFail(LocationManager&, const LocationError& error) override {
    calls.push_back("fail " + std::to_string(error.code) + " " + error.description);
  }
  void locationManagerDidChangeAuthorization(LocationManager&, AuthorizationStatus status) override {
    calls.push_back("authorization " + std::to_string(static_cast<int>(status)));
  }

 private:
  double start_ = nowSince1970();
};

class LocationTest : public ::testing::Test {
 protected:
  LocationTest() {
    manager.setDelegate(&delegate);
    manager.setDistanceFilter(100);
    manager.setDesiredAccuracy(kLocationAccuracyHundredMeters);
  }
  // Declared before the manager so that it is destroyed after it; the manager's pointer to it
  // stays good for the manager's whole life.
  LocationRecordingDelegate delegate;
  LocationManager manager;
};

TEST_F(LocationTest, PositionFromSettingsAfterThePersonAllowsIt) {
  UserDefaults::standard().setDouble(35.6812, LocationManager::kLatitudeDefault);
  UserDefaults::standard().setDouble(139.7671, LocationManager::kLongitudeDefault);
  manager.startUpdatingLocation();
  EXPECT_THAT(delegate.calls, IsEmpty());  // never inside the call
  settle();
  RunLoop::main().advanceBy(30);
  // A second start queues a fresh update(), which does not apply the distance filter, so the same
  // position is reported again at 30 seconds.
  manager.startUpdatingLocation();
  settle();
  EXPECT_THAT(delegate.calls, ElementsAre("authorization 3", "update 35.6812,139.7671 at 0 after none",
                                          "update 35.6812,139.7671 at 30 after 35.6812"));
  EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::Authorized);
}

TEST_F(LocationTest, NoPositionFailsAsLocationUnknown) {
  // The fixture's manager is already registered, so this change is what puts "authorization 3"
  // ahead of the failure.
  LocationManager::setAuthorizationStatus(AuthorizationStatus::Authorized);
  manager.startUpdatingLocation();
  settle();
  EXPECT_THAT(delegate.calls, ElementsAre("authorization 3", "fail 0 location unknown"));
}

TEST_F(LocationTest, BadSettingsCountAsNoPositionAndAreLoggedOnce) {
  LocationManager::setAuthorizationStatus(AuthorizationStatus::Authorized);
  LogCapture log;
  // In turn: a latitude out of range, a latitude given as text, a missing longitude, and NaN in
  // either place. All five must give no position but only one log line together.
  for (auto [latitude, longitude] : {std::pair<Value, Value>{Value(91.0), Value(10.0)},
                                     {Value("35.6"), Value(139.7)}, {Value(35.6), Value()},
                                     {Value(std::nan("")), Value(10.0)}, {Value(35.6), Value(std::nan(""))}}) {
    UserDefaults::standard().setObject(latitude, LocationManager::kLatitudeDefault);
    UserDefaults::standard().setObject(longitude, LocationManager::kLongitudeDefault);
    EXPECT_FALSE(LocationManager::currentPosition()) << latitude.description();
  }
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(LocationTest, ServicesOffOrPermissionRefusedFailsAsDenied) {
  struct Case {
    bool servicesEnabled;
    AuthorizationStatus status;
    const char* call;
  };
  const Case cases[] = {
      {false, AuthorizationStatus::Authorized, "fail 1 location services are off"},
      {false, AuthorizationStatus::NotDetermined, "fail 1 location services are off"},
      {true, AuthorizationStatus::Denied, "fail 1 location use is not allowed"},
      {true, AuthorizationStatus::Restricted, "fail 1 location use is not allowed"},
  };
  // A known position makes sure that each failure below comes from the services or the permission
  // and not from an unknown location.
  LocationManager::setSimulatedLocation(Coordinate{48.8584, 2.2945});
  for (const Case& c : cases) {
    LocationManager::setLocationServicesEnabled(c.servicesEnabled);
    LocationManager::setAuthorizationStatus(c.status);
    settle();
    // Drops the authorization notice that setting up the case may have caused, leaving only what
    // the start brings.
    delegate.calls.clear();
    manager.startUpdatingLocation();
    settle();
    EXPECT_THAT(delegate.calls, ElementsAre(c.call)) << c.servicesEnabled << " " << static_cast<int>(c.status);
  }
}

TEST_F(LocationTest, MovesShorterThanTheDistanceFilterAreNotReported) {
  LocationManager::setAuthorizationStatus(AuthorizationStatus::Authorized);
  LocationManager::setSimulatedLocation(Coordinate{10.0, 20.0});
  manager.startUpdatingLocation();
  settle();
  // A thousandth of a degree of latitude is about 111 m.
  LocationManager::setSimulatedLocation(Coordinate{10.0005, 20.0});  // 56 m
  settle();
  LocationManager::setSimulatedLocation(Coordinate{10.0010, 20.0});  // 111 m from the last report
  settle();
  manager.stopUpdatingLocation();
  // About 111 km away, far beyond the filter, so only the stop can keep it from being reported.
  LocationManager::setSimulatedLocation(Coordinate{11.0, 20.0});
  settle();
  EXPECT_THAT(delegate.calls, ElementsAre("authorization 3", "update 10.0000,20.0000 at 0 after none",
                                          "update 10.0010,20.0000 at 0 after 10.0000"));
}

TEST_F(LocationTest, ManagerGoneBeforeItsCallbackIsNotCalled) {
  // Outlives the manager, so a call made after the manager's end would show up in its list.
  LocationRecordingDelegate other;
  {
    LocationManager shortLived;
    shortLived.setDelegate(&other);
    // The update is still queued when the block ends and the manager is destroyed; settle() then
    // runs the posted step, which must find the manager gone.
    shortLived.startUpdatingLocation();
  }
  settle();
  EXPECT_THAT(other.calls, IsEmpty());
}

TEST(LocationDistanceTest, GreatCircleDistances) {
  auto at = [](double latitude, double longitude) { return Location{{latitude, longitude}, 0}; };
  // One degree is 6371000 times pi / 180; the next case is half the circumference, 6371000 times
  // pi, where the arcsine's argument is at its limit of 1.
  EXPECT_NEAR(at(0, 0).distanceFrom(at(1, 0)), 111195, 1);
  EXPECT_NEAR(at(0, 0).distanceFrom(at(0, 180)), 20015087, 1);
  EXPECT_NEAR(at(51.5007, -0.1246).distanceFrom(at(48.8584, 2.2945)), 340800, 500);  // London to Paris
  EXPECT_EQ(at(12, 34).distanceFrom(at(12, 34)), 0);
}

}  // namespace
}  // namespace platform
