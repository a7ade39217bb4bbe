#pragma once
// The phone's location service. There is no receiver here: the position is the one tests give with
// setSimulatedLocation, else the user defaults "platform.location.latitude" and
// "platform.location.longitude" (both numbers, in degrees), else unknown.
//
// Location services are on and the application's permission is not yet determined until set
// otherwise. Starting updates while it is not determined stands for the phone asking the person,
// who allows it: the status becomes authorized and every manager's delegate hears of it. A
// restricted or denied permission, or services turned off, fail with kLocationErrorDenied; an
// unknown position fails with kLocationErrorLocationUnknown ("location unknown").
//
// A started manager reports the position once, then again whenever the given position moves by at
// least the distance filter. Delegate calls come on the main loop, never inside the call that
// caused them. Main thread only.

#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

inline constexpr double kLocationAccuracyBest = -1;
inline constexpr double kLocationAccuracyNearestTenMeters = 10;
inline constexpr double kLocationAccuracyHundredMeters = 100;
inline constexpr double kLocationAccuracyKilometer = 1000;
inline constexpr double kLocationAccuracyThreeKilometers = 3000;
inline constexpr double kDistanceFilterNone = -1;

// The phone's error codes of its location domain.
inline constexpr int kLocationErrorLocationUnknown = 0;
inline constexpr int kLocationErrorDenied = 1;

struct Coordinate {
  double latitude = 0;
  double longitude = 0;
};

struct Location {
  Coordinate coordinate;
  double timestamp = 0;  // seconds since 1970

  // Metres along the earth's surface (a sphere of 6371 km).
  double distanceFrom(const Location& other) const;
};

struct LocationError {
  int code = kLocationErrorLocationUnknown;
  std::string description;
};

class LocationManager;

class LocationManagerDelegate {
 public:
  virtual ~LocationManagerDelegate() = default;
  // The previous location this manager reported, if any, comes with the new one.
  virtual void locationManagerDidUpdateLocation(LocationManager&, const Location& /*newLocation*/,
                                                const std::optional<Location>& /*oldLocation*/) {}
  virtual void locationManagerDidFail(LocationManager&, const LocationError&) {}
  virtual void locationManagerDidChangeAuthorization(LocationManager&, AuthorizationStatus) {}
};

class LocationManager {
 public:
  static constexpr const char* kLatitudeDefault = "platform.location.latitude";
  static constexpr const char* kLongitudeDefault = "platform.location.longitude";

  LocationManager();
  ~LocationManager();

  static bool locationServicesEnabled();
  static void setLocationServicesEnabled(bool enabled);
  static AuthorizationStatus authorizationStatus();
  // Tells every manager's delegate when the status changes.
  static void setAuthorizationStatus(AuthorizationStatus status);
  // Replaces the configured position (nothing: back to the settings); started managers hear of it.
  static void setSimulatedLocation(std::optional<Coordinate> coordinate);
  // The position a manager would report now.
  static std::optional<Coordinate> currentPosition();

  // Not owned: a delegate clears itself before it goes.
  void setDelegate(LocationManagerDelegate* delegate) { delegate_ = delegate; }
  LocationManagerDelegate* delegate() const { return delegate_; }
  void setDistanceFilter(double metres) { distanceFilter_ = metres; }
  double distanceFilter() const { return distanceFilter_; }
  void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }
  double desiredAccuracy() const { return desiredAccuracy_; }

  void startUpdatingLocation();
  void stopUpdatingLocation();
  bool isUpdating() const { return updating_; }
  // The last location reported to the delegate.
  const std::optional<Location>& location() const { return last_; }

  LocationManager(const LocationManager&) = delete;
  LocationManager& operator=(const LocationManager&) = delete;

 private:
  friend struct LocationRegistry;
  void later(void (LocationManager::*step)());
  void update();
  void positionMoved();
  void authorizationChanged();
  void report(const Coordinate& coordinate);
  void fail(int code, std::string description);

  LocationManagerDelegate* delegate_ = nullptr;  // not owned: the delegate clears it
  double distanceFilter_ = kDistanceFilterNone;
  double desiredAccuracy_ = kLocationAccuracyBest;
  bool updating_ = false;
  std::optional<Location> last_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
