#pragma once
// The page the chat app opens this application with when it asks for something to send a friend:
// one section of three rows (the charge score, which sends nothing; the limited-free apps, which
// opens the market; this application, whose link answers the chat app), a cancel button that
// returns to the chat app unanswered, and closing when the application goes to the background.
// It closes through the delegate's finishSharing. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/observer_list.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

class ListUI_Switch;

class WeixinSharePage : public platform::ViewController,
                        public platform::TableViewDataSource,
                        public platform::TableViewDelegate {
 public:
  // The row kinds ("type"); the page's own three rows are disclosure rows.
  static constexpr int kDisclosureRow = 1;
  static constexpr int kSwitchRow = 2;
  static constexpr int kValueRow = 3;
  static constexpr int kCustomRow = 4;

  // One row as the design's row dictionary gives it. The page operations a switch row calls and a
  // custom row's cell is made by ("switchAction", "viewcellcreate") are the calls themselves.
  struct Row {
    std::string title;
    std::string action = {};
    std::string image = {};
    int type = kDisclosureRow;
    std::string text = {};  // a value row's value
    std::function<void(ListUI_Switch& sender, bool flag)> switchAction = nullptr;
    std::function<std::shared_ptr<platform::TableViewCell>()> viewcellcreate = nullptr;
  };

  static std::shared_ptr<WeixinSharePage> create();

  const std::vector<Row>& rows() const { return rows_; }
  std::vector<Row>& rows() { return rows_; }
  const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

  void viewDidLoad() override;
  void viewDidUnload() override;
  int numberOfRowsInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
  std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;
  double heightForHeaderInSection(platform::TableView&, int) override { return 36; }
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 48; }
  void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

  void intoShareRank() {}
  void intoShareApp();
  void intoShareCorvane();
  void cancelButtonClick();
  void applicationWillEnterBackground();

  WeixinSharePage();

 private:
  static void finishSharing();
  // A disclosure row's arrow, a switch row's switch or a value row's value.
  std::shared_ptr<platform::View> rowAccessory(const Row& row);

  std::vector<Row> rows_;
  std::shared_ptr<platform::TableView> tableView_;
  std::vector<platform::ScopedObservation> observations_;
};
