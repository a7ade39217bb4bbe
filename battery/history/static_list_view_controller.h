#pragma once
// The usable-time list: how long the battery's present charge lasts for each kind of use, one row
// per activity shown by the usable-time list (its icon and name, and on the right the time in hours
// and minutes, or a not-available text when the radio or service the activity needs is off). The
// title shows the battery percentage.
//
// A time is the activity's full-battery minutes scaled by the level and by one factor for the whole
// list: a base of 0.8 plus a little for each radio or service that is off and for a screen below
// full brightness. The whole list is worked out again on every reload of the table; the cells are
// made once per activity and kept until the skin changes or the view unloads.
//
// Main thread only. Made with std::make_shared.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battery/ports/device_status_port.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/observer_list.h"
#include "platform/foundation/value.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

class StaticListViewController;

class StaticListViewDelegate {
 public:
  virtual ~StaticListViewDelegate() = default;
  virtual void staticListDidEndDragging(StaticListViewController& list) = 0;
};

class StaticListViewController : public platform::ViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate {
 public:
  static constexpr float kBaseAlpha = 0.8f;
  static constexpr const char* kCellIdentifier = "StaticListViewCell";

  StaticListViewController();
  ~StaticListViewController() override;

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidUnload() override;
  void swipeRight();

  // Reads the activities shown from the usable-time list again.
  void reloadSetting();
  void reloadWithLevel(float level);
  void setBatteryLevel(float level) { fBatteryLevel_ = level; }
  // The factor's base from the remote option "static.timelimit_alpha" when it is above 0, else 0.8.
  void remoteConfigDidUpdate();

  // The list factor for the device's status, in single precision.
  static float timeFactor(const HistoryDeviceStatus& status, float alpha);
  // Whether the activity can run with the device's status.
  static bool isAvailable(const std::string& activityId, const HistoryDeviceStatus& status);
  // Whole minutes the activity lasts: full-battery minutes × level × factor, truncated.
  static int usableMinutes(int fullTime, float level, float factor);

  int numberOfSectionsInTableView(platform::TableView& table) override;
  int numberOfRowsInSection(platform::TableView& table, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                 const platform::IndexPath& path) override;
  void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
  void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;

  // Lights the times of the available activities (every row but the first) in each colour in turn,
  // one every interval, then puts the list's own colour back; nothing while a shine runs.
  void shineWithColors(std::vector<platform::Color> colors, double interval);
  void onTimerShine();
  bool isShining() const { return timerShine_.isRunning(); }

  std::shared_ptr<StaticListViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<StaticListViewDelegate> delegate) { delegate_ = std::move(delegate); }
  platform::TableView& tableView();
  float batteryLevel() const { return fBatteryLevel_; }
  float alpha() const { return alpha_; }
  const std::vector<std::shared_ptr<platform::TableViewCell>>& cells() const { return arrayCell_; }
  // The label on the right of a row: its time or the not-available text.
  static platform::Label& timeLabelOf(platform::TableViewCell& cell);

 private:
  void notificationHandler();
  void updateTitle();
  std::shared_ptr<platform::TableViewCell> makeCell(const platform::Color& color) const;
  void fillCell(platform::TableViewCell& cell, const platform::Value& item, const HistoryDeviceStatus& status,
                float factor, const platform::Color& color) const;

  std::optional<platform::Array> arrayData_;
  std::optional<platform::Array> arrayCurrentData_;
  std::vector<std::shared_ptr<platform::TableViewCell>> arrayCell_;
  float fBatteryLevel_ = 0;
  float alpha_ = kBaseAlpha;
  std::weak_ptr<StaticListViewDelegate> delegate_;
  platform::MemberTimer timerShine_;
  std::size_t nShineCounter_ = 0;
  std::vector<platform::Color> arrayShineColors_;
  std::optional<platform::Color> colorOld_;
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
