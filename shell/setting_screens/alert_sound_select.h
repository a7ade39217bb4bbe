#pragma once
// The list of sounds the charge-complete alert could use ("alarmsound" among the resources: an
// array of {"name", "file"}, a file being a system sound id or a sound file). The stored sound is
// checked; touching another row moves the mark to it, tells the delegate its name and plays the
// stored sound. The settings store keeps a fixed sound, so a choice changes no stored value.
// Entries the running system cannot play are left out. Main thread only.

#include <memory>
#include <string>

#include "platform/foundation/value.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

class AlertSoundSelectDelegate {
 public:
  virtual ~AlertSoundSelectDelegate() = default;
  virtual void userSelectedAlarmName(const std::string& name) = 0;
};

class AlertSoundSelect : public platform::ViewController,
                         public platform::TableViewDataSource,
                         public platform::TableViewDelegate {
 public:
  static constexpr double kRowHeight = 44;

  static std::shared_ptr<AlertSoundSelect> create();
  // The resource list, in its order; empty when it cannot be read.
  static platform::Array soundList();

  const platform::Array& arrayAudioList() const { return arrayAudioList_; }
  void setArrayAudioList(platform::Array list) { arrayAudioList_ = std::move(list); }
  std::shared_ptr<AlertSoundSelectDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<AlertSoundSelectDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

  void filterAudioWithIosVersion();
  void backButtonDidClicked();

  int numberOfSectionsInTableView(platform::TableView&) override { return 1; }
  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(arrayAudioList_.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                 const platform::IndexPath& path) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return kRowHeight; }
  void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

  void viewDidLoad() override;

 private:
  void addBackButton();
  void setMark(platform::TableView& table, int row, const char* image);

  platform::Array arrayAudioList_;
  std::weak_ptr<AlertSoundSelectDelegate> delegate_;
  std::shared_ptr<platform::TableView> tableView_;
};
