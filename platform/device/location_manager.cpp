/*
 * Runs each location manager as a chain of steps posted to the main run loop, so delegate calls
 * come after the call that caused them has returned. The switches, the permission and the
 * simulated position live in one shared registry, while a manager keeps its own delegate, filter
 * and last report. Starting leads through update() to report() or fail(). A new simulated position
 * leads through positionMoved(), which stays silent until a first report has set last_.
 */
#include "platform/device/location_manager.h"

#include <cmath>
#include <numbers>
#include <set>

#include "platform/foundation/clock.h"
#include "platform/foundation/log.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"

namespace platform {

// The settings every manager shares, and the managers alive (main thread only).
struct LocationRegistry {
  bool servicesEnabled = true;
  AuthorizationStatus status = AuthorizationStatus::NotDetermined;
  std::optional<Coordinate> simulated;
  std::set<LocationManager*> managers;

  static LocationRegistry& shared() {
    // Allocated once and not deleted, so a manager destroyed during program exit can still erase
    // itself from the set.
    static LocationRegistry* registry = [] {
      auto* r = new LocationRegistry;
      // The reset leaves the set of managers alone, since living managers still erase themselves
      // from it, and it broadcasts nothing.
      registerReset("device.location", [r] {
        r->servicesEnabled = true;
        r->status = AuthorizationStatus::NotDetermined;
        r->simulated.reset();
      });
      return r;
    }();
    return *registry;
  }

  // Calls the step on every manager, each on a later turn of the main loop.
  void broadcast(void (LocationManager::*step)()) {
    // later() only posts, so no delegate runs during this loop and none can change the set while
    // it is being walked.
    for (LocationManager* manager : managers) manager->later(step);
  }
};

namespace {

constexpr double kEarthRadius = 6371000;

std::optional<Coordinate> configuredPosition() {
  UserDefaults& defaults = UserDefaults::standard();
  Value latitude = defaults.objectForKey(LocationManager::kLatitudeDefault);
  Value longitude = defaults.objectForKey(LocationManager::kLongitudeDefault);
  if (latitude.isNil() && longitude.isNil()) return std::nullopt;
  Coordinate c{latitude.doubleValue(), longitude.doubleValue()};
  // Written so that NaN fails it too.
  if (!latitude.isNumber() || !longitude.isNumber() || !(std::fabs(c.latitude) <= 90) || !(std::fabs(c.longitude) <= 180)) {
    logOnce("location settings", "location", "the configured position is not a latitude and longitude in degrees");
    return std::nullopt;
  }
  return c;
}

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

}  // namespace

// The haversine formula. One degree of latitude gives h of about 0.0000762, its root 0.0087265,
// and so about 111195 m.
double Location::distanceFrom(const Location& other) const {
  double lat1 = radians(coordinate.latitude);
  double lat2 = radians(other.coordinate.latitude);
  double dLat = lat2 - lat1;
  double dLon = radians(other.coordinate.longitude - coordinate.longitude);
  double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
             std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
  // Rounding can lift the root just above 1 for opposite points, where asin would give NaN.
  return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

LocationManager::LocationManager() { LocationRegistry::shared().managers.insert(this); }

LocationManager::~LocationManager() { LocationRegistry::shared().managers.erase(this); }

bool LocationManager::locationServicesEnabled() { return LocationRegistry::shared().servicesEnabled; }

void LocationManager::setLocationServicesEnabled(bool enabled) { LocationRegistry::shared().servicesEnabled = enabled; }

AuthorizationStatus LocationManager::authorizationStatus() { return LocationRegistry::shared().status; }

void LocationManager::setAuthorizationStatus(AuthorizationStatus status) {
  LocationRegistry& r = LocationRegistry::shared();
  if (r.status == status) return;
  r.status = status;
  // Each posted step reads the status when it runs, so two quick changes give two calls that both
  // carry the later status.
  r.broadcast(&LocationManager::authorizationChanged);
}

void LocationManager::setSimulatedLocation(std::optional<Coordinate> coordinate) {
  LocationRegistry& r = LocationRegistry::shared();
  r.simulated = coordinate;
  r.broadcast(&LocationManager::positionMoved);
}

std::optional<Coordinate> LocationManager::currentPosition() {
  LocationRegistry& r = LocationRegistry::shared();
  return r.simulated ? r.simulated : configuredPosition();
}

void LocationManager::later(void (LocationManager::*step)()) {
  std::weak_ptr<bool> alive = alive_;
  // The weak pointer expires with the manager, so a step still queued at that time is dropped
  // without touching this.
  RunLoop::main().post([this, alive, step] {
    if (alive.lock()) (this->*step)();
  });
}

void LocationManager::startUpdatingLocation() {
  updating_ = true;
  later(&LocationManager::update);
}

void LocationManager::stopUpdatingLocation() { updating_ = false; }

void LocationManager::update() {
  if (!updating_) return;
  // Checked before the permission, so with services off the question is not answered and the
  // status stays undetermined.
  if (!locationServicesEnabled()) return fail(kLocationErrorDenied, "location services are off");
  if (authorizationStatus() == AuthorizationStatus::NotDetermined) {
    // The person answers the question before the first position comes.
    setAuthorizationStatus(AuthorizationStatus::Authorized);
    // Posted after the authorization notices, so the delegate hears of the permission before the
    // position.
    return later(&LocationManager::update);
  }
  if (authorizationStatus() != AuthorizationStatus::Authorized) {
    return fail(kLocationErrorDenied, "location use is not allowed");
  }
  auto position = currentPosition();
  if (!position) return fail(kLocationErrorLocationUnknown, "location unknown");
  report(*position);
}

void LocationManager::positionMoved() {
  if (!updating_ || !last_ || authorizationStatus() != AuthorizationStatus::Authorized) return;
  auto position = currentPosition();
  if (!position) return;
  // Measured from the last report, not the last given position, so small moves add up until they
  // pass the filter.
  double moved = Location{*position}.distanceFrom(*last_);
  // The default filter of -1 lets every move but a zero one through.
  if (moved == 0 || moved < distanceFilter_) return;
  report(*position);
}

void LocationManager::authorizationChanged() {
  if (delegate_) delegate_->locationManagerDidChangeAuthorization(*this, authorizationStatus());
}

void LocationManager::report(const Coordinate& coordinate) {
  std::optional<Location> previous = last_;
  // Set before the delegate is called, so location() already gives the new position inside the
  // callback.
  last_ = Location{coordinate, nowSince1970()};
  if (delegate_) delegate_->locationManagerDidUpdateLocation(*this, *last_, previous);
}

void LocationManager::fail(int code, std::string description) {
  if (delegate_) delegate_->locationManagerDidFail(*this, LocationError{code, std::move(description)});
}

}  // namespace platform
