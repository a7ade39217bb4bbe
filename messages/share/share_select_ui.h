#pragma once
// The choosers that offer the share targets and hand the choice back: the protocol, its base (every
// selection it does not support answers as a cancel, after logging the refusal), and the registry of
// choosers by type (0 the action sheet, 1 the panel).

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "messages/share/share_data.h"

// The chosen item (nothing for a cancel) and the tag the chooser was given.
using CvnShareChooserCallback = std::function<void(const std::optional<CvnShareItem>& item, const std::any& tag)>;

class CvnShareSelectUI {
 public:
  virtual ~CvnShareSelectUI() = default;
  // The plain selection.
  virtual void select(const std::vector<CvnShareItem>& items, const std::shared_ptr<platform::View>& view,
                      CvnShareChooserCallback callback, std::any tag);
  // The rich selection, which shows parts of the data.
  virtual void selectEX(const std::vector<CvnShareItem>& items, const std::shared_ptr<platform::View>& view,
                        const std::shared_ptr<CvnShareData>& data, CvnShareChooserCallback callback, std::any tag);
  // The weather panel.
  virtual void selectEX_Weather(const std::vector<CvnShareItem>& items, const std::shared_ptr<platform::View>& view,
                                const std::shared_ptr<CvnShareData>& data, CvnShareChooserCallback callback,
                                std::any tag);
};

class CvnShareUIManager {
 public:
  static constexpr int kActionSheetType = 0;
  static constexpr int kPanelType = 1;

  // The action sheet and the panel.
  static std::shared_ptr<CvnShareUIManager> createDefault();

  void addSelectUI(std::shared_ptr<CvnShareSelectUI> ui, int type);
  void removeUIForType(int type);
  // Releases every chooser; the manager's owner may go with them, so the caller keeps it alive.
  void removeAllUI();
  std::shared_ptr<CvnShareSelectUI> getSelectUIByType(int type) const;

 private:
  std::map<int, std::shared_ptr<CvnShareSelectUI>> choosers_;
};
