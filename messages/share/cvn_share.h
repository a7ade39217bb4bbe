#pragma once
// The share kit's front: the target list read from the string table ("share_items"), the show
// operations that put a chooser on screen, and the entry points the other subsystems call. A share
// keeps its CvnShare alive until its result is delivered (the show tag holds the share, the chooser
// holds the tag, the share holds the chooser); delivering the result breaks the chain.
//
// Main thread only.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "messages/share/share_data.h"
#include "messages/share/share_operation.h"
#include "messages/share/share_select_ui.h"

using CvnShareCallback = std::function<void(const CvnShareResult&)>;

class CvnShare;

// One share in flight.
struct CvnShareShowTag {
  std::shared_ptr<CvnShareData> data;
  std::shared_ptr<CvnShare> owner;
  CvnShareShowArgs args;
  CvnShareCallback callback;
  std::any tag;
};

class CvnShare : public std::enable_shared_from_this<CvnShare> {
 public:
  // The panel types of exShowWithDataPanelType.
  static constexpr int kPlainGridPanel = 1;
  static constexpr int kWeatherPanel = 2;

  static std::shared_ptr<CvnShare> createDefault();
  CvnShare(std::shared_ptr<CvnShareUIManager> uiMgr, std::shared_ptr<CvnShareOperationManager> opMgr);

  void addItem(std::optional<CvnShareItem> item);
  void removeItemByName(const std::string& name);
  const std::vector<CvnShareItem>& allItems() const { return items_; }
  bool isAccountBinded(const std::string& name) const;
  void bindAccount(const std::string& name, bool bind);

  CvnShareUIManager& uiMgr() { return *uiMgr_; }
  CvnShareOperationManager& opMgr() { return *opMgr_; }

  void showWithData(std::shared_ptr<CvnShareData> data, CvnShareShowArgs args, CvnShareCallback callback, std::any tag);
  void showWithDataWithType(std::shared_ptr<CvnShareData> data, CvnShareShowArgs args, CvnShareCallback callback,
                            std::any tag, int type);
  // The rich selection of the chooser.
  void showWithDataWithUI(std::shared_ptr<CvnShareData> data, CvnShareShowArgs args, CvnShareCallback callback,
                          std::any tag, const std::shared_ptr<CvnShareSelectUI>& ui);
  void showWithDataPannelType(std::shared_ptr<CvnShareData> data, CvnShareShowArgs args, CvnShareCallback callback,
                              std::any tag, int panelType);
  void showWithDataWithUIPanelType(std::shared_ptr<CvnShareData> data, CvnShareShowArgs args,
                                   CvnShareCallback callback, std::any tag,
                                   const std::shared_ptr<CvnShareSelectUI>& ui, int panelType);

  // The entry of the screens: fills an absent appName ("VantrelCorvane<version>") and a zero appId,
  // lays the rich panel into the application's window, and shows "share_net_work_tip" on status 3.
  static void exShowWithData(std::shared_ptr<CvnShareData> data, const std::shared_ptr<platform::ViewController>& controller,
                             CvnShareCallback callback = {}, std::any tag = {});
  // The panel-type entry: fills only a zero appId; panel type 2 lays the weather panel into the
  // controller's own view. No toast.
  static void exShowWithDataPanelType(std::shared_ptr<CvnShareData> data,
                                      const std::shared_ptr<platform::ViewController>& controller,
                                      CvnShareCallback callback, int panelType);

 private:
  std::shared_ptr<CvnShareShowTag> makeShowTag(std::shared_ptr<CvnShareData> data, CvnShareShowArgs args,
                                               CvnShareCallback callback, std::any tag);
  static CvnShareChooserCallback chooserCallback(bool lightStatusBar);
  void doShareWithItem(const std::optional<CvnShareItem>& item, const std::shared_ptr<CvnShareShowTag>& showTag);
  void doCallbackWithItem(const std::optional<CvnShareItem>& item, const std::shared_ptr<CvnShareShowTag>& showTag,
                          int statusCode);

  std::vector<CvnShareItem> items_;
  std::shared_ptr<CvnShareUIManager> uiMgr_;
  std::shared_ptr<CvnShareOperationManager> opMgr_;
};
