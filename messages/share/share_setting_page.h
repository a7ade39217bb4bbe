#pragma once
// The share account settings page (ShareSettingViewController): one row per target with a login
// ("showInShareSetting"), each with a bind or unbind button. Without network nothing changes and
// "share_net_work_tip" shows; an unbind shows "logout_sina_succeed". A finished login anywhere
// ("kDailyAppSharePageNotificationForWeibo") closes the login page and refreshes the rows; so does
// the next turn after the application becomes active. Main thread only.

#include <memory>
#include <vector>

#include "messages/share/cvn_share.h"
#include "platform/foundation/observer_list.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform {
class Button;
}

struct ShareViewItem {
  CvnShareItem item;
};

class ShareSettingViewController : public platform::ViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate {
 public:
  static std::shared_ptr<ShareSettingViewController> create();

  const std::vector<ShareViewItem>& itemArray() const { return itemArray_; }
  const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
  CvnShare& cvnShare();
  // The bind button of a row as the table last made it.
  std::shared_ptr<platform::Button> bindButtonForRow(int row);

  void viewDidLoad() override;
  void viewDidUnload() override;
  void viewWillAppear(bool animated) override;
  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(itemArray_.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
  double heightForHeaderInSection(platform::TableView&, int) override { return 0; }
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 50; }

  void refreshWeiboStatus();
  void onBindButtonTouchUpInside(const ShareViewItem& item);

 private:
  void goBack();

  std::vector<ShareViewItem> itemArray_;
  std::shared_ptr<CvnShare> cvnShare_;
  std::shared_ptr<platform::TableView> tableView_;
  std::vector<std::shared_ptr<platform::Button>> bindButtons_;
  std::vector<platform::ScopedObservation> observations_;
};
