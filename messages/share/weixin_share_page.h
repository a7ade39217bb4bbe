#pragma once
// The page the chat app opens this application with when it asks for something to send a friend:
// one section of three rows (the charge score, which sends nothing; the limited-free apps, which
// opens the market; this application, whose link answers the chat app), a cancel button that
// returns to the chat app unanswered, and closing when the application goes to the background.
// It closes through the delegate's finishSharing. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/observer_list.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

class WeixinSharePage : public platform::ViewController,
                        public platform::TableViewDataSource,
                        public platform::TableViewDelegate {
 public:
  struct Row {
    std::string title;
    std::string action;
    std::string image;
  };

  static std::shared_ptr<WeixinSharePage> create();

  const std::vector<Row>& rows() const { return rows_; }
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

  std::vector<Row> rows_;
  std::shared_ptr<platform::TableView> tableView_;
  std::vector<platform::ScopedObservation> observations_;
};
