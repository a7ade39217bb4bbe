#pragma once
// The two small models behind the power-mode screen: one switch (a setting, its state, its logo and
// the battery time that switching it off gains) and one row of the screen. A row owns its switch;
// the switch's link back to the row and the row's link to the screen are weak. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {
class Image;
class View;
}  // namespace platform

class SwitcherModal;
class StateSwitcherData;

// Keys of the time gained, and what the application computes from them.
namespace PowerSaveTime {
// Seconds of use gained by switching the setting of the key off at the battery level (0 to 1):
// level × base × 0.01 × weight × level factor; base 60750 on a 4-inch screen, 54000 otherwise;
// weights Wi-Fi 20, "3G" 15, location 10, brightness 5, Bluetooth 10; factor 1 above 0.75, 0.75
// above 0.25, else 0.5 (compared in single precision). No key or an unknown one gives -1.
double timeCanSaveWhenTurnOffSwitcher(std::optional<std::string_view> key, float level, bool fourInchScreen);
// The same at the battery's level now on this device's screen.
double timeCanSaveWhenTurnOffSwitcher(std::optional<std::string_view> key);
}  // namespace PowerSaveTime

class SwitcherModalDelegate {
 public:
  virtual ~SwitcherModalDelegate() = default;
  virtual void switcherModalDidChangeValue(SwitcherModal&) {}
};

class SwitcherModal {
 public:
  // Switch types.
  static constexpr std::int32_t kWifi = 1;
  static constexpr std::int32_t kDataNetwork = 2;
  static constexpr std::int32_t kLocation = 3;
  static constexpr std::int32_t kBrightness = 4;
  static constexpr std::int32_t kBluetooth = 5;
  // Brightness states.
  static constexpr std::int32_t kBright = 0;
  static constexpr std::int32_t kMedium = 1;
  static constexpr std::int32_t kDim = 2;

  // The key of the time gained for a type; empty for a type outside 1..5.
  static std::string_view savePowerKey(std::int32_t type);
  // The logo's name for a type and state; empty for a type outside 1..5.
  static std::string_view logoName(std::int32_t type, std::int32_t state);

  // Stores the state; for types 1 to 5 loads the logo and recomputes the time; always tells the
  // delegate, also when nothing changed.
  void setState(std::int32_t state);
  // Off to on and back (brightness: bright to dim and back).
  void change();

  std::int32_t switcherType() const { return switcherType_; }
  void setSwitcherType(std::int32_t type) { switcherType_ = type; }
  std::int32_t state() const { return state_; }
  const std::shared_ptr<platform::Image>& logo() const { return logo_; }
  void setLogo(std::shared_ptr<platform::Image> logo) { logo_ = std::move(logo); }
  double time() const { return time_; }
  void setTime(double seconds) { time_ = seconds; }
  std::shared_ptr<SwitcherModalDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SwitcherModalDelegate> delegate) { delegate_ = std::move(delegate); }

 private:
  std::weak_ptr<SwitcherModalDelegate> delegate_;
  std::int32_t switcherType_ = 0;
  std::int32_t state_ = 0;
  std::shared_ptr<platform::Image> logo_;
  double time_ = 0;
};

class StateSwitcherDataDelegate {
 public:
  virtual ~StateSwitcherDataDelegate() = default;
  virtual void stateSwitcherDataDidChangeModalValue(StateSwitcherData&) {}
};

// What a row is built from.
struct StateSwitcherDataFields {
  std::int32_t dataType = 0;
  std::int64_t time = 0;
  std::string title;
  std::shared_ptr<platform::Image> logo;
  std::shared_ptr<platform::View> webView;
  std::shared_ptr<SwitcherModal> switcher;
};

class StateSwitcherData : public SwitcherModalDelegate, public std::enable_shared_from_this<StateSwitcherData> {
 public:
  static constexpr std::int32_t kTitleRow = 1;
  static constexpr std::int32_t kSwitchRow = 2;
  static constexpr std::int32_t kHelpRow = 3;

  // A row holding the fields; it becomes its switch's delegate.
  static std::shared_ptr<StateSwitcherData> initWithDictionary(StateSwitcherDataFields fields);

  void switcherModalDidChangeValue(SwitcherModal& switcher) override;

  std::int32_t dataType() const { return dataType_; }
  void setDataType(std::int32_t type) { dataType_ = type; }
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  const std::shared_ptr<platform::Image>& logo() const { return logo_; }
  void setLogo(std::shared_ptr<platform::Image> logo) { logo_ = std::move(logo); }
  std::int64_t time() const { return time_; }
  void setTime(std::int64_t time) { time_ = time; }
  // Plain accessors: a switch set here does not report to the row (only the dictionary's does).
  const std::shared_ptr<SwitcherModal>& switcher() const { return switcher_; }
  void setSwitcher(std::shared_ptr<SwitcherModal> switcher) { switcher_ = std::move(switcher); }
  const std::shared_ptr<platform::View>& webView() const { return webView_; }
  void setWebView(std::shared_ptr<platform::View> webView) { webView_ = std::move(webView); }
  std::shared_ptr<StateSwitcherDataDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<StateSwitcherDataDelegate> delegate) { delegate_ = std::move(delegate); }

 private:
  std::weak_ptr<StateSwitcherDataDelegate> delegate_;
  std::int32_t dataType_ = 0;
  std::string title_;
  std::shared_ptr<platform::Image> logo_;
  std::shared_ptr<SwitcherModal> switcher_;
  std::shared_ptr<platform::View> webView_;
  std::int64_t time_ = 0;
};
